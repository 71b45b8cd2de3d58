// IMeshModifier: a component that rewrites the mesh of the graphic on its object after the
// graphic has filled it (shadows, outlines, gradients). Every enabled modifier on the
// object runs, in component order, whenever the graphic rebuilds.
#pragma once

namespace platform::ui {

class VertexHelper;

class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

}  // namespace platform::ui

// MeshFilter holds the mesh of an object; MeshRenderer draws that mesh with its material
// at the object's transform (skinned models and hand-built geometry).
#pragma once

#include <memory>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace platform::render {

class MeshFilter : public scene::Component {
    PF_COMPONENT(MeshFilter, scene::Component)
public:
    const std::shared_ptr<render::Mesh>& GetMesh() const { return m_mesh; }
    void SetMesh(std::shared_ptr<render::Mesh> mesh) { m_mesh = std::move(mesh); }

private:
    std::shared_ptr<render::Mesh> m_mesh;
};

class MeshRenderer : public Renderer {
    PF_COMPONENT(MeshRenderer, Renderer)
public:
    // The rest pose's bounds in world space. A skinned mesh's bones may carry it anywhere, so
    // the render system never culls a skinned mesh by these bounds (it still sorts by them).
    render::Bounds Bounds() const override;
    // True when the drawn mesh has bone weights.
    bool Skinned() const;
    // Draws the MeshFilter's mesh of the same object; nothing without one, or for a mesh
    // whose counts or indices do not agree (logged once per mesh). A skinned mesh's command
    // carries its skinning data and its rest pose in world space.
    void Collect(RendererOutput& out) override;

private:
    const render::Mesh* DrawnMesh() const;
    const render::Mesh* m_warnedMesh = nullptr;
};

}  // namespace platform::render

/*
 * Empties a mesh, measures it and checks that its arrays fit together before they are indexed.
 */
#include "platform/render/Mesh.h"

namespace platform::render {

void Mesh::Clear() {
    Vertices.clear();
    Uv.clear();
    Colors.clear();
    Triangles.clear();
    BoneIndices.clear();
    BoneWeights.clear();
    MorphDeltas.clear();
}

render::Bounds Mesh::Bounds() const {
    if (Vertices.empty()) return {};
    // Starting from a vertex, not zero, keeps the origin out of a box that lies elsewhere.
    glm::vec3 mn = Vertices[0], mx = Vertices[0];
    for (const auto& v : Vertices) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    return render::Bounds::FromMinMax(mn, mx);
}

bool Mesh::IsValid() const {
    if (!Uv.empty() && Uv.size() != Vertices.size()) return false;
    if (!Colors.empty() && Colors.size() != Vertices.size()) return false;
    if (!BoneWeights.empty() && BoneWeights.size() != Vertices.size()) return false;
    // With the test above, both bone arrays are empty or match the vertices.
    if (BoneIndices.size() != BoneWeights.size()) return false;
    if (!MorphDeltas.empty() && MorphDeltas.size() != Vertices.size()) return false;
    if (Triangles.size() % 3 != 0) return false;
    // Indices are unsigned, so with 4 vertices 0 to 3 pass.
    for (auto i : Triangles)
        if (i >= Vertices.size()) return false;
    return true;
}

}  // namespace platform::render

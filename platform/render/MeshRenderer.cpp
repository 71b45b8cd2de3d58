/*
 * Turns the mesh of the object's MeshFilter into one draw with world-space vertices. DrawnMesh
 * looks the filter up on each call, so the bounds, the skinned test and Collect follow a mesh
 * swapped between frames. Collect validates the mesh before it indexes the optional arrays.
 */
#include "platform/render/MeshRenderer.h"

#include <vector>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace platform::render {

// The filter keeps ownership, so the pointer is for use within the call.
const render::Mesh* MeshRenderer::DrawnMesh() const {
    const MeshFilter* f = GetComponent<MeshFilter>();
    return f ? f->GetMesh().get() : nullptr;
}

render::Bounds MeshRenderer::Bounds() const {
    const render::Mesh* mesh = DrawnMesh();
    if (!mesh) return render::Bounds(GetTransform().Position(), glm::vec3(0.0f));
    return mesh->Bounds().Transformed(GetTransform().LocalToWorldMatrix());
}

bool MeshRenderer::Skinned() const {
    const render::Mesh* mesh = DrawnMesh();
    return mesh && mesh->IsSkinned();
}

void MeshRenderer::Collect(RendererOutput& out) {
    const render::Mesh* mesh = DrawnMesh();
    if (!mesh || mesh->Vertices.empty() || mesh->Triangles.empty()) return;
    if (!mesh->IsValid()) {
        // The remembered address is compared, not dereferenced, so it may outlive its mesh.
        if (m_warnedMesh != mesh) log::Log::Error("Mesh '{}' of '{}' has mismatched counts or indices; not drawn", mesh->Name, Name());
        m_warnedMesh = mesh;
        return;
    }
    const glm::mat4 m = GetTransform().LocalToWorldMatrix();
    std::vector<Vertex> v(mesh->Vertices.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i].Position = glm::vec3(m * glm::vec4(mesh->Vertices[i], 1.0f));
        // Without uvs or colours the Vertex defaults stay.
        if (!mesh->Uv.empty()) v[i].Uv = mesh->Uv[i];
        if (!mesh->Colors.empty()) v[i].Color = mesh->Colors[i];
    }
    std::shared_ptr<SkinStream> skin;
    if (mesh->IsSkinned()) {
        skin = std::make_shared<SkinStream>();
        skin->ObjectToWorld = m;
        skin->Vertices.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            SkinVertex& s = skin->Vertices[i];
            // The rest position stays in object space here and ObjectToWorld goes along with it,
            // while v holds the world-space pose.
            s.Rest = mesh->Vertices[i];
            s.Bones = mesh->BoneIndices[i];
            s.Weights = mesh->BoneWeights[i];
            if (!mesh->MorphDeltas.empty()) s.Morph = mesh->MorphDeltas[i];
        }
    }
    out.Add(DrawMaterial(), nullptr, v, mesh->Triangles, BlendMode::Alpha, nullptr, std::move(skin));
}

}  // namespace platform::render

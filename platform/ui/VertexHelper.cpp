/*
 * Collects the vertices and triangle indices of one mesh, lets modifiers read and rewrite them,
 * and converts the vertices for drawing. Every stored index names an existing vertex: AddTriangle
 * checks it on entry, and vertices are removed only together with the indices. Vertices must
 * therefore be added before the triangles that use them.
 */
#include "platform/ui/VertexHelper.h"

#include "platform/log/Log.h"

namespace platform::ui {

void VertexHelper::Clear() {
    m_vertices.clear();
    m_indices.clear();
}

void VertexHelper::AddVert(const glm::vec3& position, render::Color32 color, const glm::vec2& uv0) {
    m_vertices.push_back(UIVertex{position, color, uv0});
}

void VertexHelper::AddTriangle(int idx0, int idx1, int idx2) {
    const int n = CurrentVertCount();
    auto bad = [n](int i) { return i < 0 || i >= n; };
    if (bad(idx0) || bad(idx1) || bad(idx2)) {
        log::Log::Error("VertexHelper: triangle ({}, {}, {}) names a vertex past {}", idx0, idx1, idx2, n);
        return;
    }
    m_indices.push_back(static_cast<std::uint32_t>(idx0));
    m_indices.push_back(static_cast<std::uint32_t>(idx1));
    m_indices.push_back(static_cast<std::uint32_t>(idx2));
}

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& verts) {
    const int start = CurrentVertCount();
    for (const UIVertex& v : verts) m_vertices.push_back(v);
    // With 4 vertices already stored, start is 4 and the triangles are (4, 5, 6) and (6, 7, 4),
    // which share the edge between 4 and 6 and wind the same way.
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

bool VertexHelper::PopulateUIVertex(UIVertex& out, int index) const {
    if (index < 0 || index >= CurrentVertCount()) return false;
    out = m_vertices[static_cast<std::size_t>(index)];
    return true;
}

bool VertexHelper::SetUIVertex(const UIVertex& v, int index) {
    if (index < 0 || index >= CurrentVertCount()) return false;
    m_vertices[static_cast<std::size_t>(index)] = v;
    return true;
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
    Clear();
    // Leftover vertices that make no whole triangle are dropped: of 8, 8 - 8 % 3 = 6 are kept.
    const std::size_t whole = stream.size() - stream.size() % 3;
    m_vertices.assign(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(whole));
    for (std::size_t i = 0; i < whole; ++i) m_indices.push_back(static_cast<std::uint32_t>(i));
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    stream.reserve(m_indices.size());
    // A shared vertex is copied once per use, so a quad's 4 vertices come out as 6.
    for (std::uint32_t i : m_indices) stream.push_back(m_vertices[i]);
}

void VertexHelper::FillDrawVertices(const glm::mat4& toWorld, const render::Color& tint,
                                    std::vector<render::Vertex>& out) const {
    out.clear();
    out.reserve(m_vertices.size());
    // One output per vertex, in the same order, so Indices() fits the result unchanged.
    for (const UIVertex& v : m_vertices) {
        render::Vertex d;
        // A w of 1 lets the matrix's translation act on the position.
        d.Position = glm::vec3(toWorld * glm::vec4(v.Position, 1.0f));
        d.Uv = v.Uv0;
        d.Color = (v.Color.ToColor() * tint).ToColor32();
        out.push_back(d);
    }
}

}  // namespace platform::ui

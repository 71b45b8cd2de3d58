// VertexHelper: the triangle stream a UI graphic builds its mesh in (position in the
// graphic's local space, RGBA8 colour, uv0), and the vertex type mesh modifiers edit.
// Graphics fill it in OnPopulateMesh; IMeshModifier components rewrite it afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Color.h"
#include "platform/render/DrawList.h"

namespace platform::ui {

struct UIVertex {
    glm::vec3 Position{0.0f};
    render::Color32 Color{255, 255, 255, 255};
    glm::vec2 Uv0{0.0f};
};

class VertexHelper {
public:
    void Clear();
    int CurrentVertCount() const { return static_cast<int>(m_vertices.size()); }
    int CurrentIndexCount() const { return static_cast<int>(m_indices.size()); }

    void AddVert(const glm::vec3& position, render::Color32 color, const glm::vec2& uv0);
    void AddVert(const UIVertex& v) { m_vertices.push_back(v); }
    // Indices into the vertices added so far; a triangle naming a missing vertex is dropped
    // (and logged), so a faulty modifier never produces a mesh that reads past its end.
    void AddTriangle(int idx0, int idx1, int idx2);
    // Four vertices (bottom-left, top-left, top-right, bottom-right) as two triangles.
    void AddUIVertexQuad(const std::array<UIVertex, 4>& verts);

    // Out-of-range indices leave `out` unchanged / change nothing, and return false.
    bool PopulateUIVertex(UIVertex& out, int index) const;
    bool SetUIVertex(const UIVertex& v, int index);

    // The whole stream, for modifiers that rewrite it (shadows, outlines, gradients).
    const std::vector<UIVertex>& Vertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& Indices() const { return m_indices; }
    // Replaces the stream by a triangle list: every three vertices form one triangle.
    void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);
    // The stream as a triangle list (three vertices per triangle), indices expanded.
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;

    // Converts to draw-list vertices through `toWorld`, colours multiplied by `tint`.
    void FillDrawVertices(const glm::mat4& toWorld, const render::Color& tint,
                          std::vector<render::Vertex>& out) const;

private:
    std::vector<UIVertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
};

}  // namespace platform::ui

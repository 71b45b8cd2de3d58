// LineRenderer: a polyline of given widths drawn as a strip in the xy plane, with rounded
// caps and corners made of NumCapVertices / NumCornerVertices vertices each (the traced
// path of the magic quick-time event).
#pragma once

#include <algorithm>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Renderer.h"

namespace platform::render {

class LineRenderer : public Renderer {
    PF_COMPONENT(LineRenderer, Renderer)
public:
    // Template fields "Positions", "UseWorldSpace", "StartWidth", "EndWidth", "StartColor",
    // "EndColor", "NumCapVertices", "NumCornerVertices".
    static void Describe(scene::Schema<LineRenderer>& s);
    int PositionCount() const { return static_cast<int>(m_positions.size()); }
    // New points are at the origin.
    void SetPositionCount(int count);
    void SetPosition(int index, const glm::vec3& position);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(std::vector<glm::vec3> positions) { m_positions = std::move(positions); }
    const std::vector<glm::vec3>& GetPositions() const { return m_positions; }

    // Points are in world space, or in the object's local space when false.
    bool UseWorldSpace() const { return m_worldSpace; }
    void SetUseWorldSpace(bool world) { m_worldSpace = world; }
    float StartWidth() const { return m_startWidth; }
    void SetStartWidth(float w) { m_startWidth = w; }
    float EndWidth() const { return m_endWidth; }
    void SetEndWidth(float w) { m_endWidth = w; }
    render::Color StartColor() const { return m_startColor; }
    void SetStartColor(const render::Color& c) { m_startColor = c; }
    render::Color EndColor() const { return m_endColor; }
    void SetEndColor(const render::Color& c) { m_endColor = c; }
    // Both counts are kept within 0..MaxRoundVertices (they may come from a template file).
    static constexpr int MaxRoundVertices = 1000;
    int NumCapVertices() const { return m_capVertices; }
    void SetNumCapVertices(int n) { m_capVertices = std::clamp(n, 0, MaxRoundVertices); }
    int NumCornerVertices() const { return m_cornerVertices; }
    void SetNumCornerVertices(int n) { m_cornerVertices = std::clamp(n, 0, MaxRoundVertices); }

    render::Bounds Bounds() const override;
    void Collect(RendererOutput& out) override;

    // The strip in world space (what Collect draws); empty for fewer than two distinct points.
    void BuildGeometry(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices) const;

private:
    std::vector<glm::vec3> WorldPoints() const;

    std::vector<glm::vec3> m_positions;
    bool m_worldSpace = true;
    float m_startWidth = 1.0f;
    float m_endWidth = 1.0f;
    render::Color m_startColor = render::Color::White();
    render::Color m_endColor = render::Color::White();
    int m_capVertices = 0;
    int m_cornerVertices = 0;
};

}  // namespace platform::render

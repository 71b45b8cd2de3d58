/*
 * Turns a list of points into a flat, coloured triangle strip whose width lies in the xy plane.
 * WorldPoints first moves the points to world space and drops repeats; Bounds and BuildGeometry
 * both start from its result. BuildGeometry then makes one quad per segment, a fan at each bend
 * and optional round caps, with width, colour and the u coordinate all following the distance
 * travelled. Collect rebuilds this geometry on every call, so nothing is cached between changes.
 */
#include "platform/render/LineRenderer.h"

#include <cmath>

#include "platform/scene/GameObject.h"

namespace platform::render {

void LineRenderer::Describe(scene::Schema<LineRenderer>& s) {
    s.Field("Positions", &LineRenderer::GetPositions, &LineRenderer::SetPositions)
        .Field("UseWorldSpace", &LineRenderer::UseWorldSpace, &LineRenderer::SetUseWorldSpace)
        .Field("StartWidth", &LineRenderer::StartWidth, &LineRenderer::SetStartWidth)
        .Field("EndWidth", &LineRenderer::EndWidth, &LineRenderer::SetEndWidth)
        .Field("StartColor", &LineRenderer::StartColor, &LineRenderer::SetStartColor)
        .Field("EndColor", &LineRenderer::EndColor, &LineRenderer::SetEndColor)
        .Field("NumCapVertices", &LineRenderer::NumCapVertices, &LineRenderer::SetNumCapVertices)
        .Field("NumCornerVertices", &LineRenderer::NumCornerVertices, &LineRenderer::SetNumCornerVertices);
}

namespace {

glm::vec2 Rotate(glm::vec2 v, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Color32 Lerp(const render::Color& a, const render::Color& b, float t) {
    return render::Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t)
        .ToColor32();
}

}  // namespace

// A negative count is treated as 0, because the cast to size_t would turn it into an enormous one.
void LineRenderer::SetPositionCount(int count) { m_positions.resize(static_cast<std::size_t>(count < 0 ? 0 : count)); }

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
    if (index >= 0 && index < PositionCount()) m_positions[static_cast<std::size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return glm::vec3(0.0f);
    return m_positions[static_cast<std::size_t>(index)];
}

std::vector<glm::vec3> LineRenderer::WorldPoints() const {
    std::vector<glm::vec3> pts;
    pts.reserve(m_positions.size());
    const glm::mat4 m = m_worldSpace ? glm::mat4(1.0f) : GetTransform().LocalToWorldMatrix();
    for (const auto& p : m_positions) {
        glm::vec3 w = glm::vec3(m * glm::vec4(p, 1.0f));
        // Compares with the last kept point in xy only, so a step purely along z is dropped as
        // well. Without this, BuildGeometry would normalize a zero-length direction and get NaN
        // normals.
        if (!pts.empty() && glm::length(glm::vec2(w - pts.back())) < 1e-6f) continue;
        pts.push_back(w);
    }
    return pts;
}

render::Bounds LineRenderer::Bounds() const {
    std::vector<glm::vec3> pts = WorldPoints();
    if (pts.empty()) return render::Bounds(GetTransform().Position(), glm::vec3(0.0f));
    glm::vec3 mn = pts[0], mx = pts[0];
    for (const auto& p : pts) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    // Half the larger width covers the strip at any point. Only x and y are padded, since the
    // width never extends along z.
    float r = std::max(std::abs(m_startWidth), std::abs(m_endWidth)) * 0.5f;
    return render::Bounds::FromMinMax(mn - glm::vec3(r, r, 0), mx + glm::vec3(r, r, 0));
}

void LineRenderer::BuildGeometry(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices) const {
    vertices.clear();
    indices.clear();
    const std::vector<glm::vec3> pts = WorldPoints();
    if (pts.size() < 2) return;

    std::vector<float> along(pts.size(), 0.0f);
    // For points (0,0), (3,0), (3,1) this gives 0, 3, 4, so t is 0, 0.75, 1. With widths 1 to 2
    // the half width at the middle point is 0.5 * 1.75 = 0.875.
    for (std::size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + glm::length(glm::vec2(pts[i] - pts[i - 1]));
    const float total = along.back();
    auto t = [&](std::size_t i) { return total > 0 ? along[i] / total : 0.0f; };
    auto halfWidth = [&](std::size_t i) { return 0.5f * (m_startWidth + (m_endWidth - m_startWidth) * t(i)); };
    auto color = [&](std::size_t i) { return Lerp(m_startColor, m_endColor, t(i)); };
    auto add = [&](glm::vec3 p, glm::vec2 uv, Color32 c) {
        vertices.push_back({p, uv, c});
        return static_cast<std::uint32_t>(vertices.size() - 1);
    };
    // A fan around the point from offset `from`, turning by `sweep` radians in `steps` parts.
    auto fan = [&](std::size_t i, glm::vec2 from, float sweep, int steps) {
        const glm::vec3 c = pts[i];
        const Color32 col = color(i);
        std::uint32_t centre = add(c, {t(i), 0.5f}, col);
        std::uint32_t prev = add(c + glm::vec3(from, 0.0f), {t(i), 0.0f}, col);
        for (int s = 1; s <= steps; ++s) {
            glm::vec2 o = Rotate(from, sweep * static_cast<float>(s) / static_cast<float>(steps));
            std::uint32_t next = add(c + glm::vec3(o, 0.0f), {t(i), 0.0f}, col);
            indices.insert(indices.end(), {centre, prev, next});
            prev = next;
        }
    };

    std::vector<glm::vec2> normals(pts.size() - 1);
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        glm::vec2 d = glm::normalize(glm::vec2(pts[i + 1] - pts[i]));
        // The direction turned a quarter left: a segment along (1,0) gets the normal (0,1).
        normals[i] = {-d.y, d.x};
    }
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const glm::vec3 n(normals[i], 0.0f);
        // Each segment has its own four corners, because neighbours with different normals cannot
        // share them; a and d lie on the left edge, b and c on the right.
        std::uint32_t a = add(pts[i] + n * halfWidth(i), {t(i), 0.0f}, color(i));
        std::uint32_t b = add(pts[i] - n * halfWidth(i), {t(i), 1.0f}, color(i));
        std::uint32_t c = add(pts[i + 1] - n * halfWidth(i + 1), {t(i + 1), 1.0f}, color(i + 1));
        std::uint32_t d = add(pts[i + 1] + n * halfWidth(i + 1), {t(i + 1), 0.0f}, color(i + 1));
        indices.insert(indices.end(), {a, b, c, c, d, a});
    }
    // Corners: fill the gap on the outer side of each turn.
    const float pi = 3.14159265358979f;
    for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
        glm::vec2 n0 = normals[i - 1], n1 = normals[i];
        float turn = n0.x * n1.y - n0.y * n1.x;
        // A near-zero cross product also occurs when the line doubles back on itself. The dot
        // product is negative there, so that case still gets its fan.
        if (std::abs(turn) < 1e-6f && glm::dot(n0, n1) > 0) continue;
        // In a left turn the gap opens on the right, hence the negated normals. Going along +x and
        // then +y, turn is 1, from points to (0,-1) and to points to (1,0), so the sweep is +pi/2.
        // Only the angle of to matters, so it stays unscaled.
        glm::vec2 from = (turn > 0 ? -n0 : n0) * halfWidth(i);
        glm::vec2 to = turn > 0 ? -n1 : n1;
        float sweep = std::atan2(from.x * to.y - from.y * to.x, glm::dot(from, to));
        // With 0 corner vertices the gap is closed by a single triangle; each further vertex adds
        // one more.
        fan(i, from, sweep, m_cornerVertices + 1);
    }
    // Caps: half circles round the ends.
    if (m_capVertices > 0) {
        // Both caps turn counter-clockwise by pi: the first starts at the left edge and passes
        // behind the line, the second starts at the right edge and passes in front of it.
        fan(0, normals.front() * halfWidth(0), pi, m_capVertices + 1);
        fan(pts.size() - 1, -normals.back() * halfWidth(pts.size() - 1), pi, m_capVertices + 1);
    }
}

void LineRenderer::Collect(RendererOutput& out) {
    std::vector<Vertex> v;
    std::vector<std::uint32_t> i;
    BuildGeometry(v, i);
    // Fewer than two distinct points give no vertices, and then nothing is added.
    if (!v.empty()) out.Add(DrawMaterial(), nullptr, v, i);
}

}  // namespace platform::render

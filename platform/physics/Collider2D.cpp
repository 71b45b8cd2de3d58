/*
 * Turns 2D colliders into world shapes and decides whether two of them overlap. Each WorldShape()
 * override reduces its collider to a core of 1, 2 or 4 points plus a radius, built afresh from the
 * transform on each call. Overlap compares the distance between the two cores with the sum of the
 * radii, so one test serves every pairing of circle, box and capsule.
 */
#include "platform/physics/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "platform/physics/Physics2D.h"
#include "platform/scene/GameObject.h"

namespace platform::physics {

namespace {

// Positive when b is turned counterclockwise from a, 0 when they are parallel; (1,0) and (0,1)
// give 1.
float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Distance between segments p1-q1 and p2-q2 (either may be a point); 0 when they cross.
float SegmentDistance(glm::vec2 p1, glm::vec2 q1, glm::vec2 p2, glm::vec2 q2) {
    // Points on the segments are p1 + d1 * s and p2 + d2 * t, with s and t from 0 to 1. a and e
    // are squared lengths, so kTiny treats a segment up to about 1e-6 long as a point and keeps it
    // out of the divisions.
    const glm::vec2 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    constexpr float kTiny = 1e-12f;
    float s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) return glm::length(r);
    if (a <= kTiny) {
        // Only the first segment is a point: f / e projects it onto the second, and the clamp
        // stops at that segment's ends.
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            // Crossing segments: the closest points coincide.
            const float denom = Cross(d1, d2);
            if (std::abs(denom) > kTiny) {
                // Solves p1 + d1 * u = p2 + d2 * v. For (0,0)-(2,0) and (1,-1)-(1,1) denom is 4
                // and both u and v are 0.5, so they cross.
                const float u = Cross(p2 - p1, d2) / denom, v = Cross(p2 - p1, d1) / denom;
                if (u >= 0 && u <= 1 && v >= 0 && v <= 1) return 0.0f;
            }
            const float b = glm::dot(d1, d2), den = a * e - b * b;
            // den nears 0 for parallel segments, where no single s is nearest; s then starts at 0
            // and the steps below correct it.
            s = den > kTiny ? std::clamp((b * f - c * e) / den, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // A t outside its segment is pinned to the end, and s must be found again for that
            // fixed point. For (0,0)-(1,0) and (3,0)-(5,0), s = 0 gives t = -1.5; pinning t to 0
            // moves s to 1, and the distance is 2.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return glm::length((p1 + d1 * s) - (p2 + d2 * t));
}

// A point inside (or on) a convex quadrilateral of either winding.
bool InsideQuad(const WorldShape2D& quad, glm::vec2 p) {
    // The winding flips under a mirrored transform, so the test looks for mixed signs and not for
    // one given sign. A side of 0 lies on the edge's line and counts for neither.
    bool positive = false, negative = false;
    for (int i = 0; i < 4; ++i) {
        const float side = Cross(quad.Points[(i + 1) % 4] - quad.Points[i], p - quad.Points[i]);
        positive = positive || side > 0;
        negative = negative || side < 0;
    }
    return !(positive && negative);
}

// Distance between the cores of two shapes (0 when they overlap).
float CoreDistance(const WorldShape2D& a, const WorldShape2D& b) {
    // Containment is tested before the edges: a shape wholly inside a box meets none of its edges,
    // so the edge distances alone would report a gap.
    if (a.Count == 4)
        for (int i = 0; i < b.Count; ++i)
            if (InsideQuad(a, b.Points[i])) return 0.0f;
    if (b.Count == 4)
        for (int i = 0; i < a.Count; ++i)
            if (InsideQuad(b, a.Points[i])) return 0.0f;
    // Edges: a point is one degenerate edge, a segment one edge, a box four.
    auto edges = [](const WorldShape2D& s) { return s.Count == 4 ? 4 : 1; };
    // The modulo closes the box by joining point 3 to point 0; a single point is its own end.
    auto end = [](const WorldShape2D& s, int i) { return s.Points[s.Count == 1 ? 0 : (i + 1) % s.Count]; };
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i < edges(a); ++i)
        for (int j = 0; j < edges(b); ++j)
            best = std::min(best, SegmentDistance(a.Points[i], end(a, i), b.Points[j], end(b, j)));
    return best;
}

}  // namespace

void Collider2D::Describe(scene::Schema<Collider2D>& s) {
    s.Field("Offset", &Collider2D::Offset, &Collider2D::SetOffset)
        .Field("IsTrigger", &Collider2D::IsTrigger, &Collider2D::SetIsTrigger);
}

Collider2D::~Collider2D() { Physics2D::Leave(*this, false); }

void Collider2D::OnEnable() { Physics2D::Join(*this); }

void Collider2D::OnDisable() { Physics2D::Leave(*this, true); }

glm::vec2 Collider2D::ToWorld(glm::vec2 local) const {
    return glm::vec2(GetTransform().LocalToWorldMatrix() * glm::vec4(local, 0.0f, 1.0f));
}

glm::vec2 Collider2D::WorldAxisScale() const {
    const glm::mat4 m = GetTransform().LocalToWorldMatrix();
    // The first two matrix columns are the object's x and y axes in world space. Their lengths
    // carry no sign, so a mirrored scale of -2 counts as 2, and a tilt out of the xy plane
    // shortens them.
    return {glm::length(glm::vec2(m[0])), glm::length(glm::vec2(m[1]))};
}

bool Collider2D::Overlap(const Collider2D& a, const Collider2D& b) {
    const WorldShape2D sa = a.WorldShape(), sb = b.WorldShape();
    // Two circles of radius 1 with centres 2 apart overlap, as 2 <= 2.
    return CoreDistance(sa, sb) <= sa.Radius + sb.Radius;
}

void CircleCollider2D::Describe(scene::Schema<CircleCollider2D>& s) {
    s.Field("Radius", &CircleCollider2D::Radius, &CircleCollider2D::SetRadius);
}

WorldShape2D CircleCollider2D::WorldShape() const {
    const glm::vec2 scale = WorldAxisScale();
    WorldShape2D shape;
    shape.Points[0] = ToWorld(Offset());
    shape.Count = 1;
    shape.Radius = m_radius * std::max(scale.x, scale.y);
    return shape;
}

void BoxCollider2D::Describe(scene::Schema<BoxCollider2D>& s) {
    s.Field("Size", &BoxCollider2D::Size, &BoxCollider2D::SetSize);
}

void BoxCollider2D::SetSize(glm::vec2 size) { m_size = glm::max(size, glm::vec2(0.0f)); }

WorldShape2D BoxCollider2D::WorldShape() const {
    const glm::vec2 h = m_size * 0.5f, o = Offset();
    WorldShape2D shape;
    // The corners must go round the box in order, because InsideQuad and the edge walk join
    // neighbours. Each is transformed on its own, so turn and scale are already in the points and
    // the radius stays 0.
    shape.Points[0] = ToWorld(o + glm::vec2(-h.x, -h.y));
    shape.Points[1] = ToWorld(o + glm::vec2(h.x, -h.y));
    shape.Points[2] = ToWorld(o + glm::vec2(h.x, h.y));
    shape.Points[3] = ToWorld(o + glm::vec2(-h.x, h.y));
    shape.Count = 4;
    return shape;
}

void CapsuleCollider2D::Describe(scene::Schema<CapsuleCollider2D>& s) {
    s.Field("Size", &CapsuleCollider2D::Size, &CapsuleCollider2D::SetSize)
        .Field("Direction", &CapsuleCollider2D::Direction, &CapsuleCollider2D::SetDirection);
}

void CapsuleCollider2D::SetSize(glm::vec2 size) { m_size = glm::max(size, glm::vec2(0.0f)); }

WorldShape2D CapsuleCollider2D::WorldShape() const {
    const bool horizontal = m_direction == CapsuleDirection2D::Horizontal;
    const glm::vec2 scale = WorldAxisScale();
    // World length along the direction, and the diameter across it.
    const float along = horizontal ? m_size.x * scale.x : m_size.y * scale.y;
    const float across = horizontal ? m_size.y * scale.y : m_size.x * scale.x;
    WorldShape2D shape;
    shape.Radius = across * 0.5f;
    const float alongScale = horizontal ? scale.x : scale.y;
    // Without a straight part the core shrinks to one point. The scale test also keeps 0 out of
    // the division below.
    if (along <= across || alongScale <= 0) {
        shape.Points[0] = ToWorld(Offset());
        shape.Count = 1;
        return shape;
    }
    // Half the segment between the two round ends, in local units.
    const float half = (along * 0.5f - shape.Radius) / alongScale;
    // ToWorld applies the scale again, which is why half was divided by it. Size (0.5, 1),
    // vertical, at scale 2 gives along 2, across 1, radius 0.5 and half 0.25; in the world that is
    // 0.5 plus the radius, so each end lies 1 from the centre.
    const glm::vec2 axis = horizontal ? glm::vec2(half, 0.0f) : glm::vec2(0.0f, half);
    shape.Points[0] = ToWorld(Offset() - axis);
    shape.Points[1] = ToWorld(Offset() + axis);
    shape.Count = 2;
    return shape;
}

}  // namespace platform::physics

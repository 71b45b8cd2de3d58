// Bounds: an axis-aligned box (centre and extents), as sprites, meshes and renderers report
// their size in local or world space.
#pragma once

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace platform::render {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  // half the size

    Bounds() = default;
    Bounds(const glm::vec3& c, const glm::vec3& size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(const glm::vec3& mn, const glm::vec3& mx) { return Bounds((mn + mx) * 0.5f, mx - mn); }

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }

    // Inclusive on every face.
    bool Contains(const glm::vec3& p) const {
        glm::vec3 mn = min(), mx = max();
        return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
    }
    // The world box around this local box under a transform matrix.
    Bounds Transformed(const glm::mat4& m) const {
        glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
        glm::vec3 e{0.0f};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * extents[j];
        Bounds out;
        out.center = c;
        out.extents = e;
        return out;
    }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace platform::render

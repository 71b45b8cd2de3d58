/*
 * Ties a box's membership in the physics lists to its enabled state and computes its world bounds.
 * The destructor leaves as well, so no list keeps a dead pointer, and leaving twice does nothing
 * more.
 */
#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <limits>

#include <glm/mat4x4.hpp>

#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace platform::physics {

void BoxCollider::Describe(scene::Schema<BoxCollider>& s) {
    s.Field("Center", &BoxCollider::Center, &BoxCollider::SetCenter);
    s.Field("Size", &BoxCollider::Size, &BoxCollider::SetSize);
}

BoxCollider::~BoxCollider() { Physics::Leave(*this); }

// Negative sides become 0, which keeps the half sizes in the bounds and ray tests from turning
// negative.
void BoxCollider::SetSize(glm::vec3 size) { m_size = glm::max(size, glm::vec3(0.0f)); }

void BoxCollider::OnEnable() { Physics::Join(*this); }

void BoxCollider::OnDisable() { Physics::Leave(*this); }

void BoxCollider::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    const glm::mat4 world = GetTransform().LocalToWorldMatrix();
    min = glm::vec3(std::numeric_limits<float>::max());
    max = glm::vec3(std::numeric_limits<float>::lowest());
    const glm::vec3 half = m_size * 0.5f;
    // The three bits of corner pick the sign on each axis: 5 is binary 101, so +x, -y, +z. All
    // eight corners are needed because a turn can make any of them an extreme.
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local =
            m_center + glm::vec3(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                 corner & 4 ? half.z : -half.z);
        const glm::vec3 p = glm::vec3(world * glm::vec4(local, 1.0f));
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
}

}  // namespace platform::physics

/*
 * Integrates one body's velocity, spin and position, and writes the result straight to the
 * object's transform. Forces gather between steps and are spent by the next Integrate; impulses
 * change the velocity at once.
 */
#include "platform/physics/RigidBody.h"

#include <glm/geometric.hpp>

#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace platform::physics {

void RigidBody::Describe(scene::Schema<RigidBody>& s) {
    s.Field("Mass", &RigidBody::Mass, &RigidBody::SetMass);
    s.Field("UseGravity", &RigidBody::UseGravity, &RigidBody::SetUseGravity);
}

RigidBody::~RigidBody() { Physics::Leave(*this); }

// Zero, negative and NaN masses all fail the comparison and become 1e-6, so the divisions by mass
// stay finite.
void RigidBody::SetMass(float mass) { m_mass = mass > 1e-6f ? mass : 1e-6f; }

void RigidBody::AddForce(glm::vec3 force, ForceMode mode) {
    if (mode == ForceMode::Impulse)
        m_velocity += force / m_mass;
    else
        m_pendingForce += force;
}

glm::vec3 RigidBody::Position() const { return GetTransform().Position(); }

glm::quat RigidBody::Rotation() const { return GetTransform().Rotation(); }

void RigidBody::MovePosition(glm::vec3 position) { GetTransform().SetPosition(position); }

void RigidBody::MoveRotation(glm::quat rotation) { GetTransform().SetRotation(glm::normalize(rotation)); }

void RigidBody::Integrate(float dt, glm::vec3 gravity) {
    // A force of 10 on mass 2 over 0.02 s adds 0.1 to the velocity.
    m_velocity += m_pendingForce * dt / m_mass;
    m_pendingForce = glm::vec3(0.0f);
    if (m_useGravity) m_velocity += gravity * dt;
    const float turn = glm::length(m_angularVelocity);
    // The test avoids dividing by a zero length; the new turn multiplies from the left, so its
    // axis is a world axis.
    if (turn > 0) MoveRotation(glm::angleAxis(turn * dt, m_angularVelocity / turn) * Rotation());
    MovePosition(Position() + m_velocity * dt);
}

void RigidBody::OnEnable() { Physics::Join(*this); }

void RigidBody::OnDisable() { Physics::Leave(*this); }

}  // namespace platform::physics

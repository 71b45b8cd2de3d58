// RigidBody: a scene object moved by physics. Each physics step (after FixedUpdate) gravity
// adds to its velocity, its angular velocity turns it, its velocity moves it, and its own
// BoxCollider, when it has one, rests on the boxes of objects without a rigid body. Velocity,
// impulses and rotations are in world space. PlayerController drives one.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/FieldTraits.h"
#include "platform/scene/Component.h"

namespace platform::physics {

enum class ForceMode { Force, Impulse };
PF_ENUM_NAMES(ForceMode, Force, Impulse)

class RigidBody : public scene::Behaviour {
    PF_COMPONENT(RigidBody, scene::Behaviour)
public:
    // Template fields "Mass", "UseGravity".
    static void Describe(scene::Schema<RigidBody>& s);
    ~RigidBody() override;

    glm::vec3 Velocity() const { return m_velocity; }
    void SetVelocity(glm::vec3 velocity) { m_velocity = velocity; }
    // Radians a second about each world axis.
    glm::vec3 AngularVelocity() const { return m_angularVelocity; }
    void SetAngularVelocity(glm::vec3 velocity) { m_angularVelocity = velocity; }
    float Mass() const { return m_mass; }
    // Kept above zero.
    void SetMass(float mass);
    bool UseGravity() const { return m_useGravity; }
    void SetUseGravity(bool use) { m_useGravity = use; }

    // Impulse: the velocity changes by force / mass at once. Force: force x step time / mass
    // is added at the next step.
    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    // Place and turn the object at once (world space).
    void MovePosition(glm::vec3 position);
    void MoveRotation(glm::quat rotation);

    // One step of this body (Physics::Step runs every body's).
    void Integrate(float dt, glm::vec3 gravity);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    glm::vec3 m_velocity{0.0f};
    glm::vec3 m_angularVelocity{0.0f};
    glm::vec3 m_pendingForce{0.0f};
    float m_mass = 1.0f;
    bool m_useGravity = true;
};

}  // namespace platform::physics

// Physics: the step of the rigid bodies and the ray test against box colliders in space
// (the 2D trigger step is Physics2D's). Installed by the boot in the engine's physics phase,
// so each fixed step runs FixedUpdate and then moves every enabled rigid body.
#pragma once

#include <optional>

#include <glm/vec3.hpp>

namespace platform::loop {
class FrameHost;
}

namespace platform::physics {

class BoxCollider;
class RigidBody;

struct RaycastHit {
    glm::vec3 Point{0.0f};
    glm::vec3 Normal{0.0f};  // of the face hit, world space
    float Distance = 0;      // from the ray's origin
    BoxCollider* Collider = nullptr;
};

class Physics {
public:
    static constexpr glm::vec3 DefaultGravity{0.0f, -9.81f, 0.0f};
    static glm::vec3 Gravity();
    static void SetGravity(glm::vec3 gravity);

    // Registers the rigid body and box collider types for templates. Safe to call twice.
    static void RegisterTypes();
    // Runs Step with the fixed step time in the engine's physics phase.
    static void Install(loop::FrameHost& engine);
    // Moves every enabled rigid body by one step of dt seconds, then rests the bodies' boxes on
    // the boxes of objects without a rigid body.
    static void Step(float dt);

    // The nearest box the ray meets within maxDistance along direction (any length but zero).
    // Boxes that hold the origin are not hit, so a ray cast from inside an object leaves it.
    static std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance);

private:
    friend class BoxCollider;
    friend class RigidBody;
    static void Join(BoxCollider& box);
    static void Leave(BoxCollider& box);
    static void Join(RigidBody& body);
    static void Leave(RigidBody& body);
};

}  // namespace platform::physics

// Rigid bodies in the physics step (gravity, impulses, turning, resting on a fixed box) and the
// ray test against box colliders.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/testing/TestEngine.h"

using platform::physics::BoxCollider;
using platform::physics::ForceMode;
using platform::physics::Physics;
using platform::physics::RigidBody;
using platform::scene::GameObject;

namespace {

constexpr float kStep = 0.02f;

class RigidBodies : public platform::testing::TestEngine {
protected:
    // A box of the given size at a place, turned about y; a rigid body when asked.
    GameObject& Box(const std::string& name, glm::vec3 at, glm::vec3 size, float yawDegrees = 0,
                    bool body = false) {
        GameObject& object = CreateObject(name);
        object.GetTransform().SetPosition(at);
        object.GetTransform().SetRotation(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
        object.AddComponent<BoxCollider>().SetSize(size);
        if (body) object.AddComponent<RigidBody>();
        return object;
    }
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " axis " << i;
}

TEST_F(RigidBodies, GravityAndImpulsesMoveABodyEachStep) {
    GameObject& object = CreateObject("body");
    auto& body = object.AddComponent<RigidBody>();
    body.SetMass(2);

    Physics::Step(kStep);
    ExpectNear(body.Velocity(), {0, -9.81f * kStep, 0}, "velocity after a step of gravity");
    ExpectNear(body.Position(), {0, -9.81f * kStep * kStep, 0}, "position after a step of gravity");

    // An impulse changes the velocity at once by force / mass; gravity still pulls next step.
    body.SetVelocity(glm::vec3(0));
    body.MovePosition(glm::vec3(0));
    body.AddForce({0, 10, 0}, ForceMode::Impulse);
    ExpectNear(body.Velocity(), {0, 5, 0}, "velocity right after the impulse");
    Physics::Step(kStep);
    ExpectNear(body.Velocity(), {0, 5 - 9.81f * kStep, 0}, "velocity a step later");
    EXPECT_NEAR(body.Position().y, (5 - 9.81f * kStep) * kStep, 1e-5f);

    // A body without gravity keeps its velocity; its angular velocity turns it.
    body.SetUseGravity(false);
    body.SetVelocity({1, 0, 0});
    body.SetAngularVelocity({0, glm::radians(90.0f) / kStep, 0});
    const glm::vec3 before = body.Position();
    Physics::Step(kStep);
    ExpectNear(body.Position() - before, {kStep, 0, 0}, "a step at constant velocity");
    ExpectNear(body.Rotation() * glm::vec3(0, 0, 1), {1, 0, 0}, "forward after a quarter turn");

    // A disabled body stays where it is.
    body.SetEnabled(false);
    const glm::vec3 parked = body.Position();
    Physics::Step(kStep);
    ExpectNear(body.Position(), parked, "a disabled body");
}

TEST_F(RigidBodies, AFallingBoxComesToRestOnAFixedBoxAndJumpsOffIt) {
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject& player = Box("player", {0, 2, 0}, {1, 1, 1}, 30, true);
    auto* body = player.GetComponent<RigidBody>();

    for (int i = 0; i < 200; ++i) Physics::Step(kStep);
    // Its lowest corner rests on the floor's top (y = 0); the turn about y keeps that at 0.5.
    EXPECT_NEAR(body->Position().y, 0.5f, 1e-3f);
    EXPECT_NEAR(body->Velocity().y, 0.0f, 1e-6f);

    body->AddForce({0, 5, 0}, ForceMode::Impulse);
    Physics::Step(kStep);
    EXPECT_GT(body->Position().y, 0.55f) << "the jump leaves the floor";
    for (int i = 0; i < 200; ++i) Physics::Step(kStep);
    EXPECT_NEAR(body->Position().y, 0.5f, 1e-3f) << "and lands on it again";

    // Beside the floor nothing holds it.
    body->MovePosition({20, 0.5f, 0});
    for (int i = 0; i < 10; ++i) Physics::Step(kStep);
    EXPECT_LT(body->Position().y, 0.4f);
}

TEST_F(RigidBodies, RaycastFindsTheNearestBoxInReach) {
    Box("near", {0, 0, 5}, {2, 2, 2});
    Box("far", {0, 0, 10}, {2, 2, 2});
    Box("turned", {-10, 0, 0}, {2, 2, 2}, 45);
    Box("scaled", {10, 0, 0}, {1, 1, 1}).GetTransform().SetLocalScale({4, 1, 1});

    struct Case {
        const char* what;
        glm::vec3 origin, direction;
        float distance;
        std::optional<glm::vec3> point;  // none: no hit
        const char* box;
    };
    const float corner = std::sqrt(2.0f);  // the turned box's corner lies this far from its centre
    const std::vector<Case> cases = {
        {"the near box's front face", {0, 0, 0}, {0, 0, 1}, 100, glm::vec3(0, 0, 4), "near"},
        {"a direction of any length", {0, 0, 0}, {0, 0, 7}, 100, glm::vec3(0, 0, 4), "near"},
        {"out of reach", {0, 0, 0}, {0, 0, 1}, 3.9f, std::nullopt, nullptr},
        {"just in reach", {0, 0, 0}, {0, 0, 1}, 4.0f, glm::vec3(0, 0, 4), "near"},
        {"pointing away", {0, 0, 0}, {0, 0, -1}, 100, std::nullopt, nullptr},
        {"passing beside", {0, 1.5f, 0}, {0, 0, 1}, 100, std::nullopt, nullptr},
        {"from inside the near box, the far one", {0, 0, 5}, {0, 0, 1}, 100, glm::vec3(0, 0, 9), "far"},
        {"the turned box's corner", {0, 0, 0}, {-1, 0, 0}, 100, glm::vec3(-10 + corner, 0, 0), "turned"},
        {"the scaled box's side", {0, 0, 0}, {1, 0, 0}, 100, glm::vec3(8, 0, 0), "scaled"},
        {"a zero direction", {0, 0, 0}, {0, 0, 0}, 100, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto hit = Physics::Raycast(c.origin, c.direction, c.distance);
        ASSERT_EQ(hit.has_value(), c.point.has_value());
        if (!hit) continue;
        ExpectNear(hit->Point, *c.point, c.what);
        EXPECT_NEAR(hit->Distance, glm::length(*c.point - c.origin), 1e-4f);
        EXPECT_EQ(hit->Collider->GetGameObject().Name(), c.box);
    }
    // The front face's normal faces the ray.
    ExpectNear(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100)->Normal, {0, 0, -1}, "normal");
}

}  // namespace

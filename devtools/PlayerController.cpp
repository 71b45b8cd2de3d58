/*
 * Turns input into motion of a rigid body and lets the main camera trail it. Update only records a
 * jump press; Step does the rest at the fixed rate, reading the axes, setting velocity and
 * rotation, spending the jump and then moving the camera. Start must have found the body, or Step
 * warns once and does nothing.
 */
#include "devtools/PlayerController.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/log/Log.h"
#include "platform/loop/Input.h"
#include "platform/loop/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace game {

using platform::loop::Input;
using platform::loop::Key;

void PlayerController::Describe(platform::scene::Schema<PlayerController>& s) {
    s.Ref("player", &PlayerController::player);
    s.Ref("pivot", &PlayerController::pivot);
    s.Field("xMultiplier", &PlayerController::xMultiplier);
    s.Field("zMultiplier", &PlayerController::zMultiplier);
    s.Field("jumpPower", &PlayerController::jumpPower);
}

void PlayerController::Start() {
    if (player)
        m_body = platform::Ref<platform::physics::RigidBody>(
            player->GetGameObject().GetComponent<platform::physics::RigidBody>());
    if (!m_body)
        platform::log::Log::Error("PlayerController: the player has no rigid body; it stays where it is");
}

void PlayerController::Update() {
    // A press shows for one frame, and a frame may contain no physics step. The flag holds it
    // until Step spends it, and several presses before that give one jump.
    if (Input::GetButtonDown("Jump")) m_jumpRequested = true;
}

void PlayerController::FixedUpdate() { Step(platform::loop::Time::FixedDeltaTime()); }

void PlayerController::Step(float t) {
    if (!m_body || !player || !pivot) {
        if (!m_warned)
            platform::log::Log::Warning("PlayerController: the player, its body or the pivot is missing");
        m_warned = true;
        return;
    }
    const float v = Input::GetAxis("Vertical");
    const float h = Input::GetAxis("Horizontal");
    const float factor = Input::GetKey(Key::LeftShift) ? 2.0f : 1.0f;

    const glm::quat rotation = m_body->Rotation();
    // In the body's own frame the sideways speed is dropped and the vertical one kept, so a jump
    // or fall carries on. With v = 1, zMultiplier = 2 and t = 0.02 the forward speed is 0.04, or
    // 0.08 with shift.
    const glm::vec3 local = glm::inverse(rotation) * m_body->Velocity();
    m_body->SetVelocity(rotation * glm::vec3(0.0f, local.y, t * factor * v * zMultiplier));
    m_body->SetAngularVelocity(glm::vec3(0.0f));
    m_body->MoveRotation(rotation * glm::angleAxis(glm::radians(h * xMultiplier * t), glm::vec3(0, 1, 0)));

    if (m_jumpRequested) {
        m_body->AddForce(glm::vec3(0.0f, jumpPower, 0.0f), platform::physics::ForceMode::Impulse);
        m_jumpRequested = false;
    }

    platform::render::Camera* camera = platform::render::Camera::Main();
    if (!camera) return;
    const glm::vec3 from = player->Position();
    const glm::vec3 toPivot = pivot->Position() - from;
    glm::vec3 target = pivot->Position();
    // The length check avoids a ray without direction when the pivot sits on the player.
    if (const float distance = glm::length(toPivot); distance > 0)
        if (auto hit = platform::physics::Physics::Raycast(from, toPivot, distance)) target = hit->Point;
    platform::scene::Transform& eye = camera->GetTransform();
    // Covers a fixed share of what is left: from 10 units away the first step moves 0.2, the next
    // 0.196.
    const glm::vec3 moved = eye.Position() + (target - eye.Position()) * CameraFollow;
    eye.SetPosition(moved);
    // The camera looks along its +z.
    if (const glm::vec3 look = from - moved; glm::length(look) > 1e-6f)
        eye.SetRotation(glm::quatLookAtLH(glm::normalize(look), glm::vec3(0, 1, 0)));
}

}  // namespace game

// PlayerController: moves the player of the image test's second scene ("ImagesTest2"). The
// "Vertical" axis drives the player's rigid body along its own forward (twice as fast with the
// left shift key held), the "Horizontal" axis turns it about its vertical axis, the "Jump"
// button lifts it with an impulse, and the main camera follows it: each physics step it moves
// 2 % of the way towards the pivot behind the player (or to where a box blocks the view of it)
// and looks at the player.
#pragma once

#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace platform::physics {
class RigidBody;
}
namespace platform::scene {
class Transform;
}

namespace game {

class PlayerController : public platform::scene::Behaviour {
    PF_COMPONENT(PlayerController, platform::scene::Behaviour)
public:
    // The camera's share of the way to its target each physics step.
    static constexpr float CameraFollow = 0.02f;

    // Template fields "player", "pivot", "xMultiplier", "zMultiplier", "jumpPower".
    static void Describe(platform::scene::Schema<PlayerController>& s);

    platform::Ref<platform::scene::Transform> player;
    platform::Ref<platform::scene::Transform> pivot;
    float xMultiplier = 2;
    float zMultiplier = 2;
    float jumpPower = 5;

    bool JumpRequested() const { return m_jumpRequested; }
    // One physics step of t seconds (FixedUpdate runs it with the fixed step time).
    void Step(float t);

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    platform::Ref<platform::physics::RigidBody> m_body;
    bool m_jumpRequested = false;
    bool m_warned = false;
};

}  // namespace game

// The small parts of the magic QTE's template: the collider of a target point (tells the item
// when the touch marker enters or leaves it), the collider of a segment's corridor (whether the
// touch marker is inside it), the start marker's particle effect, and the marker component of
// effect objects. Only a collider tagged "QTE_MAGIC_TOUCH_POINT" counts.
#pragma once

#include <cstdint>
#include <functional>

#include <glm/vec3.hpp>

#include "platform/core/Object.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Component.h"

namespace game {

inline constexpr const char* kQteMagicTouchPointTag = "QTE_MAGIC_TOUCH_POINT";
inline constexpr const char* kQteMagicValidAreaTag = "QTE_MAGIC_VALID_AREA";

class QTEMagicPointCollider : public platform::scene::Behaviour,
                              public platform::physics::ITriggerReceiver2D {
    PF_COMPONENT(QTEMagicPointCollider, platform::scene::Behaviour)
public:
    std::int32_t Index = 0;  // point number, from 1
    std::function<void(std::int32_t)> OnEnter;
    std::function<void(std::int32_t)> OnExit;

    void OnTriggerEnter2D(platform::physics::Collider2D& other) override;
    void OnTriggerExit2D(platform::physics::Collider2D& other) override;
};

class QTEMagicTouchAreaCollider : public platform::scene::Behaviour,
                                  public platform::physics::ITriggerReceiver2D {
    PF_COMPONENT(QTEMagicTouchAreaCollider, platform::scene::Behaviour)
public:
    std::int32_t Index = 0;  // segment number, from 1
    bool InTouch = false;

    void OnTriggerEnter2D(platform::physics::Collider2D& other) override;
    void OnTriggerExit2D(platform::physics::Collider2D& other) override;
};

class QTEMagicStartPointEffect : public platform::scene::Behaviour {
    PF_COMPONENT(QTEMagicStartPointEffect, platform::scene::Behaviour)
public:
    // Plays the particle effect unless it is playing; Hide stops it when it is.
    void Show();
    void Hide();
    void SetPosition(const glm::vec3& local);
    bool IsShown() const;

protected:
    void Awake() override;

private:
    platform::render::ParticleSystem* Effect();

    platform::Ref<platform::render::ParticleSystem> m_effect;
    bool m_looked = false;
};

class QTEMagicEffectCollider : public platform::scene::Behaviour {
    PF_COMPONENT(QTEMagicEffectCollider, platform::scene::Behaviour)
};

}  // namespace game

// QTETouchAreaItem: the touch sensor of the QTE item templates. Once a frame it polls the
// touches by its QteType: timing fires OnTouch on the frame the touch count becomes exactly
// touchTriggerCount; rapid tap fires on the frame it reaches at least that many and keeps
// TouchPosition at touch 0; magic tracks exactly one finger (OnTouch on landing, OnTouchUp on
// lifting or a second finger). Holding a finger never repeats OnTouch; a finger lifted and
// pressed again within one frame (a fast click, or a slow frame) counts as lifted and landed
// again. On the desktop the mouse is one touch, so the templates set touchTriggerCount 1.
#pragma once

#include <cstdint>
#include <functional>

#include <glm/vec2.hpp>

#include "pages/QTEItemParams.h"
#include "platform/scene/Component.h"

namespace game {

class QTETouchAreaItem : public platform::scene::Behaviour {
    PF_COMPONENT(QTETouchAreaItem, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<QTETouchAreaItem>& s);

    std::int32_t touchTriggerCount = 2;
    QTEType QteType = QTEType::Timing;
    std::function<void()> OnTouch;
    std::function<void()> OnTouchUp;
    glm::vec2 TouchPosition{0.0f};  // screen pixels

    bool IsTouching() const { return isTouching; }
    void Update() override;

private:
    void UpdateTimingTouch(int touches);
    void UpdateBarrageTouch(int touches);
    void UpdateMagicTouch(int touches);

    bool isTouching = false;
};

}  // namespace game

// QTEGaugeBar: the rapid-tap QTE's gauge of taps still needed, a slider on the item's template.
#pragma once

#include <cstdint>

#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/ui/Slider.h"

namespace game {

class QTEGaugeBar : public platform::scene::Behaviour {
    PF_COMPONENT(QTEGaugeBar, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<QTEGaugeBar>& s);

    platform::Ref<platform::ui::Slider> gauge;

    void Setup(std::int32_t max, std::int32_t value);
    void SetValue(std::int32_t value);
    void Show(bool shown);
};

}  // namespace game

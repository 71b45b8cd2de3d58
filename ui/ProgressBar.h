// ProgressBar: a plain horizontal bar with a percentage label. Whoever drives it sets `value`
// (0 to 1); each frame the bar's x scale and the label follow it.
#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

class ProgressBar : public platform::scene::Behaviour {
    PF_COMPONENT(ProgressBar, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<ProgressBar>& s);

    // Both optional, set in the template.
    platform::Ref<platform::ui::Image> FillBar;
    platform::Ref<platform::ui::Text> label;
    float value = 0;

    // value × 100 in the shortest decimal form that reads back as the same float, then "%":
    // 0.5 -> "50%", 0.125 -> "12.5%".
    static std::string PercentText(float fraction);

    void Update() override;
};

}  // namespace game

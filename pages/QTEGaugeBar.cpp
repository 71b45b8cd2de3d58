/*
 * Passes whole tap counts to a slider as floats, through the setter that raises no change
 * notification; with no slider bound, Setup and SetValue do nothing, while Show still switches the
 * component's whole object.
 */
#include "pages/QTEGaugeBar.h"

#include "platform/scene/Schema.h"

namespace game {

void QTEGaugeBar::Describe(platform::scene::Schema<QTEGaugeBar>& s) { s.Ref("gauge", &QTEGaugeBar::gauge); }

void QTEGaugeBar::Setup(std::int32_t max, std::int32_t value) {
    if (platform::ui::Slider* slider = gauge.Get()) {
        slider->SetMaxValue(static_cast<float>(max));
        slider->SetValueWithoutNotify(static_cast<float>(value));
    }
}

void QTEGaugeBar::SetValue(std::int32_t value) {
    if (platform::ui::Slider* slider = gauge.Get()) slider->SetValueWithoutNotify(static_cast<float>(value));
}

void QTEGaugeBar::Show(bool shown) { GetGameObject().SetActive(shown); }

}  // namespace game

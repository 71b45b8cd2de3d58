/*
 * Carries values both ways between a slider and a scrollbar: a listener added in Start passes
 * slider changes to the bar, and OnDrag copies the bar's value back to the slider.
 */
#include "ui/SliderValToScroll.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"

namespace game {

void SliderValToScroll::Describe(platform::scene::Schema<SliderValToScroll>& s) {
    s.Ref("slider", &SliderValToScroll::slider).Ref("targetScrollBar", &SliderValToScroll::targetScrollBar);
}

void SliderValToScroll::Start() {
    m_srect =
        platform::Ref<platform::ui::ScrollRect>(GetGameObject().GetComponent<platform::ui::ScrollRect>());
    if (!slider || !targetScrollBar) return;
    // Remembers which slider holds the listener, so OnDestroy removes it from that one even if the
    // slider field has been changed since.
    m_hooked = slider;
    // The listener keeps this bar; a later change of targetScrollBar affects only OnDrag.
    platform::Ref<platform::ui::Scrollbar> bar = targetScrollBar;
    m_listener = slider->OnValueChanged.Add([bar](float value) {
        if (bar) bar->SetValue(value);
    });
}

void SliderValToScroll::OnDrag(platform::ui::PointerEventData& /*e*/) {
    if (slider && targetScrollBar) slider->SetValue(targetScrollBar->Value());
}

void SliderValToScroll::OnDestroy() {
    if (m_hooked) m_hooked->OnValueChanged.Remove(m_listener);
}

}  // namespace game

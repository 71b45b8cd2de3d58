/*
 * Sends pointer clicks and direct calls through one check before OnClick is raised.
 */
#include "platform/ui/Button.h"

namespace platform::ui {

void Button::OnPointerClick(PointerEventData& /*e*/) { Press(); }

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    OnClick.Invoke();
}

}  // namespace platform::ui

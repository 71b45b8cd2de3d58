// Button: a selectable that raises OnClick when a press is released over it while it is
// interactable.
#pragma once

#include "platform/core/Signal.h"
#include "platform/ui/Selectable.h"

namespace platform::ui {

class Button : public Selectable, public IPointerClickHandler {
    PF_COMPONENT(Button, Selectable)
public:
    Button() = default;

    Signal<> OnClick;

    void OnPointerClick(PointerEventData& e) override;
    // Raises OnClick as a click would (when active and interactable).
    void Press();
};

}  // namespace platform::ui

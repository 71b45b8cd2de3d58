// ModalWaitingScenario: the modal shown while a group scenario waits for the partner. With
// "timer_enable" in its data it shows the decision-timer layout ("Timer"), otherwise the
// catch-up layout ("CatchUp"); its menu button ("MenuButton", wired by the in-game menu)
// shows for Visible, stays present but fully transparent for Invisible, and is absent for None.
#pragma once

#include "platform/scene/FieldTraits.h"
#include "ui/TRUIModal.h"

namespace game {

enum class WaitingVisibility : std::int32_t { None = 0, Visible = 1, Invisible = 2 };

class ModalWaitingScenario : public TRUIModal {
    PF_COMPONENT(ModalWaitingScenario, TRUIModal)
public:
    static constexpr const char* TIMER_ENABLE = "timer_enable";
    static constexpr const char* MENU_BTN = "menu_btn";

    void Init() override;

    WaitingVisibility MenuButton() const { return m_menuButton; }
    bool TimerLayout() const { return m_timer; }

private:
    WaitingVisibility m_menuButton = WaitingVisibility::None;
    bool m_timer = false;
};

}  // namespace game

// ModalWaitingScenario: the modal that covers the screen while a group scenario waits for the
// partner. With "timer_enable" in its data it waits for a decision: the message
// "GSD33_WAITING_DECITION" with the gauge "ImageTimerGauge" and the seconds counter "TextTimer",
// both read each frame from the running story's group playback (ElapsedMax − ElapsedTotal);
// otherwise it waits for the partner to catch up: "GSD33_WAITING_CATCH_UP" beside the icon
// "ImageIconWaitingSync". The message in "TextWaitingMessage" (inside "PanelText") grows by one
// "GSD33_WAITING_DOT" every half second up to three and starts again every 2.5 s. "menu_btn"
// (a WaitingVisibility) puts up the menu button "BtnMenu": shown for Visible, present and
// clickable but fully transparent for Invisible, absent for None; it opens the in-game menu.
// "block" is the full-screen blocker behind it. The opener hides the modal when the wait ends.
#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/TRUIModal.h"

namespace game {

enum class WaitingVisibility : std::int32_t { None = 0, Visible = 1, Invisible = 2 };

class ModalWaitingScenario : public TRUIModal {
    PF_COMPONENT(ModalWaitingScenario, TRUIModal)
public:
    static void Describe(platform::scene::Schema<ModalWaitingScenario>& s);

    static constexpr const char* TIMER_ENABLE = "timer_enable";
    static constexpr const char* MENU_BTN = "menu_btn";

    static constexpr const char* NameIcon = "ImageIconWaitingSync";
    static constexpr const char* NameGauge = "ImageTimerGauge";
    static constexpr const char* NameTimerText = "TextTimer";
    static constexpr const char* NameMessage = "TextWaitingMessage";
    static constexpr const char* NamePanel = "PanelText";
    static constexpr const char* NameMenu = "BtnMenu";
    static constexpr const char* NameBlock = "block";

    static constexpr const char* KeyDecision = "GSD33_WAITING_DECITION";
    static constexpr const char* KeyCatchUp = "GSD33_WAITING_CATCH_UP";
    static constexpr const char* KeyDot = "GSD33_WAITING_DOT";

    static constexpr int FontSizeDecision = 32;
    static constexpr int FontSizeCatchUp = 36;
    static constexpr float PanelXDecision = 10;
    static constexpr float PanelXCatchUp = 60;
    // One cycle of the dots: none, then one more every half second, at most three.
    static constexpr float DotCycleSeconds = 2.5f;
    static constexpr int MaxDots = 3;

    // The full-screen blocker behind the modal (child "block").
    platform::Ref<platform::ui::Button> BtnBlock;

    void Init() override;
    void Remap() override;
    void OnOpen() override;
    void Resume() override;
    // The in-game menu over this modal, hiding the others.
    void OnClickMenu();

    bool IsTimerEnabled() const { return m_isTimerEnabled; }
    WaitingVisibility MenuVisibility() const { return m_menu; }

protected:
    void Update() override;

private:
    void UpdateWaitingDots(float deltaTime);
    void UpdateTimerGauge();

    platform::Ref<platform::ui::Image> m_iconWaitingSync;
    platform::Ref<platform::ui::Image> m_timerGauge;
    platform::Ref<platform::ui::Text> m_timerText;
    platform::Ref<platform::ui::Text> m_waitingMessageText;
    platform::Ref<platform::scene::Transform> m_panelText;
    platform::Ref<platform::ui::Button> m_menuButton;
    bool m_buttonsBound = false;

    bool m_isTimerEnabled = false;
    WaitingVisibility m_menu = WaitingVisibility::None;
    std::string m_waitingMessage;
    std::string m_dotText;
    float m_dotTimer = 0;
};

}  // namespace game

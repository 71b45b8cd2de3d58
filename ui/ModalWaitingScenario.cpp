/*
 * Init reads the opening data once and settles the mode (timed decision or catch-up), the menu
 * button's visibility, the message and the dot text. After that Update redraws from those members
 * each frame: UpdateWaitingDots rebuilds the message with its dots, and UpdateTimerGauge copies
 * the time left from the running story. Nothing here ends the wait; a countdown that reaches zero
 * just shows zero. Remap does the child lookups, so Init runs it before touching a widget.
 */
#include "ui/ModalWaitingScenario.h"

#include <algorithm>
#include <cmath>

#include "base/SceneHelpers.h"
#include "data/MasterDataManager.h"
#include "engine/GroupPlay.h"
#include "engine/RunningStory.h"
#include "platform/loop/Time.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabTables.h"
#include "ui/UIDataValues.h"

namespace game {

using platform::scene::Transform;

namespace {

std::string Localised(const char* key) {
    const MasterDataManager* master = MasterDataManager::Instance();
    // Without master data the key itself stands in for the text.
    return master ? master->I18N(key) : std::string(key);
}

// The "menu_btn" value: a WaitingVisibility, or any integer as its number; None otherwise.
WaitingVisibility MenuOf(const UIData& data) {
    // The typed read comes first, the integer read is the fallback. A number outside the enum is
    // kept as it is: 7 is neither None nor Visible, so Init treats it like Invisible, active with
    // alpha 0.
    WaitingVisibility menu = WaitingVisibility::None;
    if (ui_data::TypedOf(data, ModalWaitingScenario::MENU_BTN, menu) == ui_data::Read::Value) return menu;
    if (auto number = ui_data::IntOf(data, ModalWaitingScenario::MENU_BTN))
        return static_cast<WaitingVisibility>(*number);
    return WaitingVisibility::None;
}

}  // namespace

void ModalWaitingScenario::Describe(platform::scene::Schema<ModalWaitingScenario>& s) {
    s.Method("Menu", &ModalWaitingScenario::OnClickMenu);
    s.RequiresChild(NameIcon)
        .RequiresChild(NameGauge)
        .RequiresChild(NameTimerText)
        .RequiresChild(NameMessage)
        .RequiresChild(NamePanel)
        .RequiresChild(NameMenu)
        .RequiresChild(NameBlock);
}

// A reference can end up null here, so the code below tests each widget before using it.
void ModalWaitingScenario::Remap() {
    Transform* root = &GetTransform();
    using platform::ui::Button;
    using platform::ui::Image;
    using platform::ui::Text;
    m_iconWaitingSync = platform::Ref<Image>(SceneHelpers::Child<Image>(root, NameIcon, true));
    m_timerGauge = platform::Ref<Image>(SceneHelpers::Child<Image>(root, NameGauge, true));
    m_timerText = platform::Ref<Text>(SceneHelpers::Child<Text>(root, NameTimerText, true));
    m_waitingMessageText = platform::Ref<Text>(SceneHelpers::Child<Text>(root, NameMessage, true));
    m_panelText = platform::Ref<Transform>(SceneHelpers::Child(root, NamePanel, true));
    m_menuButton = platform::Ref<Button>(SceneHelpers::Child<Button>(root, NameMenu, true));
    BtnBlock = platform::Ref<Button>(SceneHelpers::Child<Button>(root, NameBlock, true));
    // "BtnMenu" calls OnClickMenu; bound once however often the modal is set up.
    if (!m_buttonsBound) {
        m_buttonsBound = true;
        GenericBtnsMap();
    }
}

void ModalWaitingScenario::Init() {
    TRUIModal::Init();
    Remap();
    // The key's presence alone turns the timer on; its value is not read.
    m_isTimerEnabled = ui_data::Find(data, TIMER_ENABLE) != nullptr;
    m_menu = MenuOf(data);

    if (m_menuButton) {
        platform::scene::GameObject& menu = m_menuButton->GetGameObject();
        menu.SetActive(m_menu != WaitingVisibility::None);
        const float alpha = m_menu == WaitingVisibility::Visible ? 1.0f : 0.0f;
        if (auto* image = menu.GetComponent<platform::ui::Image>()) image->SetColor({1, 1, 1, alpha});
        // The button's label goes with its image.
        SceneHelpers::GetOrAddComponent<platform::ui::CanvasGroup>(menu).SetAlpha(alpha);
    }
    if (m_iconWaitingSync) m_iconWaitingSync->GetGameObject().SetActive(!m_isTimerEnabled);
    if (m_timerGauge) m_timerGauge->GetGameObject().SetActive(m_isTimerEnabled);
    // Empties the counter so that no earlier number shows before Update writes one.
    if (m_timerText) m_timerText->SetContent(std::string());

    m_waitingMessage = Localised(m_isTimerEnabled ? KeyDecision : KeyCatchUp);
    if (m_waitingMessageText) {
        m_waitingMessageText->SetContent(m_waitingMessage);
        m_waitingMessageText->SetFontSize(m_isTimerEnabled ? FontSizeDecision : FontSizeCatchUp);
    }
    if (m_panelText) {
        // The mode decides x alone; y stays as laid out and z becomes 0.
        const glm::vec3 at = m_panelText->LocalPosition();
        m_panelText->SetLocalPosition({m_isTimerEnabled ? PanelXDecision : PanelXCatchUp, at.y, 0});
    }
    m_dotText = Localised(KeyDot);
    m_dotTimer = 0;
}

void ModalWaitingScenario::OnOpen() {
    TRUIModal::OnOpen();
    SetRefResolutionNewForModal();
}

void ModalWaitingScenario::Resume() {
    TRUIModal::Resume();
    SetRefResolutionNewForModal();
}

void ModalWaitingScenario::OnClickMenu() {
    ModalFacade::ShowModal<TRUIModal>(ModalPrefabTable::MODAL_COMMON_MENU(), nullptr, nullptr, true);
}

void ModalWaitingScenario::Update() {
    UpdateWaitingDots(platform::loop::Time::DeltaTime());
    UpdateTimerGauge();
}

// Half seconds are counted by doubling the timer: 0.4 s gives no dot, 0.5 s one, 1.2 s two, and
// from 1.5 s on MaxDots holds the count at three until the cycle restarts. The text is built from
// m_waitingMessage each time, never from what the widget shows, so dots do not pile up.
void ModalWaitingScenario::UpdateWaitingDots(float deltaTime) {
    if (!m_waitingMessageText) return;
    m_dotTimer += deltaTime;
    if (m_dotTimer > DotCycleSeconds) m_dotTimer = 0;
    const int dots = std::min(MaxDots, static_cast<int>(std::floor(m_dotTimer * 2)));
    std::string text = m_waitingMessage;
    for (int i = 0; i < dots; ++i) text += m_dotText;
    m_waitingMessageText->SetContent(text);
}

void ModalWaitingScenario::UpdateTimerGauge() {
    if (!m_isTimerEnabled) return;
    // Both values stay 0 when no story or no group playback is running, which empties the gauge
    // and shows "0".
    float remaining = 0;
    float fill = 0;
    const RunningStory* story = RunningStory::Current();
    if (const GroupChoicePlayback* playback = story ? story->GroupPlayback() : nullptr) {
        const float max = playback->ElapsedMax();
        // Time past the maximum counts as 0, and a maximum of 0 gives an empty gauge instead of a
        // division by zero. With a maximum of 10 and 7.5 elapsed, 2.5 remain and the fill is 0.25.
        remaining = std::max(max - playback->ElapsedTotal(), 0.0f);
        fill = max > 0 ? remaining / max : 0;
    }
    // Rounded up, so 2.5 shows as 3 and "0" appears only once no time is left.
    if (m_timerText) m_timerText->SetContent(std::to_string(static_cast<int>(std::ceil(remaining))));
    if (m_timerGauge) m_timerGauge->SetFillAmount(fill);
}

}  // namespace game

// QuestionUI: the choice modal, a simpler form of the choice page. GameUIManager::OpenQuestion
// opens it with the choice command under "ChoiceStartCommand"; it lists one answer per option
// (QuestionChoiceUI) in a vertical scroll list, and the pressed answer executes its option and
// hides the modal. An unowned in-story product shows its ruby price and is bought on press.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "data/MasterDataRecords.h"
#include "platform/core/Object.h"
#include "ui/TRUIModal.h"
#include "ui/TRUIRoles.h"
#include "pages/OptionFadeIn.h"

namespace platform::ui {
class Button;
class CanvasGroup;
class ScrollRect;
class Text;
}  // namespace platform::ui

namespace game {

class ChoiceItemCommand;
class ChoiceStartCommand;

class QuestionUI : public TRUIModal {
    PF_COMPONENT(QuestionUI, TRUIModal)
public:
    static constexpr const char* KeyCommand = "ChoiceStartCommand";
    static constexpr const char* NameScroll = "Scroll";
    static constexpr const char* NameAnswersContent = "AnswersContent";
    static constexpr float AppearStep = 0.1f;  // seconds between two answers' appear
    static constexpr float RowSpacing = 160;   // canvas units between two answers

    // "OnBackToHome" is the template's name of the home button's action.
    static void Describe(platform::scene::Schema<QuestionUI>& s);
    void Init() override;
    void Remap() override;
    void Update() override;
    // The home button: the running story ends and the main scene loads.
    void OnBackToHome();
    // Builds one answer per option, in script order.
    void InitUI(const std::vector<ChoiceItemCommand*>& options);

    // Null when the modal was opened without a command.
    const ChoiceStartCommand* Command() const { return m_command; }
    bool IsBalloonPending() const { return m_balloonPending; }

private:
    const ChoiceStartCommand* m_command = nullptr;
    platform::Ref<platform::ui::ScrollRect> m_scroll;
    platform::Ref<platform::scene::Transform> m_answersContent;
    bool m_balloonPending = false;
};

// One answer of the choice modal.
class QuestionChoiceUI : public TRUIComponent {
    PF_COMPONENT(QuestionChoiceUI, TRUIComponent)
public:
    // UI data keys and child names.
    static constexpr const char* KeyChoiceCommand = "ChoiceCommand";
    static constexpr const char* KeyChoiceStartCommand = "ChoiceStartCommand";
    static constexpr const char* KeyDelay = "delay";
    static constexpr const char* KeyCbChoice = "cbChoice";
    static constexpr const char* MainBtn = "MainBtn";
    static constexpr const char* AnswerText = "AnswerText";
    static constexpr const char* PriceText = "PriceText";
    static constexpr float FadeSeconds = OptionFadeIn::FadeSeconds;
    static constexpr float InputLockSeconds = 0.5f;

    void Init() override;
    void Remap() override;
    void ExecuteAfterOneFrame() override;
    void Update() override;

    void OnChoice();
    // Executes the answer; in a group room once the partner agreed through the playback
    // controller, with the answer blinking and the waiting modal up meanwhile.
    void ExecuteCommand();
    // The price with thousands grouping ("1,200").
    void SetRuby(int rubies);
    void SetText(const std::string& text);
    bool IsFinishAnim() const { return m_fadeIn.Finished(); }
    void Animate(float delay);
    void SetButtonAlpha(float alpha);

    const std::optional<LocalProductData>& Product() const { return m_product; }
    bool IsInputLocked() const { return m_inputLocked; }
    bool IsBlinking() const { return m_blinking; }
    void OnDestroy() override;

private:
    void Purchase(const LocalProductData& product);
    // The execute step: the option jumps the runner and the modal hides.
    void Execute();
    void StopWaiting();

    platform::Ref<platform::ui::Button> m_MainBtn;
    platform::Ref<platform::ui::Text> m_ChoiceText;
    platform::Ref<platform::ui::Text> m_RubyNumText;
    platform::Ref<platform::ui::CanvasGroup> m_group;
    ChoiceItemCommand* m_option = nullptr;
    std::optional<LocalProductData> m_product;
    float m_delay = 0;
    std::function<void()> m_cbChoice;
    bool m_inputLocked = true;
    bool m_purchasing = false;
    bool m_blinking = false;
    float m_blinkClock = 0;
    platform::Ref<TRUIBase> m_waiting;
    // Seconds since Init; the unlock and the appear run from it.
    float m_clock = 0;
    // -1: no appear running; else the clock at which the fade starts.
    OptionFadeIn m_fadeIn;
};

}  // namespace game

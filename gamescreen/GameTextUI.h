// GameTextUI: the single text box: one speaker plate and one text area whose content each
// message replaces, typed with a TypewriterText when the template turns typing on. It has a
// large and a small font chosen by the player preference "useBigFont" and a pause button. It
// can stand in for the dialogue log as GameUIManager's text box ("GAME_TEXT_UI").
#pragma once

#include <optional>

#include "gamescreen/IGameText.h"
#include "gamescreen/TypewriterText.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/TRUIRoles.h"

namespace game {

class GameTextUI : public TRUIGameComponent, public IGameText {
    PF_COMPONENT(GameTextUI, TRUIGameComponent)
public:
    static void Describe(platform::scene::Schema<GameTextUI>& s);

    static constexpr int bigFontSize = 34;
    static constexpr int smallFontSize = 30;
    static constexpr const char* TextBgName = "textbg";
    static constexpr const char* SpeakerBgName = "speakerbg";
    static constexpr const char* TypeLetters = "typeLetters";

    platform::Ref<platform::scene::RectTransform> speakerBox;
    platform::Ref<platform::ui::Text> speakerName;
    platform::Ref<platform::ui::Text> context;
    platform::Ref<platform::ui::Image> textbg;
    platform::Ref<platform::ui::Image> speakerbg;
    bool m_useTypeAnimation = false;  // set by the template

    // The preference "useBigFont" (1 big); a missing key is written as 0 and reads false.
    static bool useBigFont();
    static void SetUseBigFont(bool big);

    void Initialize(UIData args, UICompleteCallback callback) override;
    void OnDestroy() override;

    bool TypeWriting() const override { return m_typeWriting; }
    void Open() override { TRUIGameComponent::Open(); }
    using TRUIGameComponent::Hide;
    void Hide() override { TRUIGameComponent::Hide(); }
    // One message at a time: no history, no sides.
    void AddDialog(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void ClearDialog() override {}
    void RestoreLogHistory(const std::vector<const MessageCommand*>&) override {}
    void ChangePosition(const std::string&, bool) override {}
    void SetSpeakerName(const std::string& name) override;
    void SetContext(const std::string& text, bool typing, float secondsPerChar) override;
    void RestartAnimation() override;
    void CompleteTypeAnimation() override;
    std::string GetSpeakerName() const override { return speakerName ? speakerName->Content() : ""; }
    std::string GetContext() const override { return context ? context->Content() : ""; }

    float DialogBoxAlpha() const { return m_dialogBoxAlpha; }
    void SetDialogBoxAlpha(float alpha);
    // "BtnOnPause": pauses the running chapter.
    void OnPause();

private:
    void StartTypeAnimation(float secondsPerChar);
    void onTypeLetter(int step);
    void onTypeLetterEnd();

    float m_dialogBoxAlpha = 1;
    bool m_typeWriting = false;
    float m_typeSpeed = 0;
    std::optional<TypewriterText> m_typewriter;
};

}  // namespace game

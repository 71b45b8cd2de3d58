/*
 * Drives a single text box: a speaker plate sized to the name and a message shown whole or typed
 * out. Typing is an integer tween named TypeLetters that counts through the visible letters, and
 * each step asks m_typewriter for the text to show. SetContext stores the text and speed that
 * RestartAnimation later replays, and m_typeWriting stays true until the text is complete or
 * replaced by an untyped one. The box also applies the stored font size choice and the background
 * opacity.
 */
#include "gamescreen/GameTextUI.h"

#include <algorithm>

#include "data/UserDataManager.h"
#include "engine/CommandThread.h"
#include "engine/RunningStory.h"
#include "platform/boot/Engine.h"
#include "platform/core/Text.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/storage/Preferences.h"
#include "platform/tween/Tweens.h"

namespace game {

using platform::storage::Preferences;

namespace {

constexpr const char* BigFontKey = "useBigFont";
constexpr int NamePadLength = 10;

platform::tween::Tweens& Tweens() { return platform::boot::Engine::Current().GetTweens(); }

void SetAlpha(platform::ui::Image* image, float alpha) {
    if (!image) return;
    auto color = image->GetColor();
    color.a = alpha;
    image->SetColor(color);
}

}  // namespace

void GameTextUI::Describe(platform::scene::Schema<GameTextUI>& s) {
    s.Ref("speakerBox", &GameTextUI::speakerBox);
    s.Ref("speakerName", &GameTextUI::speakerName);
    s.Ref("context", &GameTextUI::context);
    s.Ref("textbg", &GameTextUI::textbg);
    s.Ref("speakerbg", &GameTextUI::speakerbg);
    s.Field("m_useTypeAnimation", &GameTextUI::m_useTypeAnimation);
    s.Method("OnPause", &GameTextUI::OnPause);
}

bool GameTextUI::useBigFont() {
    // The first read stores the default, so the key exists from then on.
    if (!Preferences::HasKey(BigFontKey)) {
        SetUseBigFont(false);
        return false;
    }
    return Preferences::GetInt(BigFontKey, 0) == 1;
}

void GameTextUI::SetUseBigFont(bool big) {
    Preferences::SetInt(BigFontKey, big ? 1 : 0);
    Preferences::Save();
}

void GameTextUI::Initialize(UIData args, UICompleteCallback callback) {
    TRUIGameComponent::Initialize(std::move(args), std::move(callback));
    SetSpeakerName("");
    SetContext("", false, 0.01f);
    // Fallback for templates that leave the references unset: a reference already there is kept,
    // otherwise the first image with the matching name is taken. It must precede
    // SetDialogBoxAlpha, which writes to both images.
    for (auto* image : GetGameObject().GetComponentsInChildren<platform::ui::Image>(true)) {
        if (!textbg && image->GetGameObject().Name() == TextBgName) textbg = image;
        if (!speakerbg && image->GetGameObject().Name() == SpeakerBgName) speakerbg = image;
    }
    float alpha = 1;
    if (UserDataManager* user = UserDataManager::Instance()) alpha = user->UserLocal().DialogBoxAlpha();
    SetDialogBoxAlpha(alpha);
    if (context) context->SetFontSize(useBigFont() ? bigFontSize : smallFontSize);
}

void GameTextUI::OnDestroy() {
    // Tweens() goes through the current engine, which may already be gone when the box is
    // destroyed.
    if (platform::boot::Engine::HasCurrent()) Tweens().Stop(GetGameObject(), TypeLetters);
}

void GameTextUI::SetDialogBoxAlpha(float alpha) {
    // The value is kept as given and only the images get the clamped one: 1.5 is stored as 1.5 but
    // drawn as 1.
    m_dialogBoxAlpha = alpha;
    const float clamped = std::clamp(alpha, 0.0f, 1.0f);
    SetAlpha(textbg.Get(), clamped);
    SetAlpha(speakerbg.Get(), clamped);
}

void GameTextUI::SetSpeakerName(const std::string& name) {
    if (!speakerBox || !speakerName) return;
    if (name.empty()) {
        speakerBox->GetGameObject().SetActive(false);
        return;
    }
    std::string shown = name;
    const std::size_t length = platform::Text::Utf16Length(name);
    // Counts UTF-16 units, not bytes: "Anna" gets six spaces to reach ten. The comparison also
    // keeps the unsigned subtraction from wrapping on longer names.
    if (length < static_cast<std::size_t>(NamePadLength)) shown.append(NamePadLength - length, ' ');
    speakerBox->GetGameObject().SetActive(true);
    speakerName->SetContent(shown);
    // The width is measured after the padded name is set, so the padding gives short names a
    // minimum plate width.
    speakerBox->SetSizeDelta({speakerName->PreferredWidth(), speakerBox->SizeDelta().y});
}

void GameTextUI::SetContext(const std::string& text, bool typing, float secondsPerChar) {
    if (m_useTypeAnimation && typing) {
        m_typewriter.emplace(text);
        m_typeSpeed = secondsPerChar;
        StartTypeAnimation(secondsPerChar);
        return;
    }
    if (m_useTypeAnimation) {
        // A tween still running would write its letters over the new text.
        Tweens().Stop(GetGameObject(), TypeLetters);
        m_typeWriting = false;
    }
    if (context) context->SetContent(text);
}

// Requires m_typewriter to be set: SetContext fills it just before the call and RestartAnimation
// tests it. The old tween is stopped first, so two never write to the text together. Twenty
// visible letters at 0.05 seconds take one second.
void GameTextUI::StartTypeAnimation(float secondsPerChar) {
    m_typeWriting = true;
    Tweens().Stop(GetGameObject(), TypeLetters);
    const int length = m_typewriter->VisibleLength();
    if (context) context->SetContent("");
    platform::Ref<GameTextUI> self(this);
    Tweens()
        .IntValue(GetGameObject(), 0, length, static_cast<float>(length) * secondsPerChar)
        .SetName(TypeLetters)
        .OnUpdate([self](int step) {
            if (self) self->onTypeLetter(step);
        })
        .OnComplete([self] {
            if (self) self->onTypeLetterEnd();
        });
}

void GameTextUI::onTypeLetter(int step) {
    // With five visible letters, steps 0 to 4 show partial text and step 5 ends the typing; a text
    // without visible letters ends at the first step. OnComplete may run the end again, with the
    // same result.
    if (!m_typewriter || m_typewriter->VisibleLength() < 1 || m_typewriter->VisibleLength() <= step) {
        onTypeLetterEnd();
        return;
    }
    if (context) context->SetContent(m_typewriter->GetVisibleText(step));
}

void GameTextUI::onTypeLetterEnd() {
    if (context && m_typewriter) context->SetContent(m_typewriter->GetVisibleText());
    m_typeWriting = false;
}

void GameTextUI::RestartAnimation() {
    if (m_useTypeAnimation && m_typewriter) StartTypeAnimation(m_typeSpeed);
}

void GameTextUI::CompleteTypeAnimation() {
    // Stopped before the full text is set, so no later step can shorten it again.
    Tweens().Stop(GetGameObject(), TypeLetters);
    onTypeLetterEnd();
}

void GameTextUI::OnPause() {
    const RunningStory* story = RunningStory::Current();
    // Does nothing without a running story or an active runner.
    if (CommandThread* thread = story ? story->ActiveRunner() : nullptr) thread->Pause();
}

}  // namespace game

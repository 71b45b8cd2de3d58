/*
 * Drives one speech bubble of the text log: its speaker plate, its typed text and three tweens
 * that let it grow in, move and shrink away. SetContext fills the typewriter, and Update turns
 * elapsed time into a letter count until OnTypeLetterEnd shows the full text. Each tween has a
 * flag that blocks a second start and a Complete method that stops the tween and settles the end
 * state; the tween's own callback ends there too. Initialize must run before the tweens, since it
 * records the scale they grow to.
 */
#include "gamescreen/GameTextScrollerItemUI.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/boot/Engine.h"
#include "platform/core/Text.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/tween/Tweens.h"

namespace game {

namespace {

constexpr const char* NewAnimationName = "newAnimation";
constexpr const char* LogAnimationName = "logAnimation";
constexpr const char* RemoveAnimationName = "removeAnimation";

platform::tween::Tweens& Tweens() { return platform::boot::Engine::Current().GetTweens(); }

// The tolerance is relative, about 0.0001 at a value of 100. The tiny floor lets two zeros compare
// as equal, which a strict "less than zero" would refuse.
bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                       std::numeric_limits<float>::denorm_min() * 8);
}

void SetAlpha(platform::ui::Image* image, float alpha) {
    if (!image) return;
    auto color = image->GetColor();
    color.a = alpha;
    image->SetColor(color);
}

}  // namespace

void GameTextScrollerItemUI::Describe(platform::scene::Schema<GameTextScrollerItemUI>& s) {
    s.Ref("m_speakerBox", &GameTextScrollerItemUI::m_speakerBox);
    s.Ref("m_speakerName", &GameTextScrollerItemUI::m_speakerName);
    s.Ref("m_context", &GameTextScrollerItemUI::m_context);
    s.Ref("m_textBg", &GameTextScrollerItemUI::m_textBg);
    s.Ref("m_speakerBg", &GameTextScrollerItemUI::m_speakerBg);
    // The colour entries as two parallel lists: keys and their plate pictures.
    s.Field("m_nameColorKeys", &GameTextScrollerItemUI::m_nameColorKeys);
    s.Asset("m_nameColorSprites", &GameTextScrollerItemUI::m_nameColorSprites);
    s.Field("UseTypeAnimation", &GameTextScrollerItemUI::UseTypeAnimation);
}

// The instance id keeps the names of different bubbles apart: id 42 gives "newAnimation42". Start
// and stop both build the name here, so they agree.
std::string GameTextScrollerItemUI::TweenName(const char* base) const {
    return std::string(base) + std::to_string(GetGameObject().InstanceId());
}

void GameTextScrollerItemUI::StopTween(const char* base) { Tweens().Stop(GetGameObject(), TweenName(base)); }

void GameTextScrollerItemUI::Initialize(UIData args, UICompleteCallback callback) {
    TRUIGameComponent::Initialize(std::move(args), std::move(callback));
    m_canvasGroup = GetComponent<platform::ui::CanvasGroup>();
    if (!m_canvasGroup) m_canvasGroup = GetGameObject().AddComponent<platform::ui::CanvasGroup>();
    // Taken before an animation shrinks the bubble; read later, it could be zero and the bubble
    // would never grow back.
    m_baseScale = GetTransform().LocalScale();
    // The lists may differ in length: keys A and B with a single picture give A that picture and B
    // null. Pictures beyond the last key are ignored.
    for (std::size_t i = 0; i < m_nameColorKeys.size(); ++i)
        m_nameColorImages.push_back(
            {m_nameColorKeys[i], i < m_nameColorSprites.size() ? m_nameColorSprites[i] : nullptr});
    // With the keys gone, a repeated Initialize adds no duplicate entries.
    m_nameColorKeys.clear();
}

void GameTextScrollerItemUI::OnDestroy() {
    // The tweens belong to the engine, which may already be gone when objects are destroyed at
    // shutdown.
    if (!platform::boot::Engine::HasCurrent()) return;
    StopTween(NewAnimationName);
    StopTween(LogAnimationName);
}

void GameTextScrollerItemUI::SetSpeakerName(const std::string& name) {
    if (!m_speakerName || !m_speakerBox) return;
    if (name.empty()) {
        m_speakerBox->GetGameObject().SetActive(false);
        return;
    }
    std::string shown = name;
    const std::size_t length = platform::Text::Utf16Length(name);
    // Pads short names with spaces, so a name two UTF-16 units short gets two. The test also
    // guards the subtraction, which is unsigned and would wrap round for a longer name.
    if (length < static_cast<std::size_t>(NamePadLength)) shown.append(NamePadLength - length, ' ');
    m_speakerBox->GetGameObject().SetActive(true);
    m_speakerName->SetContent(shown);
}

void GameTextScrollerItemUI::ChangeSpeakerBg(const std::string& colorKey) {
    if (!m_speakerBg) return;
    // An unknown key leaves the plate as it was, while a known key without a picture sets a null
    // sprite.
    for (const auto& entry : m_nameColorImages)
        if (entry.name == colorKey) {
            m_speakerBg->SetSprite(entry.sprite);
            return;
        }
}

void GameTextScrollerItemUI::ChangePotision(DialogPosition position) {
    if (!m_textBg) return;
    auto* rect = m_textBg->GetTransform().AsRect();
    if (!rect) return;
    const float x = position == DialogPosition::Left    ? -30.0f
                    : position == DialogPosition::Right ? 30.0f
                                                        : 0.0f;
    // Only the text plate shifts sideways within the bubble; its height is kept, as is the
    // bubble's own position, which the log animation moves.
    rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
}

void GameTextScrollerItemUI::SetContext(const std::string& text, bool typing, float secondsPerChar) {
    // Both switches must be on for typing; otherwise the text appears whole at once.
    if (UseTypeAnimation && typing) {
        m_typewriter.Clear();
        m_typewriter.SetText(text);
        m_typeSpeed = secondsPerChar;
        StartTypeAnimation(secondsPerChar);
        return;
    }
    // Ends typing still in progress, or the next Update would overwrite this text with the old
    // one.
    if (UseTypeAnimation) m_typeWriting = false;
    if (m_context) m_context->SetContent(text);
}

void GameTextScrollerItemUI::StartTypeAnimation(float secondsPerChar) {
    m_typeWriting = true;
    m_typeLength = m_typewriter.VisibleLength();
    // Ten visible letters at 0.05 s each take 0.5 s. An empty text gives 0, which Update treats as
    // already finished.
    m_typeDuration = static_cast<float>(m_typeLength) * secondsPerChar;
    m_typeElapsed = 0;
    m_typeStep = 0;
    if (m_context) m_context->SetContent(m_typewriter.GetVisibleText(0));
}

// The typing steps run in the bubble's own frame step, so they hold while the log is hidden
// (as it is while the runner is paused).
void GameTextScrollerItemUI::Update() {
    if (!m_typeWriting) return;
    m_typeElapsed += platform::loop::Time::DeltaTime();
    // A duration of zero counts as complete, which also avoids dividing by it.
    const float t = m_typeDuration > 0 ? std::min(m_typeElapsed / m_typeDuration, 1.0f) : 1.0f;
    // With 10 letters over 0.5 s, 0.12 s elapsed gives t = 0.24 and step 2. Rounding reaches 10 at
    // about 0.475 s, so the last letter appears slightly before the full time.
    const int step = static_cast<int>(std::lround(static_cast<float>(m_typeLength) * t));
    // The second condition forces the final call even when the step has not changed, as with an
    // empty text that stays at step 0.
    if (step != m_typeStep || t >= 1.0f) {
        m_typeStep = step;
        OnTypeLetter(step);
    }
    // OnTypeLetter may have ended the typing just above, so the flag is tested again to avoid
    // ending it twice.
    if (t >= 1.0f && m_typeWriting) OnTypeLetterEnd();
}

void GameTextScrollerItemUI::OnTypeLetter(int step) {
    // A step that reaches the full length ends the typing instead of showing a partial text.
    if (m_typewriter.VisibleLength() < 1 || m_typewriter.VisibleLength() <= step) {
        OnTypeLetterEnd();
        return;
    }
    if (m_context) m_context->SetContent(m_typewriter.GetVisibleText(step));
}

void GameTextScrollerItemUI::OnTypeLetterEnd() {
    if (m_context) m_context->SetContent(m_typewriter.GetVisibleText());
    m_typeWriting = false;
}

void GameTextScrollerItemUI::RestartAnimation() {
    // Replays the text and speed of the last typed SetContext; a text set without typing is not
    // stored for this.
    if (UseTypeAnimation) StartTypeAnimation(m_typeSpeed);
}

void GameTextScrollerItemUI::CompleteTypeAnimation() { OnTypeLetterEnd(); }

void GameTextScrollerItemUI::StartNewAnimation(float seconds) {
    if (m_newAnimation) return;
    m_newAnimation = true;
    platform::Ref<GameTextScrollerItemUI> self(this);
    // Starts from a point in x and y; z keeps its base value throughout.
    GetTransform().SetLocalScale({0, 0, m_baseScale.z});
    Tweens()
        .ScaleTo(GetGameObject(), m_baseScale, seconds)
        .SetName(TweenName(NewAnimationName))
        .OnComplete([self] {
            if (self) self->CompleteNewAnimation();
        });
}

void GameTextScrollerItemUI::CompleteNewAnimation() {
    StopTween(NewAnimationName);
    // The scale is set only if the growth was running, so a call at another time cannot undo a
    // shrinking bubble.
    if (m_newAnimation) GetTransform().SetLocalScale(m_baseScale);
    m_newAnimation = false;
}

void GameTextScrollerItemUI::StartLogAnimation(float targetY, float seconds) {
    // While a move is running a new target is ignored, so a caller wanting another one must
    // complete the current move first.
    if (m_logAnimation) return;
    m_logAnimation = true;
    m_logTargetY = targetY;
    platform::Ref<GameTextScrollerItemUI> self(this);
    Tweens()
        .Value(GetGameObject(), AnchoredY(), targetY, seconds)
        .SetName(TweenName(LogAnimationName))
        .OnUpdate([self](float y) {
            if (self) self->OnLogAnimation(y);
        })
        .OnComplete([self] {
            if (self) self->CompleteLogAnimation();
        });
}

void GameTextScrollerItemUI::OnLogAnimation(float y) {
    SetAnchoredY(y);
    // Ends the move as soon as the value is practically at the target, without waiting for the
    // tween's own completion.
    if (Approximately(y, m_logTargetY)) CompleteLogAnimation();
}

void GameTextScrollerItemUI::CompleteLogAnimation() {
    StopTween(LogAnimationName);
    // Snaps to the exact target, so cutting the move short leaves the bubble where it would have
    // ended.
    SetAnchoredY(m_logTargetY);
    m_logAnimation = false;
}

void GameTextScrollerItemUI::StartRemoveAnimation(float seconds) {
    if (m_removeAnimation) return;
    m_removeAnimation = true;
    platform::Ref<GameTextScrollerItemUI> self(this);
    Tweens()
        .ScaleTo(GetGameObject(), {0, 0, m_baseScale.z}, seconds)
        .SetName(TweenName(RemoveAnimationName))
        .OnComplete([self] {
            if (self) self->CompleteRemoveAnimation();
        });
}

void GameTextScrollerItemUI::CompleteRemoveAnimation() {
    StopTween(RemoveAnimationName);
    m_removeAnimation = false;
    // The whole bubble object goes, not just this component, so callers must drop it once removal
    // completes.
    platform::scene::Destroy(GetGameObject());
}

void GameTextScrollerItemUI::SetGroupAlpha(float alpha) {
    // Before Initialize there may be no canvas group; the value is then dropped and GroupAlpha
    // answers 1.
    if (m_canvasGroup) m_canvasGroup->SetAlpha(std::clamp(alpha, 0.0f, 1.0f));
}

float GameTextScrollerItemUI::GroupAlpha() const { return m_canvasGroup ? m_canvasGroup->Alpha() : 1.0f; }

// Fades only the two background plates and leaves the texts alone, independently of the canvas
// group's alpha.
void GameTextScrollerItemUI::SetDialogBoxAlpha(float alpha) {
    m_dialogBoxAlpha = std::clamp(alpha, 0.0f, 1.0f);
    SetAlpha(m_textBg.Get(), m_dialogBoxAlpha);
    SetAlpha(m_speakerBg.Get(), m_dialogBoxAlpha);
}

std::string GameTextScrollerItemUI::GetSpeakerName() const {
    return m_speakerName ? m_speakerName->Content() : "";
}
std::string GameTextScrollerItemUI::GetContext() const { return m_context ? m_context->Content() : ""; }

// Without a rect transform the height is 0, so such a bubble takes no room in a layout built on
// it.
float GameTextScrollerItemUI::Height() const {
    const auto* rect = GetTransform().AsRect();
    return rect ? rect->Size().y : 0.0f;
}

float GameTextScrollerItemUI::AnchoredY() const {
    const auto* rect = GetTransform().AsRect();
    return rect ? rect->AnchoredPosition().y : 0.0f;
}

void GameTextScrollerItemUI::SetAnchoredY(float y) {
    if (auto* rect = GetTransform().AsRect()) rect->SetAnchoredPosition({rect->AnchoredPosition().x, y});
}

}  // namespace game

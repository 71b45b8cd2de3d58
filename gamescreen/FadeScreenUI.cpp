/*
 * Covers or reveals the screen by tweening the alpha of one full-size image. Fades and flashes all
 * end in Run, which settles the fade in progress and then starts a single named tween on this
 * component's object. m_onReplaced holds what is still owed if that tween is replaced and is
 * emptied when it completes, so a fade's callback runs on one of the two occasions, not both.
 */
#include "gamescreen/FadeScreenUI.h"

#include <memory>
#include <utility>

#include "platform/boot/Engine.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeInfo.h"
#include "platform/tween/Tweens.h"

namespace game {

using platform::render::Color;
using platform::routine::Routine;
using platform::routine::Wait;

namespace {

glm::vec3 Rgb(FadeScreenUI::FadeColor color) {
    return color == FadeScreenUI::FadeColor::BLACK ? glm::vec3(0.0f) : glm::vec3(1.0f);
}

// Anchors at opposite corners with no size delta make the rect follow its parent's size. The cast
// is unchecked, so the object must have a RectTransform.
void Stretch(platform::scene::GameObject& o) {
    auto& rect = static_cast<platform::scene::RectTransform&>(o.GetTransform());
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
}

Routine FadeTaskRoutine(platform::Ref<FadeScreenUI> self, FadeScreenUI::FadeDirection direction,
                        float seconds, FadeScreenUI::FadeColor color) {
    // The screen may be gone before the body first runs. The flag is shared because the tween's
    // callback can outlive this routine, and the loop also watches `self`, since a destroyed
    // screen never sets the flag.
    if (!self) co_return;
    auto finished = std::make_shared<bool>(false);
    self->Fade(
        direction, seconds, [finished] { *finished = true; }, color);
    while (!*finished && self) co_yield Wait::NextFrame();
}

}  // namespace

void FadeScreenUI::Describe(platform::scene::Schema<FadeScreenUI>& s) {
    s.Ref("fimage", &FadeScreenUI::fimage);
}

FadeScreenUI& FadeScreenUI::Create(platform::scene::GameObject& parent) {
    // The component sits on the outer object and the picture on a child, so hiding the child
    // leaves the object that owns the tween active.
    auto& o = platform::scene::GameObject::Create("FadeScreen", true, &parent.GetTransform());
    Stretch(o);
    auto& image = platform::scene::GameObject::Create("FadeImage", true, &o.GetTransform());
    Stretch(image);
    auto& self = o.AddComponent<FadeScreenUI>();
    self.fimage = image.AddComponent<platform::ui::Image>();
    self.fimage->SetRaycastTarget(false);
    self.fimage->SetColor(Color::Clear());
    self.Init();
    return self;
}

void FadeScreenUI::Init() {
    TRUIGameWindow::Init();
    ShowImage(false);
}

void FadeScreenUI::OnDestroy() {
    // The engine may already be gone when the screen is destroyed, hence the test.
    if (platform::boot::Engine::HasCurrent())
        platform::boot::Engine::Current().GetTweens().Stop(GetGameObject(), TweenName);
}

void FadeScreenUI::ShowImage(bool shown) {
    if (fimage) fimage->GetGameObject().SetActive(shown);
}

void FadeScreenUI::SetAlpha(float alpha) {
    if (!fimage) return;
    Color c = fimage->GetColor();
    c.a = alpha;
    fimage->SetColor(c);
}

float FadeScreenUI::Coverage() const {
    // A hidden image counts as 0 whatever alpha its colour still holds.
    return fimage && fimage->GetGameObject().ActiveSelf() ? fimage->GetColor().a : 0.0f;
}

bool FadeScreenUI::IsFading() const {
    return platform::boot::Engine::HasCurrent() &&
           platform::boot::Engine::Current().GetTweens().IsRunning(GetGameObject(), TweenName);
}

Color FadeScreenUI::CoverColor() const { return fimage ? fimage->GetColor() : Color::Clear(); }

void FadeScreenUI::Fade(FadeDirection direction, float seconds, std::function<void()> onFinish,
                        FadeColor color) {
    Fade(direction, seconds, std::move(onFinish), Rgb(color));
}

void FadeScreenUI::Fade(FadeDirection direction, float seconds, std::function<void()> onFinish,
                        glm::vec3 rgb) {
    // The callback is copied so that it runs whether the fade completes or a newer one replaces
    // it.
    std::function<void()> onReplaced = onFinish;
    Run(direction, seconds, rgb, std::move(onFinish), std::move(onReplaced));
}

Routine FadeScreenUI::FadeTask(FadeDirection direction, float seconds, FadeColor color) {
    return FadeTaskRoutine(platform::Ref<FadeScreenUI>(this), direction, seconds, color);
}

void FadeScreenUI::Flash(glm::vec3 rgb, std::function<void()> onFinish) {
    platform::log::Log::Info("flash {} {} {}", rgb.r, rgb.g, rgb.b);
    platform::Ref<FadeScreenUI> self(this);
    // The callback sits in one shared slot that is emptied before the call, so it runs at most
    // once although several closures hold it.
    auto finish = std::make_shared<std::function<void()>>(std::move(onFinish));
    auto runFinish = [finish] {
        if (auto f = std::exchange(*finish, nullptr)) f();
    };
    // Replaced while covering, the flash ends there; its reveal is not started over the newer fade.
    Run(
        FadeDirection::OUT, FlashOutSeconds, rgb,
        [self, rgb, runFinish] {
            // The second half starts only when the cover is complete. It takes runFinish for both
            // its completion and its replacement.
            if (self) self->Fade(FadeDirection::IN, FlashInSeconds, runFinish, rgb);
        },
        runFinish);
}

void FadeScreenUI::Flash(std::function<void()> onFinish) { Flash(glm::vec3(1.0f), std::move(onFinish)); }

void FadeScreenUI::Run(FadeDirection direction, float seconds, glm::vec3 rgb, std::function<void()> then,
                       std::function<void()> onReplaced) {
    platform::tween::Tweens& tweens = platform::boot::Engine::Current().GetTweens();
    platform::Ref<FadeScreenUI> self(this);
    // The replaced fade's completion may start a fade of its own; that one is replaced in turn,
    // so the newest call wins. The bound guards against completions that restart each other.
    for (int i = 0; i < 16; ++i) {
        // Example: fade A is running and its callback starts B. The first pass stops A and runs
        // the callback, which leaves B pending; the second stops B and runs its callback; the
        // third finds nothing and leaves the loop.
        tweens.Stop(GetGameObject(), TweenName);
        auto replaced = std::exchange(m_onReplaced, nullptr);
        if (!replaced) break;
        replaced();
        // The callback may have destroyed this screen, so no member may be touched before this
        // test.
        if (!self) return;
    }
    tweens.Stop(GetGameObject(), TweenName);
    if (std::exchange(m_onReplaced, nullptr))
        platform::log::Log::Warning(
            "FadeScreenUI: fade completions keep starting fades; the last one is dropped");

    ShowImage(true);
    if (fimage) fimage->SetColor(Color(rgb.r, rgb.g, rgb.b, 0.0f));
    // IN runs the alpha from 1 to 0 and reveals the scene; OUT runs it from 0 to 1 and covers it.
    const float from = direction == FadeDirection::IN ? 1.0f : 0.0f;
    const float to = 1.0f - from;
    SetAlpha(from);
    m_onReplaced = std::move(onReplaced);
    tweens.Value(GetGameObject(), from, to, seconds)
        .SetName(TweenName)
        .SetEase(platform::tween::Ease::Linear)
        .OnUpdate([self](float alpha) {
            if (self) self->SetAlpha(alpha);
        })
        .OnComplete([self, direction, then = std::move(then)] {
            if (!self) return;
            // Cleared before `then` runs: a fade started from there would otherwise take this
            // finished one as replaced and run its callback again. Hiding the image first likewise
            // lets that new fade show it.
            self->m_onReplaced = nullptr;
            if (direction == FadeDirection::IN) self->ShowImage(false);
            if (then) then();
        });
    // A fade of no length completes inside this call, so its callback may run before Fade returns.
    if (seconds <= 0) tweens.Complete(GetGameObject(), TweenName);
}

}  // namespace game

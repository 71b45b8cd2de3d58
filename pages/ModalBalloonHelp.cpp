#include "pages/ModalBalloonHelp.h"

#include <string>

#include "base/SceneHelpers.h"
#include "pages/PageData.h"
#include "platform/boot/Engine.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "ui/BalloonHelp.h"

namespace game {

using platform::log::Log;
using platform::scene::Transform;

namespace {

constexpr const char* FadeName = "BalloonFade";

// The object or one of its ancestors is being destroyed.
bool Dying(const Transform& t) {
    for (const Transform* p = &t; p; p = p->Parent())
        if (p->GetGameObject().IsPendingDestroy()) return true;
    return false;
}

}  // namespace

std::int32_t ModalBalloonHelp::HelpTypeOf(const std::string& text) {
    if (text == HELPTYPE_PAUSESTOP) return BalloonHelp::TypePauseStop;
    if (text == HELPTYPE_PRESENT) return BalloonHelp::TypePresent;
    return 0;
}

const char* ModalBalloonHelp::TargetOf(std::int32_t helpType) {
    if (helpType == BalloonHelp::TypePauseStop) return TARGET_PAUSESTOP;
    if (helpType == BalloonHelp::TypePresent) return TARGET_PRESENT;
    return nullptr;
}

Transform* ModalBalloonHelp::FindTarget(const std::string& name) {
    // The screen below the modal is the rest of the tree the modal was loaded into (the modal
    // holds no object of a target's name).
    Transform* root = &GetTransform();
    while (root->Parent()) root = root->Parent();
    return SceneHelpers::Child(root, name, true);
}

void ModalBalloonHelp::Init() {
    TRUIModal::Init();
    Transform* bg = SceneHelpers::Child(&GetTransform(), NameBackground, true);
    m_fade = platform::Ref<platform::ui::CanvasGroup>(
        bg ? bg->GetGameObject().GetComponent<platform::ui::CanvasGroup>() : nullptr);
    if (m_fade) m_fade->SetAlpha(0);

    const std::string type = PageData::Get<std::string>(data, PARAM_HELPTYPE);
    m_helpType = HelpTypeOf(type);
    const char* targetName = TargetOf(m_helpType);
    Transform* target = targetName ? FindTarget(targetName) : nullptr;
    if (target)
        m_balloon =
            platform::Ref<BalloonHelp>(target->GetGameObject().GetComponentInChildren<BalloonHelp>(true));
    m_startDelay = PageData::Get<float>(data, PARAM_STARTDELAY, 0.0f);
    Log::Info("Balloon help {} opened, {} s delay", m_helpType, m_startDelay);

    if (m_helpType == 0 || !m_balloon) {
        if (m_helpType == 0)
            Log::Warning("Balloon help: unknown help type \"{}\"; closed", type);
        else
            Log::Warning("Balloon help {}: no balloon under \"{}\"{}; closed", m_helpType, targetName,
                         target ? "" : " (no such object)");
        // Closed on the first frame: the host is still pushing the modal while Init runs.
        m_closePending = true;
        return;
    }
    m_state = BalloonModalState::FadeIn;
    StartFade(0, 1, m_startDelay, &ModalBalloonHelp::OnFadedIn);
}

void ModalBalloonHelp::StartFade(float from, float to, float delay, void (ModalBalloonHelp::*done)()) {
    // The fade's end counts only while the modal is still in the state it began in.
    const BalloonModalState expected = m_state;
    // Without a "bg" group the modal shows nothing of its own; the same tween then only keeps
    // the delay, so the balloon still runs and the modal still closes after it.
    const float seconds = m_fade ? BgFadeSeconds : 0.0f;
    if (m_fade) m_fade->SetAlpha(from);
    platform::Ref<platform::ui::CanvasGroup> fading = m_fade;
    platform::Ref<ModalBalloonHelp> self(this);
    platform::tween::Tweens& tweens = platform::boot::Engine::Current().GetTweens();
    tweens.Stop(GetGameObject(), FadeName);  // one fade at a time
    tweens.Value(GetGameObject(), from, to, seconds)
        .SetName(FadeName)
        .SetDelay(delay)
        .OnUpdate([fading](float alpha) {
            if (fading) fading->SetAlpha(alpha);
        })
        .OnComplete([self, expected, done] {
            if (self && self->m_state == expected) ((*self.Get()).*done)();
        });
}

void ModalBalloonHelp::OnFadedIn() {
    BeginBalloon();
    m_state = BalloonModalState::Running;
}

void ModalBalloonHelp::OnFadedOut() { m_state = BalloonModalState::End; }

void ModalBalloonHelp::BeginBalloon() {
    BalloonHelp* balloon = m_balloon.Get();
    if (!balloon) return;
    balloon->Init();
    balloon->StartBalloon(m_helpType, 0);
    if (Transform* parent = balloon->GetTransform().Parent())
        if (auto* image = parent->GetGameObject().GetComponent<platform::ui::Image>())
            image->SetEnabled(true);
}

void ModalBalloonHelp::Update() {
    TRUIModal::Update();
    if (m_closePending) {
        m_closePending = false;
        Hide();
        return;
    }
    if (m_state == BalloonModalState::End) {
        m_state = BalloonModalState::None;
        Hide();
        return;
    }
    if (m_state != BalloonModalState::Running) return;
    BalloonHelp* balloon = m_balloon.Get();
    // A balloon that went away has ended. One whose screen is hidden cannot count its time
    // down; past the grace it is ended here, so that the modal, which holds the taps of the
    // screen below, cannot stay for ever.
    if (balloon && balloon->GetState() != BalloonState::None) {
        if (balloon->GetGameObject().ActiveInHierarchy()) return;
        m_hiddenSeconds += platform::loop::Time::DeltaTime();
        if (m_hiddenSeconds < HiddenGraceSeconds) return;
        Log::Warning("Balloon help {}: the balloon's screen stayed hidden; ended", m_helpType);
        balloon->EndBallon();
    }
    if (m_fade) {
        m_state = BalloonModalState::FadeOut;
        StartFade(1, 0, 0, &ModalBalloonHelp::OnFadedOut);
    } else {
        m_state = BalloonModalState::End;
    }
}

void ModalBalloonHelp::KillBallon() {
    if (m_state == BalloonModalState::None) return;
    m_state = BalloonModalState::None;
    Hide();
}

void ModalBalloonHelp::OnDisable() {
    // Going away with its tree: nothing to hide, and the host may be going too.
    if (Dying(GetTransform())) {
        m_state = BalloonModalState::None;
        return;
    }
    KillBallon();
}

void ModalBalloonHelp::EndBallon() {
    if (BalloonHelp* balloon = m_balloon.Get()) balloon->EndBallon();
}

void ModalBalloonHelp::HideBallon() {
    if (BalloonHelp* balloon = m_balloon.Get()) balloon->HideBallon();
}

void ModalBalloonHelp::OnOpen() {
    TRUIModal::OnOpen();
    SetRefResolutionNewForModal();
}

void ModalBalloonHelp::Resume() {
    TRUIModal::Resume();
    SetRefResolutionNewForModal();
}

}  // namespace game

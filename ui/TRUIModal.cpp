/*
 * Carries a modal from opening to destruction. Open and Hide do their last step at once without an
 * effect, or hand it to EffectApply as the tween's completion. Both ways of hiding end in OnFinal,
 * where m_finalized lets the closing work run once, while m_closing turns away a second Hide
 * during the effect.
 */
#include "ui/TRUIModal.h"

#include "platform/boot/Engine.h"
#include "platform/scene/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/IModalHost.h"

namespace game {

void TRUIModal::Describe(platform::scene::Schema<TRUIModal>& s) {
    s.Field("HideOtherModals", &TRUIModal::HideOtherModals);
    s.Field("effectType", &TRUIModal::effectType);
}

void TRUIModal::Initialize(UIData d, UICompleteCallback callback) {
    TRUIBase::Initialize(std::move(d), std::move(callback));
    // Must be taken before a bounce changes the local scale; OnFinal puts this value back.
    baseScale = GetTransform().LocalScale();
}

void TRUIModal::Open() {
    m_closing = false;
    GetGameObject().SetActive(true);
    if (effectType == ModalEffectType::NONE) {
        OnOpen();
        return;
    }
    // The tween can end after the modal is gone, so the completion holds a Ref and tests it
    // instead of using this.
    platform::Ref<TRUIModal> self(this);
    EffectApply(true, [self] {
        if (self) self->OnOpen();
    });
}

void TRUIModal::Hide() {
    if (m_closing || m_finalized) return;
    m_closing = true;
    if (effectType == ModalEffectType::NONE) {
        OnFinal();
        return;
    }
    platform::Ref<TRUIModal> self(this);
    EffectApply(false, [self] {
        if (!self) return;
        self->GetGameObject().SetActive(false);
        self->OnFinal();
    });
}

void TRUIModal::OnFinal() {
    if (m_finalized) return;
    // Set before the calls below, so that a host or callback that closes this modal again returns
    // at the guard.
    m_finalized = true;
    m_closing = true;
    GetTransform().SetLocalScale(baseScale);
    // The host is told before the base's closing step, and Destroy comes last because both still
    // work with this modal.
    if (IModalHost* host = PushedBy<IModalHost>()) host->OnModalClosed(Order());
    TRUIBase::OnFinal();
    platform::scene::Destroy(GetGameObject());
}

void TRUIModal::EffectApply(bool open, std::function<void()> onDone) {
    auto* group = GetComponent<platform::ui::CanvasGroup>();
    if (!group) group = &GetGameObject().AddComponent<platform::ui::CanvasGroup>();
    // Applied for hiding as well as opening, so the modal goes on blocking raycasts while its hide
    // effect plays.
    group->SetInteractable(true);
    group->SetBlocksRaycasts(true);
    group->SetIgnoreParentGroups(false);
    platform::tween::Tweens& tweens = platform::boot::Engine::Current().GetTweens();
    if (effectType == ModalEffectType::FADE) {
        platform::Ref<platform::ui::CanvasGroup> fading(group);
        tweens.Value(GetGameObject(), open ? 0.0f : 1.0f, open ? 1.0f : 0.0f, FadeSeconds)
            .SetName("")
            .OnUpdate([fading](float alpha) {
                if (fading) fading->SetAlpha(alpha);
            })
            .OnComplete(std::move(onDone));
        return;
    }
    group->SetAlpha(1);
    // Opening grows from effectScale, zero by default, and hiding shrinks to it. easeOutBack
    // passes its end value before settling, so an opening modal swells a little beyond full size.
    auto& tween = open ? tweens.ScaleFrom(GetGameObject(), effectScale, BounceSeconds)
                       : tweens.ScaleTo(GetGameObject(), effectScale, BounceSeconds);
    tween.SetEase(platform::tween::Ease::FromName("easeOutBack"))
        .SetName(open ? "modalEffectOpen" : "modalEffectHide");
    if (onDone) tween.OnComplete(std::move(onDone));
}

}  // namespace game

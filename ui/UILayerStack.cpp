/*
 * Keeps a stack of modals and switches camera effects, canvas groups and canvas scalers for the
 * manager that owns it. Opening a modal hides the ones below, records the new one and only then
 * initialises it; after a close, the manager removes the entry and passes the new top to
 * BringBack. The state held here is the modal stack, the announces and the backdrop type. Lookups
 * by layer are static and give up quietly on a null layer or one without a canvas group.
 */
#include "ui/UILayerStack.h"

#include <vector>

#include "data/DeviceInfoUtil.h"
#include "platform/render/Blur.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "ui/CanvasGroupFade.h"
#include "ui/ModalFacade.h"
#include "ui/TRUIManager.h"
#include "ui/TRUIModal.h"

namespace game {

using platform::scene::Transform;

// Modals

bool UILayerStack::OthersStayVisible() {
    return ModalFacade::overrideBackHidingModals == BackHidingOverride::FALSE;
}

void UILayerStack::SetHideOthers(TRUIBase& modal, bool hideOthers) {
    if (auto* asModal = dynamic_cast<TRUIModal*>(&modal)) asModal->HideOtherModals = hideOthers;
}

void UILayerStack::PushModal(platform::scene::Component& manager, TRUIBase& modal, UIData data,
                             UICompleteCallback callback) {
    const auto* asModal = dynamic_cast<const TRUIModal*>(&modal);
    // Runs before the push, so the new modal is not yet among the entries and is not switched off
    // with the rest. The hidden ones keep their entries, and BringBack can activate them again.
    if (asModal && asModal->HideOtherModals && !OthersStayVisible())
        for (const auto& [order, e] : m_modals.Entries())
            if (e.ui) e.ui->GetGameObject().SetActive(false);
    // The data and callback go in unmoved, as InitialiseUI still needs them. The entry and the
    // manager are in place before the modal opens, so one that closes itself while opening can
    // already be found by its order.
    m_modals.Push(modal, data, callback);
    modal.SetPushedBy(&manager);
    TRUIManager::InitialiseUI(modal, std::move(data), std::move(callback));
}

TRUIBase* UILayerStack::BringBack(TRUIBase& top) {
    // Resume can destroy the object, so the result is read back through a Ref and not through
    // `top`, which might dangle by then.
    const platform::Ref<TRUIBase> next(&top);
    top.GetGameObject().SetActive(true);
    top.Resume();
    return next.Get();
}

void UILayerStack::HideActiveModalsImmediately() {
    // Hiding runs callbacks that may push or remove entries, which would upset a walk over the
    // live stack. The Ref is tested again in the loop because an earlier callback may have
    // destroyed a later modal.
    std::vector<platform::Ref<TRUIBase>> snapshot;
    for (const auto& [order, e] : m_modals.Entries()) snapshot.push_back(e.ui);
    for (const auto& modal : snapshot)
        if (modal && modal->GetGameObject().ActiveSelf()) modal->HideImmediately();
}

void UILayerStack::SwitchBackdrop(platform::render::Camera* camera, UIOverlayType type) {
    auto* blur = camera ? camera->GetComponent<platform::render::Blur>() : nullptr;
    auto* overlay = camera ? camera->GetComponent<platform::render::ScreenOverlay>() : nullptr;
    m_backdrop = type;
    // Both effects are needed: with only one on the camera, neither is changed. GRAY_BLUR turns
    // both on, GRAY the overlay alone, BLUR the blur alone.
    if (!blur || !overlay) return;
    const bool blurOn = type == UIOverlayType::BLUR || type == UIOverlayType::GRAY_BLUR;
    const bool grayOn = type == UIOverlayType::GRAY || type == UIOverlayType::GRAY_BLUR;
    blur->SetEnabled(blurOn);
    overlay->SetEnabled(grayOn);
    if (grayOn) overlay->BlendMode = platform::render::ScreenOverlay::OverlayBlendMode::Multiply;
}

// Canvas groups

platform::ui::CanvasGroup* UILayerStack::GroupOf(Transform* layer) {
    return layer ? layer->GetGameObject().GetComponent<platform::ui::CanvasGroup>() : nullptr;
}

void UILayerStack::SetBlocksRaycasts(Transform* layer, bool on) {
    if (auto* group = GroupOf(layer)) group->SetBlocksRaycasts(on);
}

bool UILayerStack::BlocksRaycasts(Transform* layer) {
    auto* group = GroupOf(layer);
    return group && group->BlocksRaycasts();
}

void UILayerStack::ShowLayer(Transform* layer, bool on) {
    auto* group = GroupOf(layer);
    if (!group) return;
    group->SetAlpha(on ? 1.0f : 0.0f);
    group->SetInteractable(on);
}

platform::ui::CanvasGroup* UILayerStack::FadeTarget(Transform* canvas, bool show) {
    auto* group = GroupOf(canvas);
    // A half-faded group, say at alpha 0.4, is a target in both directions; at 1 it is one only
    // for hiding, at 0 only for showing.
    if (!group || (show && group->Alpha() >= 1.0f) || (!show && group->Alpha() <= 0.0f)) return nullptr;
    return group;
}

void UILayerStack::Fade(platform::scene::GameObject& owner, platform::ui::CanvasGroup& group, bool show,
                        float seconds, std::string tweenName, std::function<void()> onComplete) {
    FadeCanvasGroup(owner, group, show ? 0.0f : 1.0f, show ? 1.0f : 0.0f, seconds, std::move(tweenName),
                    std::move(onComplete));
}

void UILayerStack::SetAlpha(Transform* canvas, bool visible) {
    if (auto* group = GroupOf(canvas)) group->SetAlpha(visible ? 1.0f : 0.0f);
}

// Canvas scalers

void UILayerStack::SetCanvasScaler(Transform* target, glm::vec2 resolution, float match) {
    auto* scaler = target ? target->GetGameObject().GetComponent<platform::ui::CanvasScaler>() : nullptr;
    if (!scaler) return;
    scaler->SetReferenceResolution(resolution);
    scaler->SetMatchWidthOrHeight(match);
}

void UILayerStack::ResetOffsets(Transform* target) {
    if (platform::scene::RectTransform* rect = target ? target->AsRect() : nullptr) {
        // Zero offsets put the rectangle's corners on its anchors; a transform that is not a
        // rectangle is left alone.
        rect->SetOffsetMin({0, 0});
        rect->SetOffsetMax({0, 0});
    }
}

void UILayerStack::FitScalers(platform::scene::GameObject& root, glm::vec2 resolution, float match) {
    for (auto* scaler : root.GetComponentsInChildren<platform::ui::CanvasScaler>(true)) {
        scaler->SetReferenceResolution(resolution);
        scaler->SetMatchWidthOrHeight(match);
    }
}

void UILayerStack::UseReferenceLayout(Transform* scaled, std::initializer_list<Transform*> layers) {
    SetCanvasScaler(scaled, DeviceInfoUtil::REFERENCE_RESOLUTION,
                    DeviceInfoUtil::GetCanvasMatchRatioDefault());
    for (Transform* layer : layers) ResetOffsets(layer);
}

void UILayerStack::UseConfiguredLayout(Transform* scaled, glm::vec2 resolution, float match,
                                       std::initializer_list<Transform*> layers) {
    SetCanvasScaler(scaled, resolution, match);
    for (Transform* layer : layers) DeviceInfoUtil::ApplySafeArea(layer);
}

}  // namespace game

// UILayerStack: what the out-game UIManager and the in-game GameUIManager keep alike over their
// canvases: the modal stack with its orders and its hide-others rule, the announce queue, the
// backdrop on the UI camera, the canvas groups' fade and touch switches and the canvas
// scalers' two layouts. Each manager composes one and passes in its own layers; what differs
// between them (which layers, what a closing modal brings back, the configured layout) stays
// in the manager.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "ui/AnnounceController.h"
#include "ui/TRUIBase.h"
#include "ui/UIOrderStack.h"

namespace platform::ui {
class CanvasGroup;
}  // namespace platform::ui

namespace game {

class UILayerStack {
public:
    UIOrderStack& Modals() { return m_modals; }
    const UIOrderStack& Modals() const { return m_modals; }
    AnnounceController& Announces() { return m_announces; }
    const AnnounceController& Announces() const { return m_announces; }

    // Modals.

    // While the façade's switch is set (the asset shop is open) a modal hides no other and
    // closing all modals does nothing.
    static bool OthersStayVisible();
    static void SetHideOthers(TRUIBase& modal, bool hideOthers);
    // Puts the modal on top with the next order, hiding the ones below (without effects or
    // callbacks) when it asks to and the others do not stay visible; remembers `manager` as
    // the one it reports its close to, and opens it.
    void PushModal(platform::scene::Component& manager, TRUIBase& modal, UIData data,
                   UICompleteCallback callback);
    // The new top after a close: activated and resumed. Itself, or null when resuming
    // destroyed it.
    static TRUIBase* BringBack(TRUIBase& top);
    // Closes the active modals at once with their callbacks, from a snapshot of the stack.
    void HideActiveModalsImmediately();
    // Empties the stack without closing anything.
    void ForgetModals() { m_modals = UIOrderStack(); }

    // The backdrop: blur and a multiplied grey overlay on the UI camera as the type asks. The
    // type is kept even when the camera lacks the effects.
    void SwitchBackdrop(platform::render::Camera* camera, UIOverlayType type);
    UIOverlayType Backdrop() const { return m_backdrop; }

    // Canvas groups.

    static platform::ui::CanvasGroup* GroupOf(platform::scene::Transform* layer);
    static void SetBlocksRaycasts(platform::scene::Transform* layer, bool on);
    static bool BlocksRaycasts(platform::scene::Transform* layer);
    // Alpha 1 and interactable, or alpha 0 and not.
    static void ShowLayer(platform::scene::Transform* layer, bool on);
    // The canvas group to fade towards `show`: null without one, or when it is there already.
    static platform::ui::CanvasGroup* FadeTarget(platform::scene::Transform* canvas, bool show);
    // Fades the group from the far end to `show` over the seconds; the callback runs at the end.
    static void Fade(platform::scene::GameObject& owner, platform::ui::CanvasGroup& group, bool show,
                     float seconds, std::string tweenName, std::function<void()> onComplete);
    static void SetAlpha(platform::scene::Transform* canvas, bool visible);

    // Canvas scalers.

    static void SetCanvasScaler(platform::scene::Transform* target, glm::vec2 resolution, float match);
    static void ResetOffsets(platform::scene::Transform* target);
    // Every scaler under the root, inactive ones included.
    static void FitScalers(platform::scene::GameObject& root, glm::vec2 resolution, float match);
    // The fixed reference layout on the scaled canvas; the layers' offsets are cleared.
    static void UseReferenceLayout(platform::scene::Transform* scaled,
                                   std::initializer_list<platform::scene::Transform*> layers);
    // The configured layout on the scaled canvas; the layers keep inside the safe area.
    static void UseConfiguredLayout(platform::scene::Transform* scaled, glm::vec2 resolution, float match,
                                    std::initializer_list<platform::scene::Transform*> layers);

private:
    UIOrderStack m_modals;
    AnnounceController m_announces;
    UIOverlayType m_backdrop = UIOverlayType::NONE;
};

}  // namespace game

// ModalWebView: the user survey in the platform's web view (Services::WebView()), with back,
// forward and reload buttons. The first-run description page opens it. The page sits over the
// template's web-view area and follows it while the dialog animates; the dialog closes through
// its dialog item's animation, also when the page itself asks to close.
#pragma once

#include <cstdint>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/scene/Transform.h"
#include "platform/services/IWebView.h"
#include "platform/ui/Button.h"
#include "ui/DialogItem.h"
#include "ui/TRUIModal.h"

namespace game {

class ModalWebView : public TRUIModal {
    PF_COMPONENT(ModalWebView, TRUIModal)
public:
    static void Describe(platform::scene::Schema<ModalWebView>& s);

    // Set in the template.
    platform::Ref<platform::scene::Transform> m_Upper;  // the upper bar; laid out by the template
    platform::Ref<platform::ui::Button> m_BackButton;
    platform::Ref<platform::ui::Button> m_NextButton;
    platform::Ref<platform::ui::Button> m_ReloadButton;
    platform::Ref<platform::ui::Button> m_CloseButton;
    // The area the page covers; without it there is no web view and nothing is loaded.
    platform::Ref<platform::scene::Transform> m_WebView;
    platform::Ref<platform::anim::Animator> m_Animator;
    platform::Ref<DialogItem> m_DialogItem;
    platform::Ref<platform::scene::Transform> m_panel_safe;
    platform::Ref<platform::scene::Transform> m_panel_nosafe;

    // The survey address followed by the user's id in decimal; empty when the build has no
    // survey address.
    static std::string SurveyAddress(std::int32_t userId);
    // The height of the panel beyond the safe area: its local y less the safe panel's and the
    // safe panel's parent's local y, plus the safe panel's height.
    static float NoSafePanelHeight(float noSafeY, float safeY, float safeParentY, float safeHeight);

    void Awake() override;
    // Loads the survey page and lets the page's close request close the dialog.
    void OnOpen() override;
    // Sets the outer panel's height from the laid-out panels.
    void ExecuteAfterOneFrame() override;
    // Back and next follow the page's history; the page follows the layout while the dialog
    // animates.
    void Update() override;
    // The page leaves the screen with the dialog.
    void OnFinal() override;
    void OnDestroy() override;

    void OnClickBack();
    void OnClickNext();
    void OnClickReload();
    // The dialog item's animated close.
    void OnClickClose();

    // The screen rect of the web-view area; zero without it.
    platform::services::WebViewFrame Frame() const;

private:
    void CloseView();
    bool m_viewShown = false;
};

}  // namespace game

/*
 * OnOpen builds the survey address, places the platform web view over the template's area and
 * loads the page. From then on m_viewShown tells whether this dialog may drive the view: Update,
 * the navigation buttons and CloseView do nothing while it is false. Closing by button starts with
 * the dialog item, and the view stays up until OnFinal or OnDestroy takes it down through
 * CloseView.
 */
#include "ui/ModalWebView.h"

#include <algorithm>

#include "data/MVPConfigAsset.h"
#include "data/UserDataManager.h"
#include "platform/log/Log.h"
#include "platform/services/Services.h"
#include "platform/ui/Canvas.h"

namespace game {

using platform::log::Log;
using platform::services::Services;
using platform::services::WebViewFrame;

void ModalWebView::Describe(platform::scene::Schema<ModalWebView>& s) {
    s.Ref("m_Upper", &ModalWebView::m_Upper);
    s.Ref("m_BackButton", &ModalWebView::m_BackButton);
    s.Ref("m_NextButton", &ModalWebView::m_NextButton);
    s.Ref("m_ReloadButton", &ModalWebView::m_ReloadButton);
    s.Ref("m_CloseButton", &ModalWebView::m_CloseButton);
    s.Ref("m_WebView", &ModalWebView::m_WebView);
    s.Ref("m_Animator", &ModalWebView::m_Animator);
    s.Ref("m_DialogItem", &ModalWebView::m_DialogItem);
    s.Ref("m_panel_safe", &ModalWebView::m_panel_safe);
    s.Ref("m_panel_nosafe", &ModalWebView::m_panel_nosafe);
    s.Method("OnClickBack", &ModalWebView::OnClickBack);
    s.Method("OnClickNext", &ModalWebView::OnClickNext);
    s.Method("OnClickReload", &ModalWebView::OnClickReload);
    s.Method("OnClickClose", &ModalWebView::OnClickClose);
}

// The id is appended with no separator, so the configured address must already end where the id
// belongs; user 42 adds just "42".
std::string ModalWebView::SurveyAddress(std::int32_t userId) {
    if (!MVPConfigAsset::current || MVPConfigAsset::current->QuestantURL.empty()) return {};
    return MVPConfigAsset::current->QuestantURL + std::to_string(userId);
}

// For example, a local y of 500, a safe panel at 0 under a parent at -20 and a safe height of 900
// give 500 - 0 + 20 + 900 = 1420.
float ModalWebView::NoSafePanelHeight(float noSafeY, float safeY, float safeParentY, float safeHeight) {
    return noSafeY - safeY - safeParentY + safeHeight;
}

void ModalWebView::Awake() {
    TRUIModal::Awake();
    GenericBtnsMap();  // "BtnOnClickBack", "BtnOnClickNext", "BtnOnClickReload", "BtnOnClickClose"
}

void ModalWebView::OnOpen() {
    TRUIModal::OnOpen();
    SetRefResolutionNewForModal();
    if (!m_WebView) {
        Log::Error("ModalWebView: the template has no web-view area; the survey is not shown");
        return;
    }
    UserDataManager* user = UserDataManager::Instance();
    // The 0 only fills the argument when there is no user data; the check below then returns
    // before anything is loaded.
    const std::string url = SurveyAddress(user ? user->UserStatus().UserId : 0);
    if (!user || url.empty()) {
        Log::Error("ModalWebView: {}; the survey is not shown",
                   !user ? "no user data" : "the build configuration has no survey address");
        return;
    }
    platform::services::IWebView& view = Services::WebView();
    platform::Ref<ModalWebView> self(this);
    // The callback can outlive the dialog, so it tests its reference first and simply lets the
    // page close when the dialog is gone.
    view.SetShouldClose([self] {
        if (!self) return true;
        self->OnClickClose();
        // The page closes itself once this answers yes: from here on the dialog neither drives
        // it nor closes it again.
        self->m_viewShown = false;
        return true;
    });
    // The frame is set before loading, so the page does not start out at an older position.
    view.UpdateFrame(Frame());
    view.Load(url);
    // Set last, so the early returns above leave the flag false and the buttons and CloseView do
    // not touch the view.
    m_viewShown = true;
}

void ModalWebView::ExecuteAfterOneFrame() {
    TRUIModal::ExecuteAfterOneFrame();
    platform::scene::RectTransform* noSafe = m_panel_nosafe ? m_panel_nosafe->AsRect() : nullptr;
    platform::scene::RectTransform* safe = m_panel_safe ? m_panel_safe->AsRect() : nullptr;
    if (!noSafe || !safe) {
        Log::Error("ModalWebView: the template lacks its safe or its outer panel");
        return;
    }
    // A safe panel without a parent counts the parent's y as 0. Only the outer panel's height
    // changes; its width is kept.
    const platform::scene::Transform* parent = safe->Parent();
    const float height = NoSafePanelHeight(noSafe->LocalPosition().y, safe->LocalPosition().y,
                                           parent ? parent->LocalPosition().y : 0.0f, safe->SizeDelta().y);
    noSafe->SetSizeDelta({noSafe->SizeDelta().x, height});
}

void ModalWebView::Update() {
    if (!m_WebView || !m_viewShown) return;
    platform::services::IWebView& view = Services::WebView();
    if (m_BackButton) m_BackButton->SetInteractable(view.CanGoBack());
    if (m_NextButton) m_NextButton->SetInteractable(view.CanGoForward());
    // The frame is sent again only while the animator is outside the stop state. Without an
    // animator the frame from OnOpen stays.
    if (m_Animator && !m_Animator->GetCurrentStateInfo(0).IsName(DialogItem::StopState))
        view.UpdateFrame(Frame());
}

WebViewFrame ModalWebView::Frame() const {
    const platform::scene::RectTransform* area = m_WebView ? m_WebView->AsRect() : nullptr;
    if (!area) return {};
    const platform::ui::Canvas* canvas = nullptr;
    // The search starts at the area itself and takes the nearest canvas above it. Without one, the
    // world x and y serve as screen coordinates.
    for (const platform::scene::Transform* t = area; t && !canvas; t = t->Parent())
        canvas = t->GetGameObject().GetComponent<platform::ui::Canvas>();
    glm::vec2 low(0), high(0);
    // The first corner replaces the zero start values; otherwise the rect would stretch to the
    // screen origin. Corners spanning (100, 200) to (500, 800) give x 100, y 200, width 400,
    // height 600, in whatever order they come.
    bool first = true;
    for (const glm::vec3& corner : area->GetWorldCorners()) {
        const glm::vec2 p = canvas ? canvas->WorldToScreen(corner) : glm::vec2(corner);
        low = first ? p : glm::min(low, p);
        high = first ? p : glm::max(high, p);
        first = false;
    }
    return WebViewFrame{low.x, low.y, high.x - low.x, high.y - low.y};
}

void ModalWebView::OnClickBack() {
    if (m_WebView && m_viewShown) Services::WebView().GoBack();
}

void ModalWebView::OnClickNext() {
    if (m_WebView && m_viewShown) Services::WebView().GoForward();
}

void ModalWebView::OnClickReload() {
    if (m_WebView && m_viewShown) Services::WebView().Reload();
}

// Without a dialog item there is no closing animation to run, so the modal hides directly.
void ModalWebView::OnClickClose() {
    if (m_DialogItem)
        m_DialogItem->OnClickClose();
    else
        Hide();
}

// OnFinal and OnDestroy both come here. The flag is cleared before Close, so a second call, even
// one made during Close, does nothing.
void ModalWebView::CloseView() {
    if (!m_viewShown) return;
    m_viewShown = false;
    Services::WebView().Close();
}

void ModalWebView::OnFinal() {
    CloseView();
    TRUIModal::OnFinal();
}

void ModalWebView::OnDestroy() {
    CloseView();
    TRUIModal::OnDestroy();
}

}  // namespace game

/*
 * Runs the shared opening of the matching pages and gives them a message modal and one loading
 * modal. Open lays the window out, binds the buttons, runs the page's own OpenPage and then starts
 * the canvas fade, whose end leads to OnFadedIn. m_loading carries the loading modal from
 * ShowLoading to HideLoading.
 */
#include "outgame/MatchingPageWindow.h"

#include <utility>

#include "data/MasterDataManager.h"
#include "outgame/ModalCommonMenu.h"
#include "platform/scene/Schema.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/PrefabTables.h"
#include "ui/UIManager.h"

namespace game {

void MatchingPageWindow::Describe(platform::scene::Schema<MatchingPageWindow>& s) {
    s.Method("OnClickMenu", &MatchingPageWindow::OnClickMenu);
}

void MatchingPageWindow::Open() {
    TRUIWindow::Open();
    SetRefResolutionNewForWindow();
    // The window is kept and opened again: its buttons are bound once.
    if (!std::exchange(m_buttonsBound, true)) GenericBtnsMap();
    OpenPage();
    platform::Ref<MatchingPageWindow> self(this);
    // The callback holds a Ref and tests it first, because the page may be gone by the time the
    // fade reports its end.
    UIManager::FadeCanvasThen(true, [self] {
        // Closed again before the fade ended: the page's steps wait for its next opening.
        if (self && self->GetGameObject().ActiveInHierarchy() && !self->IsClosing()) self->OnFadedIn();
    });
}

void MatchingPageWindow::Resume() {
    TRUIWindow::Resume();
    SetRefResolutionNewForWindow();
}

void MatchingPageWindow::OnClickMenu() {
    ModalFacade::ShowModal<ModalCommonMenu>(ModalPrefabTable::MODAL_COMMON_MENU(), nullptr, nullptr, true);
}

void MatchingPageWindow::ShowMessage(const std::string& titleKey, const std::string& descKey,
                                     std::function<void()> ok) {
    ModalFacade::ShowModal<ModalMessage>(
        ModalPrefabTable::MODAL_MESSAGE(),
        ModalMessage::MessageData(MasterDataManager::Localised(descKey),
                                  MasterDataManager::Localised(titleKey), std::move(ok), nullptr),
        nullptr, true);
}

void MatchingPageWindow::ShowLoading() {
    // A kept modal that is inactive or already closing does not count as shown: a new one is
    // opened and takes its place in m_loading.
    if (m_loading && m_loading->GetGameObject().ActiveSelf() && !m_loading->IsClosing()) return;
    m_loading = platform::Ref<TRUIBase>(ModalFacade::ShowLoading(true, LoadingStyle::Normal));
}

void MatchingPageWindow::HideLoading() { ModalFacade::HideKept(m_loading); }

}  // namespace game

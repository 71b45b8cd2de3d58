/*
 * Opening or resuming a window sets both page bars through UIManager, and closing it reports to
 * the in-game host before the base's closing step.
 */
#include "ui/TRUIWindow.h"

#include "ui/IModalHost.h"
#include "ui/UIManager.h"

namespace game {

void TRUIWindow::Describe(platform::scene::Schema<TRUIWindow>& s) {
    s.Template("header", &TRUIWindow::header);
    s.Template("footer", &TRUIWindow::footer);
}

void TRUIWindow::Open() {
    TRUIBase::Open();
    ShowHeaderAndFooter();
}

void TRUIWindow::Resume() { ShowHeaderAndFooter(); }

void TRUIWindow::ShowHeaderAndFooter() {
    // Without a UI manager the window still opens; only the header and footer step is left out.
    if (!UIManager::IsInstantiated()) return;
    if (header)
        UIManager::ChangeHeader(*header);
    else
        UIManager::HideHeaders();
    if (footer)
        UIManager::ChangeFooter(*footer);
    else
        UIManager::HideFooters();
}

void TRUIWindow::OnFinal() {
    if (IModalHost* inGame = IModalHost::InGame()) inGame->OnWindowClosed(Order());
    TRUIBase::OnFinal();
}

}  // namespace game

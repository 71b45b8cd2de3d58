// EndingListPageWindow: the list of a drama's endings, opened in a chapter by
// GameUIManager::OpenEndingList ("IsUIManager" false) and kept for re-opening. Its close button
// closes every in-game modal.
#pragma once

#include "ui/TRUIWindow.h"

namespace game {

class EndingListPageWindow : public TRUIWindow {
    PF_COMPONENT(EndingListPageWindow, TRUIWindow)
public:
    static constexpr const char* KeyIsUIManager = "IsUIManager";
    static void Describe(platform::scene::Schema<EndingListPageWindow>& s);

    void Init() override;
    // "BtnClose": GameUIManager::CloseAllModals, then the page hides.
    void Close();

    // False when the in-game UI opened the page.
    bool IsUIManager() const { return m_isUIManager; }

private:
    bool m_isUIManager = true;
};

}  // namespace game

#include "outgame/EndingListPageWindow.h"

#include "pages/PageData.h"
#include "platform/scene/Schema.h"
#include "ui/IModalHost.h"

namespace game {

void EndingListPageWindow::Describe(platform::scene::Schema<EndingListPageWindow>& s) {
    s.Method("Close", &EndingListPageWindow::Close);
}

void EndingListPageWindow::Init() { m_isUIManager = PageData::Get<bool>(data, KeyIsUIManager, true); }

void EndingListPageWindow::Close() {
    if (IModalHost* inGame = IModalHost::InGame()) inGame->CloseModals();
    if (GetGameObject().ActiveSelf()) Hide();
}

}  // namespace game

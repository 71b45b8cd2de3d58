#include "outgame/EndingListPageWindow.h"

#include "gamescreen/GameUIManager.h"
#include "pages/PageData.h"
#include "platform/scene/Schema.h"

namespace game {

void EndingListPageWindow::Describe(platform::scene::Schema<EndingListPageWindow>& s) {
    s.Method("Close", &EndingListPageWindow::Close);
}

void EndingListPageWindow::Init() { m_isUIManager = PageData::Get<bool>(data, KeyIsUIManager, true); }

void EndingListPageWindow::Close() {
    if (GameUIManager* ui = GameUIManager::Instance()) ui->CloseAllModals();
    if (GetGameObject().ActiveSelf()) Hide();
}

}  // namespace game

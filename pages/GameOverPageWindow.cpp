#include "pages/GameOverPageWindow.h"

#include "pages/PageData.h"

namespace game {

void GameOverPageWindow::Init() {
    m_continueId = PageData::Get<int>(data, KeyContinue, 0);
    m_skipId = PageData::Get<int>(data, KeySkip, 0);
}

}  // namespace game

#include "outgame/FirstScreen.h"

#include "ui/UIManager.h"

namespace game {

void FirstScreen::Start() {
    TRUIWindow::Start();
    // The page fades the canvas in from nothing.
    if (UIManager* ui = UIManager::Instance()) ui->FadeCanvasDirectly(false);
    UIManager::ChangeWindow(DescriptionPage, nullptr, nullptr);
}

}  // namespace game

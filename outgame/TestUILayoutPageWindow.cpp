/*
 * Opens a plain page with the base window's steps and skips the fade when no UI manager exists.
 */
#include "outgame/TestUILayoutPageWindow.h"

#include "ui/UIManager.h"

namespace game {

void TestUILayoutPageWindow::Open() {
    TRUIWindow::Open();
    SetRefResolutionNewForWindow();
    if (UIManager* ui = UIManager::Instance()) ui->FadeCanvas(true);
}

void TestUILayoutPageWindow::Init() { TRUIWindow::Init(); }

}  // namespace game

/*
 * Answers each call from the GameUIManager live at that moment and keeps no state of its own, so
 * the one shared object does not depend on any particular manager. Each call also has an answer
 * for when there is none: a scale of 1, the point as it came, a null object, or a flash whose
 * callback runs at once.
 */
#include "gamescreen/GameUIQteMagicScreen.h"

#include <utility>

#include "gamescreen/FadeScreenUI.h"
#include "gamescreen/GameUIManager.h"
#include "platform/render/Camera.h"

namespace game {

namespace {

platform::render::Camera* UiCamera() {
    const GameUIManager* ui = GameUIManager::Instance();
    return ui ? ui->UICamera.Get() : nullptr;
}

}  // namespace

GameUIQteMagicScreen& GameUIQteMagicScreen::Shared() {
    static GameUIQteMagicScreen screen;
    return screen;
}

float GameUIQteMagicScreen::CanvasScale() const {
    const GameUIManager* ui = GameUIManager::Instance();
    return ui ? ui->GetCanvasScale() : 1.0f;
}

glm::vec3 GameUIQteMagicScreen::WorldToScreen(const glm::vec3& world) const {
    const platform::render::Camera* camera = UiCamera();
    return camera ? camera->WorldToScreenPoint(world) : world;
}

glm::vec3 GameUIQteMagicScreen::ScreenToWorld(const glm::vec3& screen) const {
    const platform::render::Camera* camera = UiCamera();
    return camera ? camera->ScreenToWorldPoint(screen) : screen;
}

platform::scene::GameObject* GameUIQteMagicScreen::FadeScreenObject() {
    const GameUIManager* ui = GameUIManager::Instance();
    FadeScreenUI* fade = ui ? ui->FadeScreen() : nullptr;
    // The pointer is borrowed from the fade screen; callers must test it for null.
    return fade ? &fade->GetGameObject() : nullptr;
}

void GameUIQteMagicScreen::Flash(const glm::vec3& rgb, std::function<void()> done) {
    const GameUIManager* ui = GameUIManager::Instance();
    FadeScreenUI* fade = ui ? ui->FadeScreen() : nullptr;
    if (!fade) {
        // `done` runs before Flash returns here, so a sequence waiting on the flash still goes on.
        if (done) done();
        return;
    }
    fade->Flash(rgb, std::move(done));
}

}  // namespace game

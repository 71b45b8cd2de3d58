// GameUIQteMagicScreen: the in-game screen as the magic QTE item sees it, answered through the
// live GameUIManager: its canvas scale, its UI camera and its fade screen. RegisterGameScreenTypes
// installs the shared one.
#pragma once

#include "pages/QTEMagicScreen.h"

namespace game {

class GameUIQteMagicScreen : public QTEMagicScreen {
public:
    static GameUIQteMagicScreen& Shared();

    // 1 without a live manager.
    float CanvasScale() const override;
    // Through the UI camera; unchanged without one (an overlay canvas is in screen pixels).
    glm::vec3 WorldToScreen(const glm::vec3& world) const override;
    glm::vec3 ScreenToWorld(const glm::vec3& screen) const override;
    platform::scene::GameObject* FadeScreenObject() override;
    void Flash(const glm::vec3& rgb, std::function<void()> done) override;
};

}  // namespace game

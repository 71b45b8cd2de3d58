// A test engine with the in-game UI manager as the game scene has it: on its own root, with the
// UI camera (its blur and screen overlay) beneath, the screen built and the loading screen hidden.
#pragma once

#include "gamescreen/GameUIManager.h"
#include "platform/render/Blur.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenOverlay.h"
#include "ui/TRUIBase.h"

namespace game::testing {

template <class Engine>
class GameUIStageOn : public Engine {
protected:
    using Engine::Engine;

    GameUIManager& BuildGameUI() {
        auto& root = this->CreateObject("GameUIManager", true);
        auto& camera = this->CreateObject("UICamera", true, &root.GetTransform());
        camera.template AddComponent<platform::render::Blur>();
        camera.template AddComponent<platform::render::ScreenOverlay>();
        auto& ui = root.template AddComponent<GameUIManager>();
        ui.UICamera = camera.template AddComponent<platform::render::Camera>();
        ui.BuildScreen();
        if (TRUIBase* loading = ui.Loading()) loading->Hide();
        return ui;
    }
};

}  // namespace game::testing

// The stage of a page's layout test on a phone screen: the game engine opened at the test
// parameter's screen size, a solo player with an empty save, and the in-game UI manager with its
// screen built, which the test opens its page on.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "app/testing/GameTestEngine.h"
#include "data/UserSaveData.h"
#include "gamescreen/GameUIManager.h"
#include "ui/testing/LayoutChecks.h"

namespace game::testing {

class PageLayoutStage : public GameTestEngine, public ::testing::WithParamInterface<ui_test::ScreenCase> {
protected:
    PageLayoutStage() : GameTestEngine(ui_test::ScreenOptions(GetParam())) {}
    void SetUp() override {
        GameTestEngine::SetUp();
        Game().IsSolo = true;
        Game().LoadedSaveData = std::make_shared<UserSaveData>();
        ui = &CreateObject("GameUIManager").AddComponent<GameUIManager>();
        ui->BuildScreen();
    }
    GameUIManager* ui = nullptr;
};

}  // namespace game::testing

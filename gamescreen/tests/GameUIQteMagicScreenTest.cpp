// The in-game screen as the magic QTE sees it: without a live UI manager it works in screen
// pixels and a flash ends at once; with one it answers through the manager's canvas, UI camera
// and fade screen, and a flash ends only once the fade screen has covered and revealed again.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "app/testing/GameTestEngine.h"
#include "gamescreen/FadeScreenUI.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/GameUIQteMagicScreen.h"
#include "platform/render/Camera.h"

using namespace game;

namespace {

class QteMagicScreen : public game::testing::GameTestEngine {
protected:
    GameUIManager& BuildUi() {
        auto& root = CreateObject("GameUIManager", true);
        auto& camera = CreateObject("UICamera", true, &root.GetTransform());
        // Away from the origin, so that a conversion that skips the camera shows.
        camera.GetTransform().SetPosition({300.0f, -200.0f, -100.0f});
        auto& ui = root.AddComponent<GameUIManager>();
        ui.UICamera = camera.AddComponent<platform::render::Camera>();
        ui.BuildScreen();
        return ui;
    }
    GameUIQteMagicScreen& screen = GameUIQteMagicScreen::Shared();
};

}  // namespace

TEST_F(QteMagicScreen, TheGameScreenInstallsTheSharedScreen) {
    EXPECT_EQ(QTEMagicScreen::Current(), &GameUIQteMagicScreen::Shared());
}

TEST_F(QteMagicScreen, WithoutAUiManagerItWorksInScreenPixelsAndAFlashEndsAtOnce) {
    ASSERT_EQ(GameUIManager::Instance(), nullptr);
    EXPECT_FLOAT_EQ(screen.CanvasScale(), 1.0f);
    const glm::vec3 point{120.0f, 640.0f, 0.0f};
    EXPECT_EQ(screen.WorldToScreen(point), point);
    EXPECT_EQ(screen.ScreenToWorld(point), point);
    EXPECT_EQ(screen.FadeScreenObject(), nullptr);
    int done = 0;
    screen.Flash({1, 1, 1}, [&] { ++done; });
    EXPECT_EQ(done, 1);
}

TEST_F(QteMagicScreen, WithAUiManagerItAnswersThroughItsCanvasCameraAndFadeScreen) {
    GameUIManager& ui = BuildUi();
    Frames(1);
    EXPECT_FLOAT_EQ(screen.CanvasScale(), ui.GetCanvasScale());

    const glm::vec3 world{40.0f, 25.0f, 0.0f};
    const glm::vec3 onScreen = screen.WorldToScreen(world);
    EXPECT_EQ(onScreen, ui.UICamera->WorldToScreenPoint(world));
    EXPECT_GT(glm::length(glm::vec2(onScreen) - glm::vec2(world)), 1.0f) << "the camera is not at the origin";
    EXPECT_LT(glm::length(screen.ScreenToWorld(onScreen) - world), 0.01f) << "there and back";

    ASSERT_NE(ui.FadeScreen(), nullptr);
    EXPECT_EQ(screen.FadeScreenObject(), &ui.FadeScreen()->GetGameObject());

    int done = 0;
    screen.Flash({1.0f, 0.5f, 0.0f}, [&] { ++done; });
    EXPECT_EQ(done, 0) << "the flash runs on the fade screen";
    float most = 0;
    for (int i = 0; i < 60 && done == 0; ++i) {
        Step();
        most = std::max(most, ui.FadeScreen()->Coverage());
        if (done == 0) {
            EXPECT_FLOAT_EQ(ui.FadeScreen()->CoverColor().g, 0.5f);
        }
    }
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(most, 1.0f) << "it covered the screen once";
}

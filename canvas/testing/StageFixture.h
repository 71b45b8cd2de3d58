// The game scene's stage (three stage cameras with their effects, the camera manager and the
// canvas manager) loaded through the scene loader, as the game loads it, for the canvas tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "canvas/CameraManager.h"
#include "platform/render/DrawList.h"
#include "platform/scene/SceneManager.h"
#include "app/testing/GameTestEngine.h"
#include "platform/core/Fatal.h"

namespace canvas_test {

// What the stage always has (a camera's effects, a layer's root): a missing one stops the test
// program naming it, so the reads below it need no null checks.
template <class T>
T& Present(T* object, std::string_view what) {
    if (!object) platform::Fatal(what);
    return *object;
}

class StageFixture : public game::testing::GameTestEngine {
protected:
    using Kind = game::CameraManager::CameraKind;

    void SetUp() override {
        GameTestEngine::SetUp();
        auto op = platform::scene::SceneManager::LoadSceneAsync("GameScene", true);
        for (int i = 0; i < 10 && !op->IsDone(); ++i) Step();
        ASSERT_TRUE(op->Ok()) << op->Error() << "\n" << Log().Tail();
        manager = game::CameraManager::Instance();
        ASSERT_NE(manager, nullptr);
    }

    platform::render::Camera& Cam(Kind kind) {
        platform::render::Camera* c = manager->GetCamera(kind);
        EXPECT_NE(c, nullptr);
        return *c;
    }

    // The effects that drew a camera's image in the last frame, in order, each named once.
    std::vector<std::string> EffectPasses(const std::string& camera) {
        std::vector<std::string> out;
        const platform::render::CameraPass* pass = LastDrawList().FindCamera(camera);
        if (!pass) {
            ADD_FAILURE() << "camera " << camera << " drew nothing";
            return out;
        }
        for (const auto& b : pass->Blits)
            if (out.empty() || out.back() != b.Effect) out.push_back(b.Effect);
        return out;
    }

    // Camera names of the last frame's draw list, in draw order.
    std::vector<std::string> CameraOrder() {
        std::vector<std::string> out;
        for (const auto& c : LastDrawList().Cameras) out.push_back(c.Name);
        return out;
    }

    game::CameraManager* manager = nullptr;
};

}  // namespace canvas_test

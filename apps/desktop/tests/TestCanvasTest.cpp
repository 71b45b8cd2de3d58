// The desktop test canvas headless: the game scene loads through the scene loader, and the
// null backend's draw list shows each layer's sprite drawn by its own stage camera, where the
// e2e run's probe points (TestCanvas.h) expect it, the foreground through its grey-scale effect.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "apps/desktop/TestCanvas.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/scene/GameObject.h"
#include "app/testing/GameTestEngine.h"

using desktop::TestCanvas;

namespace {

class TestCanvasHeadless : public game::testing::GameTestEngine {
protected:
    TestCanvasHeadless() : GameTestEngine({TestCanvas::Width, TestCanvas::Height}) {}
    // Where the camera puts the centre of what the object drew, in screenshot pixels.
    glm::ivec2 ScreenCentre(const platform::render::CameraPass& pass, const platform::render::DrawCmd& cmd) {
        glm::vec3 sum(0.0f);
        auto vertices = LastDrawList().VerticesOf(cmd);
        for (const auto& v : vertices) sum += v.Position;
        const glm::vec3 world = sum / static_cast<float>(vertices.size());
        auto* camera = platform::scene::GameObject::Find(pass.Name)->GetComponent<platform::render::Camera>();
        const glm::vec3 screen = camera->WorldToScreenPoint(world);
        return {static_cast<int>(std::lround(screen.x)),
                TestCanvas::Height - static_cast<int>(std::lround(screen.y))};
    }
};

}  // namespace

TEST_F(TestCanvasHeadless, LayersDrawOnTheirCamerasAtTheProbePoints) {
    TestCanvas::Build(Engine());
    ASSERT_TRUE(RunUntil([&] { return Log().Contains("Test canvas built"); }, 10));
    Step();
    const struct {
        const char* object;
        const char* camera;
        glm::ivec2 centre;
        const char* effect;  // empty: none
    } layers[] = {{"bg-sprite", "BackgroundCamera", {270 - 15, 480}, ""},
                  {"chara-sprite", "CharacterCamera", TestCanvas::CharaProbe, ""},
                  {"fg-sprite", "ForegroundCamera", TestCanvas::ForeProbe, "GreyScale"}};
    for (const auto& l : layers) {
        SCOPED_TRACE(l.object);
        const platform::render::CameraPass* pass = LastDrawList().FindCamera(l.camera);
        ASSERT_NE(pass, nullptr);
        ASSERT_EQ(LastDrawList().DrawNames(l.camera), std::vector<std::string>{l.object});
        EXPECT_EQ(ScreenCentre(*pass, pass->Draws[0]), l.centre);
        if (*l.effect) {
            ASSERT_EQ(pass->Blits.size(), 1u);
            EXPECT_EQ(pass->Blits[0].Effect, l.effect);
        } else {
            EXPECT_TRUE(pass->Blits.empty());
        }
    }
    EXPECT_FALSE(Log().Contains("Test canvas: "));
}

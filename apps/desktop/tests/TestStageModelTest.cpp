// The test stage's skinned bar headless: posed from its draw's skinning data and the arrays its
// model wrote (as the skinning vertex stage poses it), the bar's effector reaches the probes of
// TestStageModel.h at their frames, the whole bar stays within its band of the stage in every
// frame of the motion, its first third stays put, and the swell morph comes and goes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "app/testing/GameTestEngine.h"
#include "apps/desktop/TestStage.h"
#include "apps/desktop/TestStageModel.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/scene/GameObject.h"

using desktop::TestStage;
using Model = desktop::TestStageModel;
using platform::render::DrawCmd;

namespace {

class TestStageModelHeadless : public game::testing::GameTestEngine {
protected:
    TestStageModelHeadless() : GameTestEngine({TestStage::Width, TestStage::Height}) {}

    void SetUp() override {
        GameTestEngine::SetUp();
        TestStage::Build(Engine());
    }

    // Screenshot pixels (origin top-left) of a world point, through the stage camera.
    glm::vec2 ToScreen(glm::vec3 world) {
        auto* camera =
            platform::scene::GameObject::Find("StageCamera")->GetComponent<platform::render::Camera>();
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        return {s.x, static_cast<float>(TestStage::Height) - s.y};
    }

    const DrawCmd* BarDraw() {
        const platform::render::CameraPass* pass = LastDrawList().FindCamera("StageCamera");
        if (!pass) return nullptr;
        for (const DrawCmd& cmd : pass->Draws)
            if (cmd.Name == "StageModel") return &cmd;
        return nullptr;
    }

    // The last frame's posed vertices in screenshot pixels: each rest position moved by its
    // morph's delta times the weight of the active morph of its key, then placed by its bones.
    std::vector<glm::vec2> Posed() {
        std::vector<glm::vec2> out;
        const DrawCmd* draw = BarDraw();
        if (!draw || !draw->Skin) {
            ADD_FAILURE() << "the stage camera drew no skinned bar";
            return out;
        }
        const auto pos = draw->Material.GetVectorArray("_BonePos");
        const auto rot = draw->Material.GetVectorArray("_BoneRot");
        const auto morphs = draw->Material.GetVectorArray("_VMorphs");
        const int active = static_cast<int>(draw->Material.GetVector("_VMorphsCount").x);
        for (const auto& v : draw->Skin->Vertices) {
            glm::vec3 p = v.Rest;
            for (int i = 0; i < active && i < static_cast<int>(morphs.size()); ++i)
                if (std::abs(morphs[static_cast<std::size_t>(i)].y - v.Morph.w) < 0.5f)
                    p += glm::vec3(v.Morph) * morphs[static_cast<std::size_t>(i)].x;
            glm::vec3 posed(0.0f);
            for (int k = 0; k < 4; ++k) {
                if (v.Weights[k] == 0.0f) continue;
                const auto bone = static_cast<std::size_t>(v.Bones[k]);
                EXPECT_LT(bone, pos.size());
                if (bone >= pos.size() || bone >= rot.size()) continue;
                const glm::vec4 r = rot[bone];
                posed += v.Weights[k] * (glm::vec3(pos[bone]) + glm::quat(r.w, r.x, r.y, r.z) * p);
            }
            out.push_back(ToScreen(glm::vec3(draw->Skin->ObjectToWorld * glm::vec4(posed, 1.0f))));
        }
        return out;
    }

    // The bar's middle line at the effector's rest place, 15 px before the end: the middle of
    // the twelfth vertex column.
    glm::vec2 TipCentre() {
        const auto posed = Posed();
        if (posed.size() < 24) return glm::vec2(-1.0f);
        return 0.5f * (posed[22] + posed[23]);
    }
};

}  // namespace

TEST_F(TestStageModelHeadless, TheTipReachesItsProbesAtTheirFrames) {
    Frames(Model::UpFrame);
    const glm::vec2 up = TipCentre();
    EXPECT_LT(glm::distance(up, glm::vec2(Model::TipUp)), 3.0f) << up.x << ", " << up.y;
    Frames(Model::DownFrame - Model::UpFrame);
    const glm::vec2 down = TipCentre();
    EXPECT_LT(glm::distance(down, glm::vec2(Model::TipDown)), 3.0f) << down.x << ", " << down.y;
    // The bone the chain moves is where the drawn tip is.
    const auto* tip = platform::scene::GameObject::Find("Tip");
    ASSERT_NE(tip, nullptr);
    EXPECT_LT(glm::distance(ToScreen(tip->GetTransform().Position()), down), 1.0f);
}

TEST_F(TestStageModelHeadless, TheBarStaysInItsBandAndItsFirstThirdStaysPut) {
    bool swelled = false, thin = false;
    for (int frame = 1; frame <= Model::Period; ++frame) {
        SCOPED_TRACE(frame);
        Step();
        const auto posed = Posed();
        ASSERT_EQ(posed.size(), 26u);
        for (const glm::vec2& p : posed) {
            EXPECT_GE(p.x, Model::BandLeft);
            EXPECT_LE(p.x, Model::BandRight);
            EXPECT_GE(p.y, Model::BandTop);
            EXPECT_LE(p.y, Model::BandBottom);
        }
        // The first column pair is the bar's fixed end, around the base probe's row.
        EXPECT_NEAR(posed[0].x, Model::Origin.x - Model::HalfLength, 0.5f);
        EXPECT_NEAR(posed[1].y - posed[0].y, -2.0f * Model::HalfThickness, 0.5f);
        EXPECT_NEAR(0.5f * (posed[0].y + posed[1].y), Model::BaseProbe.y, 0.5f);
        const float tipThickness = glm::distance(posed[24], posed[25]);
        swelled |= tipThickness > 2.0f * Model::HalfThickness + 8.0f;
        thin |= tipThickness < 2.0f * Model::HalfThickness + 1.0f;
    }
    // The morph's weight goes round with the target: the tip swells and thins again.
    EXPECT_TRUE(swelled);
    EXPECT_TRUE(thin);
}

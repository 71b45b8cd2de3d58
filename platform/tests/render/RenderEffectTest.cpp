// Camera image effects as recorded passes: which effects run, in which order, through which
// intermediate images and into which final destination; the materials each pass carries;
// and what happens when an effect fails or Graphics is called outside an effect.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/loop/Time.h"
#include "platform/render/Blur.h"
#include "platform/render/Camera.h"
#include "platform/render/GreyScale.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/render/Sepia.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/testing/TestEngine.h"

using namespace platform::render;
using platform::scene::GameObject;

namespace {

// Draws through a rule material, as the stage's rule fader does: to the screen, cleared to
// transparent black first; "Rate" grows each frame.
class RuleFadeEffect : public ImageEffect {
    PF_COMPONENT(RuleFadeEffect, ImageEffect)
public:
    std::shared_ptr<Material> material = std::make_shared<Material>("Hidden/RuleFade", "rule");
    float rate = 0;
    void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                       const std::shared_ptr<RenderTexture>& destination) override {
        material->SetFloat("Rate", rate);
        rate += 0.25f;
        Graphics::SetRenderTarget(destination);
        Graphics::Clear(true, true, Color::Clear());
        Graphics::Blit(source, destination, material);
    }
};

// Takes a temporary and fails before releasing it.
class ThrowingEffect : public ImageEffect {
    PF_COMPONENT(ThrowingEffect, ImageEffect)
public:
    void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                       const std::shared_ptr<RenderTexture>& destination) override {
        auto scratch = RenderTexture::GetTemporary(source->Width(), source->Height());
        Graphics::Blit(source, scratch);
        Graphics::Blit(scratch, destination);
        throw std::runtime_error("effect broke");
    }
};

class RenderEffect : public platform::testing::TestEngine {
protected:
    void SetUp() override {
        TestEngine::SetUp();
        camObject = &CreateObject("Cam");
        camObject->GetTransform().SetPosition({0, 0, -10});
        camera = &camObject->AddComponent<Camera>();
        auto& s = CreateObject("s").AddComponent<SpriteRenderer>();
        s.SetSprite(*Sprite::Create(Texture::White()));
    }
    const CameraPass& Pass() {
        const CameraPass* p = LastDrawList().FindCamera("Cam");
        EXPECT_NE(p, nullptr);
        return *p;
    }
    std::vector<std::string> EffectNames() {
        std::vector<std::string> out;
        for (const auto& b : Pass().Blits) out.push_back(b.Effect);
        return out;
    }
    GameObject* camObject = nullptr;
    Camera* camera = nullptr;
};

}  // namespace

TEST_F(RenderEffect, EnabledEffectsRunInComponentOrderIntoTheCameraDestination) {
    auto& grey = camObject->AddComponent<GreyScale>();
    auto& sepia = camObject->AddComponent<Sepia>();
    struct Case {
        bool grey, sepia;
        std::vector<std::string> effects;
    };
    const Case cases[] = {
        {true, true, {"GreyScale", "Sepia"}},
        {false, true, {"Sepia"}},
        {true, false, {"GreyScale"}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "grey " << c.grey << " sepia " << c.sepia);
        grey.SetEnabled(c.grey);
        sepia.SetEnabled(c.sepia);
        Step();
        const CameraPass& pass = Pass();
        EXPECT_EQ(EffectNames(), c.effects);
        if (c.effects.empty()) {
            // No effect: the camera draws straight to the screen.
            EXPECT_EQ(pass.Image, nullptr);
            EXPECT_EQ(pass.Draws.at(0).Target, nullptr);
            continue;
        }
        // With effects the draws go to the offscreen image, which the first pass reads,
        // and the last pass writes the screen.
        ASSERT_NE(pass.Image, nullptr);
        EXPECT_EQ(pass.Image->Width(), 1080);
        EXPECT_EQ(pass.Image->Height(), 1920);
        EXPECT_EQ(pass.Draws.at(0).Target, pass.Image);
        EXPECT_EQ(pass.Blits.front().Source, pass.Image);
        EXPECT_EQ(pass.Blits.back().Dest, nullptr);
        ASSERT_TRUE(pass.Blits.front().Material);
        EXPECT_EQ(pass.Blits.front().Material->Shader(), c.grey ? "Hidden/GrayScale" : "Hidden/Sepia");
    }
}

TEST_F(RenderEffect, PassesPingPongBetweenTemporariesAndEndAtTheTarget) {
    auto target = RenderTexture::Create(320, 240, 24, "target");
    camera->SetTargetTexture(target);
    for (int i = 0; i < 4; ++i) camObject->AddComponent<Sepia>();
    Step();
    const CameraPass& pass = Pass();
    ASSERT_EQ(pass.Blits.size(), 4u);
    EXPECT_EQ(pass.Target, target);
    EXPECT_EQ(pass.PixelRect, (platform::scene::Rect{0, 0, 320, 240}));
    ASSERT_NE(pass.Image, nullptr);
    EXPECT_EQ(pass.Image->Width(), 320);
    for (std::size_t i = 0; i < pass.Blits.size(); ++i) {
        SCOPED_TRACE(i);
        const BlitCmd& b = pass.Blits[i];
        // Each pass reads what the one before wrote, and never writes what it reads.
        EXPECT_EQ(b.Source, i == 0 ? std::shared_ptr<Texture>(pass.Image) : pass.Blits[i - 1].Dest);
        EXPECT_NE(b.Dest, b.Source);
        EXPECT_EQ(b.EffectId, camObject->GetComponents<Sepia>()[i]->InstanceId());
        if (i + 1 < pass.Blits.size()) {
            ASSERT_NE(b.Dest, nullptr);
            EXPECT_NE(b.Dest, target);
            EXPECT_EQ(b.Dest->Width(), 320);
        }
    }
    EXPECT_EQ(pass.Blits.back().Dest, target);
    // Two intermediates are enough for any number of passes.
    EXPECT_EQ(pass.Blits[0].Dest, pass.Blits[2].Dest);
    // Temporaries are reused on the next frame, not piled up.
    const int pooled = RenderTexture::PooledCount();
    Frames(3);
    EXPECT_EQ(RenderTexture::PooledCount(), pooled);
}

TEST_F(RenderEffect, RuleFadeClearsAndDrawsWithThatFramesRate) {
    auto& fade = camObject->AddComponent<RuleFadeEffect>();
    for (float rate : {0.0f, 0.25f, 0.5f}) {
        Step();
        const CameraPass& pass = Pass();
        ASSERT_EQ(pass.Blits.size(), 2u);
        const BlitCmd& clear = pass.Blits[0];
        EXPECT_EQ(clear.Op, PassOp::Clear);
        EXPECT_EQ(clear.Dest, nullptr);
        EXPECT_TRUE(clear.ClearColor);
        EXPECT_TRUE(clear.ClearDepth);
        EXPECT_EQ(clear.ClearTo, Color::Clear());
        EXPECT_EQ(clear.Effect, "RuleFadeEffect");
        const BlitCmd& draw = pass.Blits[1];
        EXPECT_EQ(draw.Op, PassOp::Blit);
        EXPECT_EQ(draw.Source, pass.Image);
        ASSERT_TRUE(draw.Material);
        EXPECT_FLOAT_EQ(draw.Material->GetFloat("Rate"), rate);
    }
    fade.SetEnabled(false);
    Step();
    EXPECT_TRUE(Pass().Blits.empty());
}

TEST_F(RenderEffect, BlurDownsamplesThenBlursInSeparablePasses) {
    auto& blur = camObject->AddComponent<Blur>();
    blur.Downsample = 1;
    blur.BlurIterations = 2;
    blur.BlurSize = 3;
    Step();
    const auto& blits = Pass().Blits;
    const int expectedPasses[] = {Blur::DownsamplePass, Blur::VerticalPass,   Blur::HorizontalPass,
                                  Blur::VerticalPass,   Blur::HorizontalPass, -1};
    ASSERT_EQ(blits.size(), std::size(expectedPasses));
    for (std::size_t i = 0; i < blits.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(blits[i].Pass, expectedPasses[i]);
        if (i > 0) {
            EXPECT_EQ(blits[i].Source, blits[i - 1].Dest);
        }
        if (i + 1 < blits.size()) {
            ASSERT_NE(blits[i].Dest, nullptr);
            EXPECT_EQ(blits[i].Dest->Width(), 540);  // half of the screen width
            EXPECT_EQ(blits[i].Dest->Height(), 960);
            ASSERT_TRUE(blits[i].Material);
            EXPECT_EQ(blits[i].Material->Shader(), "Hidden/Blur");
        }
    }
    // The last pass is a plain copy to the screen.
    EXPECT_EQ(blits.back().Dest, nullptr);
    EXPECT_FALSE(blits.back().Material);
    // Each iteration widens the spread; every pass keeps the value it was drawn with.
    EXPECT_FLOAT_EQ(blits[1].Material->GetVector("_Parameter").x, 1.5f);
    EXPECT_FLOAT_EQ(blits[3].Material->GetVector("_Parameter").x, 2.5f);
}

TEST_F(RenderEffect, OverlayPassIsItsBlendMode) {
    auto& blur = camObject->AddComponent<Blur>();
    auto& overlay = camObject->AddComponent<ScreenOverlay>();
    overlay.BlendMode = ScreenOverlay::OverlayBlendMode::Multiply;
    overlay.Intensity = 0.6f;
    blur.SetEnabled(false);
    Step();
    ASSERT_EQ(Pass().Blits.size(), 1u);
    const BlitCmd& b = Pass().Blits[0];
    EXPECT_EQ(b.Effect, "ScreenOverlay");
    EXPECT_EQ(b.Pass, static_cast<int>(ScreenOverlay::OverlayBlendMode::Multiply));
    EXPECT_FLOAT_EQ(b.Material->GetFloat("_Intensity"), 0.6f);
    EXPECT_EQ(b.Dest, nullptr);
    // Both on: the blur's last pass feeds the overlay, which writes the screen.
    blur.SetEnabled(true);
    Step();
    const auto& blits = Pass().Blits;
    ASSERT_GE(blits.size(), 2u);
    EXPECT_EQ(blits.back().Effect, "ScreenOverlay");
    EXPECT_EQ(blits.back().Source, blits[blits.size() - 2].Dest);
    EXPECT_NE(blits[blits.size() - 2].Dest, nullptr);
}

TEST_F(RenderEffect, FailingEffectIsLoggedAndItsImageStillArrives) {
    camObject->AddComponent<ThrowingEffect>();
    camObject->AddComponent<Sepia>();
    Step();
    EXPECT_TRUE(Log().Contains("effect broke"));
    const auto& blits = Pass().Blits;
    ASSERT_EQ(blits.size(), 2u);
    // The failed effect's own calls are dropped for a plain copy into its destination.
    EXPECT_FALSE(blits[0].Material);
    EXPECT_EQ(blits[0].Source, Pass().Image);
    EXPECT_EQ(blits[1].Source, blits[0].Dest);
    EXPECT_EQ(blits[1].Effect, "Sepia");
    EXPECT_EQ(blits[1].Dest, nullptr);
    // What it took from the pool goes back: failing frame after frame, the pool stays.
    const int pooled = RenderTexture::PooledCount();
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(RenderTexture::PooledCount(), pooled);
}

TEST_F(RenderEffect, GraphicsOutsideAnEffectIsIgnored) {
    Graphics::Blit(Texture::White(), nullptr);
    Graphics::Clear(true, true, Color::Black());
    EXPECT_EQ(Log().Count(platform::log::LogType::Warning), 2);
    Step();
    EXPECT_TRUE(Pass().Blits.empty());
}

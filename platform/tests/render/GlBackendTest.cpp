// The GL backend against hand-built draw lists, read back with ReadScreen: clip rectangles
// and batching of overlays, a camera's effect layer over an earlier camera, a render-texture
// target sampled by a later draw, texture formats and re-upload by version, a multi-pass
// blur through a temporary target. Without a display each test re-runs itself in a child
// process under xvfb-run; it skips only when no X server can start.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/testing/GlWindowTest.h"
#include "platform/tests/render/GlTestFrame.h"

using namespace platform::render;

namespace {

constexpr int kSide = 64;

std::string Show(Color32 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

bool Near(Color32 a, Color32 b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// An axis-aligned quad from (x0, y0) to (x1, y1), bottom-left, top-left, top-right,
// bottom-right, with texture coordinates 0..1.
void AddQuad(DrawList& list, DrawCmd& cmd, float x0, float y0, float x1, float y1, Color32 color) {
    const Vertex v[4] = {{{x0, y0, 0}, {0, 0}, color}, {{x0, y1, 0}, {0, 1}, color}, {{x1, y1, 0}, {1, 1}, color},
                         {{x1, y0, 0}, {1, 0}, color}};
    const std::uint32_t i[6] = {0, 1, 2, 2, 3, 0};
    list.AddGeometry(cmd, v, i);
}

class GlBackend : public platform::testing::GlWindowTest {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        m_list.ScreenWidth = kSide;
        m_list.ScreenHeight = kSide;
    }

    ScreenImage Frame() { return GlWindowTest::Frame(m_list); }
    // A camera pass over the whole screen with pixel coordinates as world units.
    CameraPass& AddCamera(Color background, CameraClearFlags clear = CameraClearFlags::SolidColor) {
        return platform::testing::AddScreenCamera(m_list, kSide, background, clear);
    }

    MaterialSnapshot sprite = Material("Sprites/Default").Snapshot();
    DrawList m_list;
};

TEST_F(GlBackend, OverlaysClipAndBatch) {
    if (Delegated()) return;
    EXPECT_FALSE(m_backend->ReadScreen().Ok()) << "nothing was rendered yet";
    // Two halves with the same material and texture: one draw call.
    for (auto [x0, colour] : {std::pair{0.0f, Color32{0, 0, 255, 255}}, std::pair{32.0f, Color32{0, 255, 0, 255}}}) {
        DrawCmd& cmd = m_list.Overlays.emplace_back();
        cmd.Material = sprite;
        AddQuad(m_list, cmd, x0, 0, x0 + 32, kSide, colour);
    }
    // Red over everything, clipped to the left quarter.
    DrawCmd& clipped = m_list.Overlays.emplace_back();
    clipped.Material = sprite;
    clipped.ClipRect = platform::scene::Rect{0, 0, 16, kSide};
    AddQuad(m_list, clipped, 0, 0, kSide, kSide, {255, 0, 0, 255});

    const ScreenImage image = Frame();
    ASSERT_EQ(image.Width, kSide);
    EXPECT_EQ(Show(At(image, 8, 32)), Show({255, 0, 0, 255}));
    EXPECT_EQ(Show(At(image, 24, 32)), Show({0, 0, 255, 255}));
    EXPECT_EQ(Show(At(image, 48, 32)), Show({0, 255, 0, 255}));
    EXPECT_EQ(m_backend->LastFrameStats().Commands, 3);
    EXPECT_EQ(m_backend->LastFrameStats().DrawCalls, 2);
}

TEST_F(GlBackend, EffectLayerCompositesOverTheEarlierCamera) {
    if (Delegated()) return;
    AddCamera({0, 1, 0, 1});  // green backdrop
    CameraPass& effects = AddCamera({0, 0, 0, 0});
    effects.Image = RenderTexture::Create(kSide, kSide, 0, "image");
    DrawCmd& red = effects.Draws.emplace_back();
    red.Camera = 1;
    red.Material = sprite;
    AddQuad(m_list, red, 0, 0, 32, kSide, {255, 0, 0, 255});
    // A clear of the camera's own destination to transparent leaves the first camera's image.
    BlitCmd clear;
    clear.Op = PassOp::Clear;
    clear.ClearColor = true;
    clear.ClearTo = Color::Clear();
    effects.Blits.push_back(clear);
    BlitCmd grey;
    grey.Source = effects.Image;
    grey.Material = Material("Hidden/GrayScale").Snapshot();
    effects.Blits.push_back(grey);

    const ScreenImage image = Frame();
    const Color32 left = At(image, 16, 32), right = At(image, 48, 32);
    // Red's luminance: 0.299 * 255.
    EXPECT_TRUE(Near(left, {76, 76, 76, 255})) << Show(left);
    EXPECT_EQ(Show(right), Show({0, 255, 0, 255}));
    EXPECT_EQ(m_backend->LastFrameStats().Blits, 2);  // the pass and the layer's composite
}

// A camera that clears only depth draws its effects' image from transparent each frame: what
// it drew into the pooled image a frame before must not show again.
TEST_F(GlBackend, DepthOnlyCameraWithEffectsLeavesNoEarlierFrameBehind) {
    if (Delegated()) return;
    auto image = RenderTexture::Create(kSide, kSide, 0, "image");
    for (float x0 : {0.0f, 32.0f}) {
        platform::testing::NewFrame(m_list, kSide, {0, 1, 0, 1});  // green backdrop
        CameraPass& stage = AddCamera({0, 0, 0, 0}, CameraClearFlags::Depth);
        stage.Image = image;
        DrawCmd& red = stage.Draws.emplace_back();
        red.Camera = 1;
        red.Material = sprite;
        AddQuad(m_list, red, x0, 0, x0 + 32, kSide, {255, 0, 0, 255});
        BlitCmd copy;
        copy.Source = image;
        stage.Blits.push_back(copy);
        const ScreenImage shot = Frame();
        const Color32 drawn = At(shot, static_cast<int>(x0) + 16, 32), other = At(shot, 48 - static_cast<int>(x0), 32);
        EXPECT_EQ(Show(drawn), Show({255, 0, 0, 255})) << "red from " << x0;
        EXPECT_EQ(Show(other), Show({0, 255, 0, 255})) << "red from " << x0;
    }
}

TEST_F(GlBackend, RenderTextureTargetFeedsALaterDraw) {
    if (Delegated()) return;
    auto target = RenderTexture::Create(32, 32, 0, "target");
    CameraPass& offscreen = AddCamera({0, 0, 1, 1});
    offscreen.Target = target;
    offscreen.PixelRect = {0, 0, 32, 32};
    DrawCmd& yellow = offscreen.Draws.emplace_back();
    yellow.Camera = 0;
    yellow.Target = target;
    yellow.Material = sprite;
    AddQuad(m_list, yellow, 0, 0, 16, 64, {255, 255, 0, 255});  // the target's left half
    DrawCmd& show = m_list.Overlays.emplace_back();
    show.Material = sprite;
    show.MainTexture = target;
    AddQuad(m_list, show, 0, 0, kSide, kSide, {255, 255, 255, 255});

    const ScreenImage image = Frame();
    EXPECT_EQ(Show(At(image, 10, 32)), Show({255, 255, 0, 255}));
    EXPECT_EQ(Show(At(image, 54, 32)), Show({0, 0, 255, 255}));
}

TEST_F(GlBackend, TextureFormatsUploadAndReuploadByVersion) {
    if (Delegated()) return;
    auto rgb565 = *Texture::Create(2, 2, TextureFormat::RGB565, false, "565");
    const std::uint8_t red565[8] = {0x00, 0xF8, 0x00, 0xF8, 0x00, 0xF8, 0x00, 0xF8};
    ASSERT_TRUE(rgb565->LoadRawData(red565).Ok());
    rgb565->Apply(false);
    // One DXT1 block, both end colours pure blue, every index 0.
    auto dxt1 = *Texture::Create(4, 4, TextureFormat::DXT1, false, "dxt1");
    const std::uint8_t blueBlock[8] = {0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0};
    ASSERT_TRUE(dxt1->LoadRawData(blueBlock).Ok());
    dxt1->Apply(false);
    auto rgba = *Texture::Create(2, 2, TextureFormat::RGBA32, false, "rgba");
    ASSERT_TRUE(rgba->SetPixels32(std::vector<Color32>(4, {0, 255, 0, 255})).Ok());
    rgba->Apply(false);

    const std::shared_ptr<Texture> textures[] = {rgb565, dxt1, rgba};
    for (int i = 0; i < 3; ++i) {
        DrawCmd& cmd = m_list.Overlays.emplace_back();
        cmd.Material = sprite;
        cmd.MainTexture = textures[i];
        AddQuad(m_list, cmd, static_cast<float>(i) * 20.0f, 0, static_cast<float>(i) * 20.0f + 20.0f, kSide,
                {255, 255, 255, 255});
    }
    ScreenImage image = Frame();
    EXPECT_EQ(Show(At(image, 10, 32)), Show({255, 0, 0, 255}));
    EXPECT_EQ(Show(At(image, 30, 32)), Show({0, 0, 255, 255}));
    EXPECT_EQ(Show(At(image, 50, 32)), Show({0, 255, 0, 255}));
    EXPECT_EQ(m_backend->LastFrameStats().TextureUploads, 3);

    image = Frame();
    EXPECT_EQ(m_backend->LastFrameStats().TextureUploads, 0) << "unchanged textures stay uploaded";
    ASSERT_TRUE(rgba->SetPixels32(std::vector<Color32>(4, {255, 0, 255, 255})).Ok());
    rgba->Apply(false);
    image = Frame();
    EXPECT_EQ(m_backend->LastFrameStats().TextureUploads, 1);
    EXPECT_EQ(Show(At(image, 50, 32)), Show({255, 0, 255, 255}));
}

TEST_F(GlBackend, BlurPassRunsThroughATemporaryTarget) {
    if (Delegated()) return;
    CameraPass& pass = AddCamera({0, 0, 0, 1});
    pass.Image = RenderTexture::Create(kSide, kSide, 0, "image");
    DrawCmd& white = pass.Draws.emplace_back();
    white.Camera = 0;
    white.Material = sprite;
    AddQuad(m_list, white, 0, 0, 32, kSide, {255, 255, 255, 255});
    auto temp = RenderTexture::Create(kSide, kSide, 0, "temp");
    Material blur("Hidden/Blur");
    blur.SetVector("_Parameter", {2, -2, 0, 0});
    BlitCmd horizontal;
    horizontal.Source = pass.Image;
    horizontal.Dest = temp;
    horizontal.Material = blur.Snapshot();
    horizontal.Pass = 2;
    pass.Blits.push_back(horizontal);
    BlitCmd copy;
    copy.Source = temp;
    pass.Blits.push_back(copy);

    const ScreenImage image = Frame();
    EXPECT_EQ(Show(At(image, 4, 32)), Show({255, 255, 255, 255}));
    EXPECT_EQ(Show(At(image, 60, 32)), Show({0, 0, 0, 255}));
    const Color32 edge = At(image, 32, 32);
    EXPECT_TRUE(edge.r > 20 && edge.r < 235) << "the edge is blurred: " << Show(edge);
    // Horizontal only: along the edge nothing changes vertically.
    EXPECT_EQ(Show(At(image, 32, 8)), Show(edge));
}

// A text quad given as a stream of two triangles (as a mesh effect such as an outline leaves
// it) samples the text's image as the four-vertex quad does: over the measured region only.
TEST_F(GlBackend, TextAsATriangleStreamSamplesLikeItsQuad) {
    if (Delegated()) return;
    auto run = std::make_shared<TextRun>();
    run->Text = "WWWW";
    run->FontSize = 24;
    run->MeasuredSize = {30, 24};  // narrower than the text's image: its left side fills the quad
    auto draw = [&](bool stream) {
        platform::testing::NewFrame(m_list, kSide, {0, 0, 0, 1});
        DrawCmd& cmd = m_list.Overlays.emplace_back();
        cmd.Material = sprite;
        cmd.Text = run;
        const Color32 white{255, 255, 255, 255};
        const Vertex q[4] = {{{4, 16, 0}, {0, 0}, white},
                             {{4, 48, 0}, {0, 1}, white},
                             {{60, 48, 0}, {1, 1}, white},
                             {{60, 16, 0}, {1, 0}, white}};
        const std::uint32_t quad[6] = {0, 1, 2, 2, 3, 0};
        if (stream) {
            const Vertex v[6] = {q[0], q[1], q[2], q[2], q[3], q[0]};
            const std::uint32_t i[6] = {0, 1, 2, 3, 4, 5};
            m_list.AddGeometry(cmd, v, i);
        } else {
            m_list.AddGeometry(cmd, q, quad);
        }
        return Frame();
    };
    const ScreenImage asQuad = draw(false), asStream = draw(true);
    int lit = 0, differ = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const Color32 a = At(asQuad, x, y);
            if (a.r > 128) ++lit;
            if (!Near(a, At(asStream, x, y), 8)) ++differ;
        }
    EXPECT_GT(lit, 50) << "the text is drawn";
    EXPECT_EQ(differ, 0);
}

// A parametrised test (its name holds a '/') re-runs in its child like any other.
class GlWindowSizes : public platform::testing::GlWindowTest, public ::testing::WithParamInterface<int> {
protected:
    GlWindowSizes() : GlWindowTest(GetParam()) {}
};

TEST_P(GlWindowSizes, ScreenIsTheWindowsSizeAndTheCameraClearFillsIt) {
    if (Delegated()) return;
    const int side = GetParam();
    DrawList list;
    platform::testing::NewFrame(list, side, {1, 0, 0, 1});
    const ScreenImage image = Frame(list);
    ASSERT_EQ(image.Width, side);
    ASSERT_EQ(image.Height, side);
    for (const glm::ivec2 p : {glm::ivec2{0, 0}, glm::ivec2{side - 1, side - 1}})
        EXPECT_EQ(Show(At(image, p.x, p.y)), Show({255, 0, 0, 255})) << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(Sides, GlWindowSizes, ::testing::Values(16, 48));

}  // namespace

// The named GLSL shaders of resources/shaders/ on the GL backend, read back with ReadScreen:
// every name the stage and the UI use builds a program, and each effect and sprite shader
// gives the colours its properties ask for (grey scale, sepia, overlay modes, rule fade,
// scrolling and displaced texture coordinates, the scroll view's soft mask); every texture
// format draws the texels of its sampling copy; textures first sampled mid-frame leave the
// draws where they were. Without a display each test re-runs itself in a child process
// under xvfb-run; it skips only when no X server can start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/testing/GlWindowTest.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/TempDirs.h"
#include "platform/tests/render/GlTestFrame.h"

using namespace platform::render;
using platform::log::LogType;

namespace {

constexpr int kSide = 64;

std::string Show(Color32 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

bool Near(Color32 a, Color32 b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// A point-filtered texture from its texels, bottom row first.
std::shared_ptr<Texture> Texels(int width, int height, std::vector<Color32> texels) {
    auto t = *Texture::Create(width, height, TextureFormat::RGBA32, false, "texels");
    EXPECT_TRUE(t->SetPixels32(texels).Ok());
    t->SetFilterMode(FilterMode::Point);
    t->Apply(false);
    return t;
}

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
// Red's luminance (0.299) and its sepia tone.
constexpr Color32 kRedGrey{76, 76, 76, 255};
constexpr Color32 kRedSepia{125, 62, 20, 255};

class GlShaders : public platform::testing::GlWindowTest {
protected:
    ScreenImage Frame() { return GlWindowTest::Frame(m_list); }

    // A whole-screen overlay quad through the material, texture coordinates 0..1.
    void AddOverlay(const Material& material, std::shared_ptr<Texture> texture,
                    Color32 vertexColour = kWhite) {
        DrawCmd& cmd = m_list.Overlays.emplace_back();
        cmd.Material = material.Snapshot();
        cmd.MainTexture = std::move(texture);
        const float s = kSide;
        const Vertex v[4] = {{{0, 0, 0}, {0, 0}, vertexColour},
                             {{0, s, 0}, {0, 1}, vertexColour},
                             {{s, s, 0}, {1, 1}, vertexColour},
                             {{s, 0, 0}, {1, 0}, vertexColour}};
        const std::uint32_t i[6] = {0, 1, 2, 2, 3, 0};
        m_list.AddGeometry(cmd, v, i);
    }
    // An effect pass drawing `source` through the material onto the camera's destination.
    void AddBlit(CameraPass& pass, const Material& material, std::shared_ptr<Texture> source,
                 int shaderPass = -1) {
        BlitCmd& blit = pass.Blits.emplace_back();
        blit.Source = std::move(source);
        blit.Material = material.Snapshot();
        blit.Pass = shaderPass;
    }

    platform::testing::LogCapture m_log;
    DrawList m_list;
};

TEST_F(GlShaders, EveryNamedShaderBuildsItsProgram) {
    if (Delegated()) return;
    for (const char* name :
         {"UI/Default", "Sprites/Default", "Custom/SpriteGrayScale", "Custom/SpriteSepia",
          "Custom/ScrollTexture", "Custom/Displace", "UI/VerticalSoftMaskScrollRectShader",
          "Hidden/GrayScale", "Hidden/Sepia", "Hidden/Blur", "Hidden/ScreenOverlay", "Hidden/RuleFade",
          "Custom/MMDSkin"})
        EXPECT_TRUE(m_backend->HasProgram(name)) << name;
    EXPECT_EQ(m_log.Count(LogType::Error), 0) << m_log.Tail();
    // The stock resources leave no registered shader without a program.
    EXPECT_FALSE(m_log.Contains("No GL program")) << m_log.Tail();
}

TEST_F(GlShaders, AMissingSharedShaderFileIsNamedWhenTheDefaultCannotBuild) {
    if (Delegated()) return;
    const std::filesystem::path folder = ::testing::TempDir() + "/shaders-without-prelude";
    std::filesystem::create_directories(folder / "Sprites");
    std::filesystem::copy_file(std::filesystem::path(SORVANE_SOURCE_DIR) / "resources/shaders/Sprites/Default.frag",
                               folder / "Sprites/Default.frag", std::filesystem::copy_options::overwrite_existing);
    auto created = gl::GlRenderBackend::Create(m_window->Handle(), folder);
    ASSERT_FALSE(created);
    EXPECT_NE(created.Message().find("Common.glsl is missing"), std::string::npos) << created.Message();
}

TEST_F(GlShaders, CameraEffectsGiveTheColoursOfTheirProperties) {
    if (Delegated()) return;
    const auto overlay = Texels(1, 1, {{0, 128, 255, 255}});
    const auto rule =
        Texels(4, 1, {{0, 0, 0, 255}, {0, 0, 0, 255}, kWhite, kWhite});  // black left, white right
    struct Case {
        const char* what;
        const char* shader;
        int pass;
        std::function<void(Material&)> set;
        Color32 source;
        Color32 left, right;  // probes at x 8 and 56; the background is blue
    };
    const Case cases[] = {
        {"grey scale", "Hidden/GrayScale", -1, [](Material&) {}, kRed, kRedGrey, kRedGrey},
        {"grey ramp offset",
         "Hidden/GrayScale",
         -1,
         [](Material& m) { m.SetFloat("_RampOffset", 0.2f); },
         kRed,
         {127, 127, 127, 255},
         {127, 127, 127, 255}},
        {"sepia", "Hidden/Sepia", -1, [](Material&) {}, kRed, kRedSepia, kRedSepia},
        {"overlay multiply",
         "Hidden/ScreenOverlay",
         2,
         [&](Material& m) { m.SetTexture("_Overlay", overlay); },
         {255, 255, 128, 255},
         {0, 128, 128, 255},
         {0, 128, 128, 255}},
        {"overlay multiply at half",
         "Hidden/ScreenOverlay",
         2,
         [&](Material& m) {
             m.SetTexture("_Overlay", Texels(1, 1, {kWhite}));
             m.SetFloat("_Intensity", 0.5f);
         },
         {200, 100, 0, 255},
         {100, 50, 0, 255},
         {100, 50, 0, 255}},
        {"overlay additive",
         "Hidden/ScreenOverlay",
         0,
         [&](Material& m) { m.SetTexture("_Overlay", overlay); },
         {100, 100, 0, 255},
         {100, 228, 255, 255},
         {100, 228, 255, 255}},
        {"rule fade at 0", "Hidden/RuleFade", -1,
         [&](Material& m) {
             m.SetTexture("_RuleTex", rule);
             m.SetFloat("Rate", 0);
         },
         kRed, kBlue, kBlue},
        {"rule fade at half", "Hidden/RuleFade", -1,
         [&](Material& m) {
             m.SetTexture("_RuleTex", rule);
             m.SetFloat("Rate", 0.5f);
         },
         kRed, kRed, kBlue},
        {"rule fade at 1", "Hidden/RuleFade", -1,
         [&](Material& m) {
             m.SetTexture("_RuleTex", rule);
             m.SetFloat("Rate", 1);
         },
         kRed, kRed, kRed},
    };
    for (const Case& c : cases) {
        CameraPass& pass = platform::testing::NewFrame(m_list, kSide, kBlue.ToColor());
        Material material(c.shader);
        c.set(material);
        AddBlit(pass, material, Texels(1, 1, {c.source}), c.pass);
        const ScreenImage image = Frame();
        const Color32 left = At(image, 8, 32), right = At(image, 56, 32);
        EXPECT_TRUE(Near(left, c.left)) << c.what << ": left " << Show(left) << ", wanted " << Show(c.left);
        EXPECT_TRUE(Near(right, c.right))
            << c.what << ": right " << Show(right) << ", wanted " << Show(c.right);
    }
    EXPECT_EQ(m_log.Count(LogType::Error), 0) << m_log.Tail();
}

TEST_F(GlShaders, SpriteShadersMoveAndRecolourTheirTexture) {
    if (Delegated()) return;
    // Red on the left half, green on the right, repeating.
    const auto halves = Texels(4, 1, {kRed, kRed, kGreen, kGreen});
    const auto fullHeight = Texels(1, 1, {{255, 0, 0, 255}});  // red channel 1: the red offset pair applies
    struct Case {
        const char* what;
        const char* shader;
        std::shared_ptr<Texture> texture;
        Color32 vertexColour;
        std::function<void(Material&)> set;
        Color32 at8, at40;  // probes at x 8 and 40 (u 0.13 and 0.63)
    };
    const Case cases[] = {
        {"default", "Sprites/Default", halves, kWhite, [](Material&) {}, kRed, kGreen},
        {"default times vertex colour",
         "UI/Default",
         halves,
         {255, 128, 255, 255},
         [](Material&) {},
         {255, 0, 0, 255},
         {0, 128, 0, 255}},
        {"main colour",
         "Sprites/Default",
         halves,
         kWhite,
         [](Material& m) { m.SetColor(Color(0.5f, 1, 1, 1)); },
         {128, 0, 0, 255},
         kGreen},
        {"sprite grey", "Custom/SpriteGrayScale", nullptr, kRed, [](Material&) {}, kRedGrey, kRedGrey},
        {"sprite sepia", "Custom/SpriteSepia", nullptr, kRed, [](Material&) {}, kRedSepia, kRedSepia},
        {"scroll unmoved", "Custom/ScrollTexture", halves, kWhite, [](Material&) {}, kRed, kGreen},
        {"scroll by half", "Custom/ScrollTexture", halves, kWhite,
         [](Material& m) {
             m.SetVector("_Offset", {0.5f, 0, 0, 0});
         },
         kGreen, kRed},
        {"scroll repeated twice", "Custom/ScrollTexture", halves, kWhite,
         [](Material& m) {
             m.SetVector("_Scale", {2, 1, 0, 0});
         },
         kRed, kRed},
        {"displace without height", "Custom/Displace", halves, kWhite,
         [](Material& m) {
             m.SetVector("_OffsetRG", {0.5f, 0, 0, 0});
         },
         kRed, kGreen},
        {"displace by the red channel", "Custom/Displace", halves, kWhite,
         [&](Material& m) {
             m.SetTexture("_HeightTex", fullHeight);
             m.SetVector("_OffsetRG", {0.5f, 0, 0.25f, 0});  // green is 0: its pair adds nothing
         },
         kGreen, kRed},
    };
    for (const Case& c : cases) {
        platform::testing::NewFrame(m_list, kSide, kBlack.ToColor());
        Material material(c.shader);
        c.set(material);
        AddOverlay(material, c.texture, c.vertexColour);
        const ScreenImage image = Frame();
        const Color32 a = At(image, 8, 32), b = At(image, 40, 32);
        EXPECT_TRUE(Near(a, c.at8)) << c.what << ": at 8 " << Show(a) << ", wanted " << Show(c.at8);
        EXPECT_TRUE(Near(b, c.at40)) << c.what << ": at 40 " << Show(b) << ", wanted " << Show(c.at40);
    }
    EXPECT_EQ(m_log.Count(LogType::Error), 0) << m_log.Tail();
}

TEST_F(GlShaders, SoftMaskShowsTheBandBetweenItsScreenFractionsFromTheTop) {
    if (Delegated()) return;
    platform::testing::NewFrame(m_list, kSide, kBlack.ToColor());
    Material hard("UI/VerticalSoftMaskScrollRectShader");
    hard.SetFloat("_yMin", 0.25f);
    hard.SetFloat("_yMax", 0.75f);
    AddOverlay(hard, nullptr);
    ScreenImage image = Frame();
    // Rows from the bottom: 60 is near the top of the screen, 4 near the bottom.
    EXPECT_EQ(Show(At(image, 32, 60)), Show(kBlack));
    EXPECT_EQ(Show(At(image, 32, 32)), Show(kWhite));
    EXPECT_EQ(Show(At(image, 32, 4)), Show(kBlack));

    // Fading in over the quarter above _yMin: row 40 lies 0.367 from the top, about half way.
    platform::testing::NewFrame(m_list, kSide, kBlack.ToColor());
    Material soft("UI/VerticalSoftMaskScrollRectShader");
    soft.SetFloat("_yMin", 0.5f);
    soft.SetFloat("_yMax", 1.0f);
    soft.SetFloat("_yRangeTop", 0.25f);
    AddOverlay(soft, nullptr);
    image = Frame();
    EXPECT_EQ(Show(At(image, 32, 60)), Show(kBlack));
    const Color32 fading = At(image, 32, 40);
    EXPECT_TRUE(fading.r > 100 && fading.r < 140 && fading.r == fading.g) << Show(fading);
    EXPECT_EQ(Show(At(image, 32, 4)), Show(kWhite));
}

TEST_F(GlShaders, RenderTextureFirstSampledMidFrameLeavesTheDrawsWhereTheyWere) {
    if (Delegated()) return;
    // Render textures no camera has drawn into yet, sampled as the main texture and as a
    // height map: they read as transparent black and everything still lands on the screen.
    platform::testing::NewFrame(m_list, kSide, kBlue.ToColor());
    Material plain("Sprites/Default");
    AddOverlay(plain, RenderTexture::Create(8, 8, 0, "unused main"));
    Material displace("Custom/Displace");
    displace.SetTexture("_HeightTex", RenderTexture::Create(8, 8, 0, "unused height"));
    AddOverlay(displace, Texels(1, 1, {kRed}), {255, 255, 255, 128});
    const ScreenImage image = Frame();
    const Color32 mixed = At(image, 32, 32);
    EXPECT_TRUE(Near(mixed, {128, 0, 127, 255})) << Show(mixed);
    EXPECT_EQ(m_log.Count(LogType::Error), 0) << m_log.Tail();
}

TEST_F(GlShaders, EveryUploadedFormatDrawsWhatItsSamplingCopyHolds) {
    if (Delegated()) return;
    m_log.Clear();  // the backend's start-up notes
    // The GPU decodes block formats itself where the device takes them and the CPU decoders
    // fill in elsewhere; both must read the same texels in the same row order as the copy
    // the hit test samples. 4 x 4 texels, each varied where the format allows.
    using Bytes = std::vector<std::uint8_t>;
    auto pattern = [](int bytesPerTexel) {
        Bytes b;
        for (int i = 0; i < 16 * bytesPerTexel; ++i) b.push_back(static_cast<std::uint8_t>(i * 37 + 11));
        return b;
    };
    struct Case {
        TextureFormat format;
        Bytes data;
    };
    const Case cases[] = {
        {TextureFormat::RGBA32, pattern(4)},
        {TextureFormat::ARGB32, pattern(4)},
        {TextureFormat::BGRA32, pattern(4)},
        {TextureFormat::RGB24, pattern(3)},
        {TextureFormat::RGB565, pattern(2)},
        // Red and blue ends; the index rows 0..3 differ, the bottom row first.
        {TextureFormat::DXT1, {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF}},
        // Alpha 255 / 0 with a different index per texel; green and white ends.
        {TextureFormat::DXT5,
         {255, 0, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA, 0xE0, 0x07, 0xFF, 0xFF, 0x1B, 0xE4, 0x1B, 0xE4}},
        // Individual mode, base colours (15, 0, 0) and (0, 0, 15), table 2, the indices varied.
        {TextureFormat::ETC_RGB4, {0xF0, 0x00, 0x0F, 0x48, 0x0F, 0x0F, 0x33, 0x55}},
        // Differential mode, punch-through: index 2 of a non-opaque block is a hole.
        {TextureFormat::ETC2_RGBA1, {0x80, 0x80, 0x80, 0x00, 0x00, 0x81, 0x00, 0x42}},
        // EAC alpha (base 128, multiplier 2, table 0, indices varied) over a grey colour block.
        {TextureFormat::ETC2_RGBA8,
         {128, 0x20, 0x62, 0x49, 0x24, 0x92, 0x49, 0x24, 0x80, 0x80, 0x80, 0x02, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto texture = *Texture::Create(4, 4, c.format, false, TextureFormatName(c.format));
        ASSERT_TRUE(texture->LoadRawData(c.data).Ok()) << TextureFormatName(c.format);
        texture->SetFilterMode(FilterMode::Point);
        texture->Apply(false);
        platform::testing::NewFrame(m_list, kSide, kBlack.ToColor());
        AddOverlay(Material("Sprites/Default"), texture);
        const ScreenImage image = Frame();
        for (int ty = 0; ty < 4; ++ty)
            for (int tx = 0; tx < 4; ++tx) {
                const Color32 copy = texture->Sample((tx + 0.5f) / 4, (ty + 0.5f) / 4);
                // Over the black background: the colour times its alpha.
                auto over = [&](std::uint8_t v) {
                    return static_cast<std::uint8_t>((v * copy.a + 127) / 255);
                };
                const Color32 wanted{over(copy.r), over(copy.g), over(copy.b), 255};
                const Color32 drawn = At(image, tx * 16 + 8, ty * 16 + 8);
                EXPECT_TRUE(Near(drawn, wanted))
                    << TextureFormatName(c.format) << " texel (" << tx << ", " << ty << "): drawn "
                    << Show(drawn) << ", sampled " << Show(wanted);
            }
    }
    EXPECT_EQ(m_log.Count(LogType::Error), 0) << m_log.Tail();
    EXPECT_EQ(m_log.Count(LogType::Warning), 0) << m_log.Tail();
}

}  // namespace

// Shader files are read before any GL call, so this needs no display: a pipe or a device in
// the shader folder fails the load instead of blocking it or filling memory.
TEST(GlProgramFiles, OnlyRegularShaderFilesAreRead) {
    platform::testing::TempDirs dirs;
    const std::filesystem::path folder = dirs.Root() / "shaders";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Common.vert") << "#version 330 core\n";
    ASSERT_EQ(::mkfifo((folder / "Common.glsl").c_str(), 0600), 0);
    auto piped = platform::render::gl::GlProgram::Load(folder, "Plain");
    ASSERT_FALSE(piped);
    EXPECT_NE(piped.Message().find("Common.glsl is a pipe"), std::string::npos) << piped.Message();

    std::filesystem::remove(folder / "Common.glsl");
    std::ofstream(folder / "Common.glsl") << "#version 330 core\n";
    std::filesystem::create_symlink("/dev/zero", folder / "Plain.frag");
    auto device = platform::render::gl::GlProgram::Load(folder, "Plain");
    ASSERT_FALSE(device);
    EXPECT_NE(device.Message().find("Plain.frag is a device"), std::string::npos) << device.Message();
    auto missing = platform::render::gl::GlProgram::Load(folder, "Gone");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.Message().find("Gone.frag is missing"), std::string::npos) << missing.Message();
}

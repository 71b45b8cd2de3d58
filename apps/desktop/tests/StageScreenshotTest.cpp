// End to end through the window: the built `sorvane` draws the test stage with the GL
// backend under Xvfb (Mesa llvmpipe) and writes a screenshot, which is probed here: the
// size, the red sprite still red, the sprite behind the grey-scale camera grey, the text
// drawn, the backdrop where nothing is, the fitted backdrop's frame on the view's left, top
// and bottom edges (its right one cut off), the outlined text with its outline round it.
// Skips only when no X server can start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "apps/desktop/TestStage.h"
#include "platform/render/ImageCodec.h"
#include "platform/testing/GlWindowTest.h"

namespace fs = std::filesystem;
using desktop::TestStage;
using platform::render::Color32;
using platform::render::ImageCodec;
using platform::render::RgbaImage;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Screenshot pixel at (x, y) with the origin top-left, as the stage's probe points are given.
Color32 At(const RgbaImage& image, int x, int y) {
    return image.Pixels[static_cast<std::size_t>(image.Height - 1 - y) * static_cast<std::size_t>(image.Width) +
                        static_cast<std::size_t>(x)];
}

std::string Show(Color32 c) { return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")"; }

bool Near(Color32 c, glm::ivec3 want, int tolerance) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}

bool IsGrey(Color32 c, int tolerance = 6) {
    return std::abs(c.r - c.g) <= tolerance && std::abs(c.g - c.b) <= tolerance && std::abs(c.r - c.b) <= tolerance;
}

// One test, so one sorvane run writes the screenshot that every check reads (ctest runs
// each test case as its own process, possibly in parallel).
class StageScreenshot : public ::testing::Test {
protected:
    void Run() {
        const fs::path out = SORVANE_E2E_OUT;
        fs::create_directories(out);
        png = out / "stage.png";
        log = out / "stage.log";
        fs::remove(png);
        const auto run = platform::testing::RunUnderXvfb(
            "'" + std::string(SORVANE_DESKTOP_BIN) + "' --test-stage --window 540x960 --exit-after-frames 8 --screenshot '" +
                png.string() + "' --log-level info",
            "1080x1920x24", log);
        skipReason = run.SkipReason;
        status = run.Status;
        output = run.Output;
    }

    void SetUp() override {
        Run();
        if (!skipReason.empty()) GTEST_SKIP() << skipReason;
        ASSERT_EQ(status, 0) << "sorvane under xvfb-run failed; its output:\n" << output;
        ASSERT_TRUE(fs::exists(png)) << output;
        const std::string bytes = ReadFile(png);
        auto decoded = ImageCodec::Decode(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), png.string());
        ASSERT_TRUE(decoded.Ok()) << decoded.Message();
        image = std::move(*decoded);
    }

    fs::path png, log;
    int status = -1;
    std::string output, skipReason;
    RgbaImage image;
};

TEST_F(StageScreenshot, ShowsTheSpritesTheGreyEffectAndTheText) {
    ASSERT_EQ(image.Width, TestStage::Width);
    ASSERT_EQ(image.Height, TestStage::Height);

    // Sprites where the cameras put them, with their colours.
    const int inside = TestStage::SpriteSide / 2 - 12, outside = TestStage::SpriteSide / 2 + 12;
    const glm::ivec2 offsets[] = {{0, 0}, {inside, 0}, {-inside, 0}, {0, inside}, {0, -inside}};
    for (const auto& d : offsets) {
        const glm::ivec2 p = TestStage::ColourProbe + d;
        const Color32 c = At(image, p.x, p.y);
        EXPECT_TRUE(c.r > 180 && c.g < 70 && c.b < 70) << "red sprite at " << p.x << "," << p.y << " is " << Show(c);
        const glm::ivec2 q = TestStage::GreyProbe + d;
        const Color32 g = At(image, q.x, q.y);
        // The blue (30, 90, 230) through "Hidden/GrayScale": its luminance, about 88.
        EXPECT_TRUE(IsGrey(g) && g.r > 65 && g.r < 115) << "grey sprite at " << q.x << "," << q.y << " is " << Show(g);
    }
    const Color32 backdrop = At(image, TestStage::BackdropProbe.x, TestStage::BackdropProbe.y);
    EXPECT_TRUE(backdrop.b > backdrop.r + 30 && backdrop.b < 120) << "backdrop is " << Show(backdrop);
    // Just outside each sprite the first camera's backdrop shows, also through the grey
    // camera's transparent clear.
    for (const glm::ivec2 centre : {TestStage::ColourProbe, TestStage::GreyProbe})
        for (const auto& d : {glm::ivec2{outside, 0}, glm::ivec2{-outside, 0}, glm::ivec2{0, outside}}) {
            const Color32 c = At(image, centre.x + d.x, centre.y + d.y);
            EXPECT_EQ(Show(c), Show(backdrop)) << "at " << centre.x + d.x << "," << centre.y + d.y;
        }
    // The white border of the grey sprite stays white: the effect keeps light values.
    const Color32 border = At(image, TestStage::GreyProbe.x, TestStage::GreyProbe.y - TestStage::SpriteSide / 2 + 2);
    EXPECT_TRUE(IsGrey(border) && border.r > 230) << "grey sprite border is " << Show(border);

    // The text, drawn around its centre.
    int bright = 0, brightAbove = 0;
    for (int y = TestStage::TextCentre.y - TestStage::TextPixels; y <= TestStage::TextCentre.y + TestStage::TextPixels; ++y)
        for (int x = TestStage::TextCentre.x - 200; x <= TestStage::TextCentre.x + 200; ++x) {
            const Color32 c = At(image, x, y);
            if (c.r > 200 && c.g > 200 && c.b > 200) ++bright;
        }
    // A band of the same size well above the text holds only backdrop.
    for (int y = TestStage::TextCentre.y - 3 * TestStage::TextPixels; y < TestStage::TextCentre.y - TestStage::TextPixels; ++y)
        for (int x = TestStage::TextCentre.x - 200; x <= TestStage::TextCentre.x + 200; ++x) {
            const Color32 c = At(image, x, y);
            if (c.r > 200 && c.g > 200 && c.b > 200) ++brightAbove;
        }
    EXPECT_GT(bright, 400) << "text pixels around the text centre";
    EXPECT_EQ(brightAbove, 0);

    // The fitted backdrop covers the view from its left edge: frame on the left, top and
    // bottom, the right frame cut off; the backdrop colour just inside the frame.
    const int f = TestStage::FramePixels / 2;
    const glm::ivec2 frame[] = {{f, 480}, {270, f}, {270, TestStage::Height - 1 - f}, {f, 20}};
    for (const auto& p : frame)
        EXPECT_TRUE(Near(At(image, p.x, p.y), TestStage::FrameColour, 8))
            << "backdrop frame at " << p.x << "," << p.y << " is " << Show(At(image, p.x, p.y));
    const glm::ivec2 inner[] = {{TestStage::Width - 1 - f, 480},
                                {3 * f + TestStage::FramePixels, 480},
                                {270, 3 * f + TestStage::FramePixels}};
    for (const auto& p : inner)
        EXPECT_TRUE(Near(At(image, p.x, p.y), TestStage::BackdropColour, 3))
            << "backdrop at " << p.x << "," << p.y << " is " << Show(At(image, p.x, p.y));

    // The outlined text: white glyphs, and outline colour round them on every side, within
    // its band only.
    const glm::ivec2 oc = TestStage::OutlineCentre;
    glm::ivec2 whiteMin{TestStage::Width, TestStage::Height}, whiteMax{-1, -1};
    glm::ivec2 lineMin = whiteMin, lineMax = whiteMax;
    int white = 0, line = 0, lineOutside = 0;
    for (int y = oc.y - 110; y <= oc.y + 110; ++y)
        for (int x = 20; x < TestStage::Width - 20; ++x) {
            const Color32 c = At(image, x, y);
            const bool inBand = std::abs(y - oc.y) <= 50;
            if (Near(c, TestStage::OutlineColour, 40)) {
                if (!inBand) ++lineOutside;
                ++line;
                lineMin = glm::min(lineMin, glm::ivec2{x, y});
                lineMax = glm::max(lineMax, glm::ivec2{x, y});
            } else if (c.r > 220 && c.g > 220 && c.b > 220 && inBand) {
                ++white;
                whiteMin = glm::min(whiteMin, glm::ivec2{x, y});
                whiteMax = glm::max(whiteMax, glm::ivec2{x, y});
            }
        }
    EXPECT_GT(white, 300) << "white text pixels round " << oc.x << "," << oc.y;
    EXPECT_GT(line, 300) << "outline pixels round " << oc.x << "," << oc.y;
    EXPECT_EQ(lineOutside, 0) << "outline pixels outside the text's band";
    EXPECT_GT(whiteMax.x - whiteMin.x, 150) << "the text's width on the screen";
    EXPECT_LT(lineMin.x, whiteMin.x);
    EXPECT_GT(lineMax.x, whiteMax.x);
    EXPECT_LT(lineMin.y, whiteMin.y);
    EXPECT_GT(lineMax.y, whiteMax.y);

    // No GL or shader errors on the way.
    EXPECT_EQ(output.find("OpenGL error"), std::string::npos) << output;
    EXPECT_EQ(output.find("does not compile"), std::string::npos) << output;
    EXPECT_EQ(output.find("does not link"), std::string::npos) << output;
    EXPECT_EQ(output.find("is not drawn"), std::string::npos) << output;
}

}  // namespace

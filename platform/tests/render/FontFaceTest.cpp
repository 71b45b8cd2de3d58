/*
 * Exercises font loading, text measurement and rasterising to an RGBA bitmap, without opening a
 * window. Most tests load a face, measure a string, then check those numbers against the bitmap or
 * against pixels counted from its alpha bytes. The failure tests register their own fonts.json
 * before loading, since the load reads its font list from there. That configuration is shared
 * static state, so the registry is reset around each test and between the cases of a loop.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/core/StaticRegistry.h"
#include "platform/render/FontFace.h"
#include "platform/render/TextMetrics.h"
#include "platform/storage/Resources.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/TempDirs.h"

using platform::ErrorCode;
using platform::StaticRegistry;
using platform::render::FontFace;
using platform::render::FontStyle;
using platform::render::TextAlignment;
using platform::storage::Resources;

namespace {

class FontFaceTest : public ::testing::Test {
protected:
    // Resetting on both sides means a test neither inherits a virtual fonts.json from an earlier
    // one nor leaves its own behind.
    void SetUp() override { StaticRegistry::ResetAll(); }
    void TearDown() override { StaticRegistry::ResetAll(); }

    // An empty name picks the configured default font. A failed load is recorded without stopping
    // the test and gives null, so callers assert on the pointer before using it.
    std::shared_ptr<const FontFace> Face(int size, FontStyle style = FontStyle::Normal, std::string_view name = "") {
        auto face = FontFace::Load(name, size, style);
        EXPECT_TRUE(face.Ok()) << (face.Ok() ? "" : face.Message());
        return face.Ok() ? *face : nullptr;
    }

    // Google Test builds a new fixture for each test, and members are constructed before SetUp, so
    // the capture is already running when the registry is reset.
    platform::testing::LogCapture log;
};

// Counts pixels with any ink. Alpha is the fourth byte of each pixel, so two pixels (8 bytes) are
// read at indices 3 and 7; an empty bitmap gives 0.
int Coverage(const platform::render::TextBitmap& bmp) {
    int lit = 0;
    for (std::size_t i = 3; i < bmp.Rgba.size(); i += 4) lit += bmp.Rgba[i] > 0;
    return lit;
}

TEST_F(FontFaceTest, DefaultFontHasPlausibleMetricsAndAdvances) {
    auto face = Face(32);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->Name(), "DejaVu Sans");
    EXPECT_GT(face->Ascent(), 20);
    EXPECT_GT(face->Descent(), 0);
    EXPECT_GE(face->LineHeight(), face->Ascent() + face->Descent());
    EXPECT_GT(face->Advance(U'W'), face->Advance(U'i'));
    EXPECT_EQ(face->Advance(U'\n'), 0);
    // A width is the width the line is drawn with, on a long line too, where the rounded
    // advances alone fall several pixels short of it (and a crop to them lost the last glyph).
    for (int size : {18, 32, 36}) {
        const char* line = "That is my mirror. It always agrees with me.";
        auto sized = Face(size);
        auto bmp = sized->Rasterize(line);
        ASSERT_TRUE(bmp.Ok()) << bmp.Message();
        EXPECT_EQ(sized->MeasureWidth(line), bmp->Width) << size;
    }
    // Doubling the size about doubles it.
    auto big = Face(64);
    // The slack of 4 pixels allows for rounding at each size.
    EXPECT_NEAR(big->MeasureWidth("Hello"), 2 * face->MeasureWidth("Hello"), 4);
    // Blocks: widest line; first line one line height, the next ones times the spacing.
    auto block = face->Measure("ab\nabcd", 1.5f);
    EXPECT_EQ(block.x, face->MeasureWidth("abcd"));
    // The first line counts 1 and the second 1.5, giving 2.5 line heights, rounded up: a line
    // height of 37 would give 92.5, so 93.
    EXPECT_EQ(block.y, static_cast<int>(std::ceil(face->LineHeight() * 2.5f)));
    // Empty text has no height at all, not that of one blank line.
    EXPECT_EQ(face->Measure("", 1.0f), glm::ivec2(0, 0));
}

TEST_F(FontFaceTest, JapaneseComesFromTheFallbackFont) {
    auto face = Face(24);
    ASSERT_TRUE(face);
    EXPECT_TRUE(face->HasGlyph(U'あ'));
    EXPECT_GT(face->Advance(U'あ'), 0);
    auto bmp = FontFace::Load("", 24)->get()->Rasterize("aあ");
    ASSERT_TRUE(bmp.Ok()) << bmp.Message();
    EXPECT_GE(bmp->Width, face->MeasureWidth("aあ"));
    // The Japanese glyph has ink right of the Latin one.
    int split = face->Advance(U'a') + 2;
    // The split sits 2 pixels past the Latin advance, so a slight overhang of the "a" is not
    // counted as Japanese ink.
    int rightInk = 0;
    for (int y = 0; y < bmp->Height; ++y)
        for (int x = split; x < bmp->Width; ++x) rightInk += bmp->Rgba[(y * bmp->Width + x) * 4 + 3] > 0;
    EXPECT_GT(rightInk, 20);
}

TEST_F(FontFaceTest, BoldIsWiderThanRegularAndStylesAreCachedApart) {
    auto regular = Face(32), bold = Face(32, FontStyle::Bold), italic = Face(32, FontStyle::Italic);
    ASSERT_TRUE(regular && bold && italic);
    EXPECT_GT(bold->MeasureWidth("Hello world"), regular->MeasureWidth("Hello world"));
    // Both faces are still held here, so different addresses do mean different objects.
    EXPECT_NE(regular.get(), bold.get());
    // The same size and style must return the very object still held, not an equal copy.
    EXPECT_EQ(regular.get(), Face(32).get());
}

TEST_F(FontFaceTest, RasterisesHeadlessWhiteGlyphsWithAlpha) {
    auto face = Face(32);
    ASSERT_TRUE(face);
    auto bmp = face->Rasterize("Hg");
    ASSERT_TRUE(bmp.Ok()) << bmp.Message();
    EXPECT_GE(bmp->Width, face->MeasureWidth("Hg"));
    EXPECT_GE(bmp->Height, face->LineHeight());
    EXPECT_EQ(bmp->Baseline, face->Ascent());
    ASSERT_EQ(bmp->Rgba.size(), static_cast<std::size_t>(bmp->Width * bmp->Height * 4));
    EXPECT_GT(Coverage(*bmp), 100);
    // Colour stays 255 even where alpha is 0, so the glyph's shape is in the alpha channel alone.
    // The assertion stops at the first bad pixel rather than reporting thousands.
    for (std::size_t i = 0; i < bmp->Rgba.size(); i += 4) {
        ASSERT_EQ(bmp->Rgba[i], 255);
        ASSERT_EQ(bmp->Rgba[i + 2], 255);
    }
    // "g" reaches below the baseline.
    int below = 0;
    for (int y = bmp->Baseline + 1; y < bmp->Height; ++y)
        for (int x = 0; x < bmp->Width; ++x) below += bmp->Rgba[(y * bmp->Width + x) * 4 + 3] > 0;
    EXPECT_GT(below, 0);
    // A line of zero-width characters only draws nothing and keeps the other lines.
    auto zeroWidth = face->Rasterize("Hg\n\u200B");
    ASSERT_TRUE(zeroWidth.Ok()) << zeroWidth.Message();
    EXPECT_EQ(Coverage(*zeroWidth), Coverage(*bmp));

    // Two lines, right-aligned: the short line's ink starts right of the long line's.
    auto two = face->Rasterize("i\niiiiii", TextAlignment::Right);
    ASSERT_TRUE(two.Ok());
    // Scans column by column and returns the leftmost lit x within rows y0 up to but not including
    // y1, or -1 if the band is blank.
    auto firstInkX = [&](int y0, int y1) {
        for (int x = 0; x < two->Width; ++x)
            for (int y = y0; y < y1; ++y)
                if (two->Rgba[(y * two->Width + x) * 4 + 3] > 0) return x;
        return -1;
    };
    int lh = face->LineHeight();
    // Right-aligned, the single "i" starts about five advances after the row of six; asking for
    // only four leaves room for rounding. The min keeps the second band inside the bitmap.
    EXPECT_GT(firstInkX(0, lh), firstInkX(lh, std::min(2 * lh, two->Height)) + face->Advance(U'i') * 4);

    // Past the bitmap cap: a clear error, nothing drawn.
    auto huge = FontFace::Load("", FontFace::MaxPixelSize);
    ASSERT_TRUE(huge.Ok());
    auto tooWide = (*huge)->Rasterize(std::string(40, 'W'));
    ASSERT_FALSE(tooWide.Ok());
    EXPECT_EQ(tooWide.Err().Code, ErrorCode::Limit);
    // So is a line spacing (a template field) that spreads the lines past it either way; the
    // measured height saturates instead of wrapping.
    EXPECT_GT(face->Measure("a\nb", 1e9f).y, FontFace::MaxBitmapSide);
    // A negative spacing puts the second line far above the first, so the extent has to be checked
    // in both directions.
    for (float spacing : {1e9f, -1e9f}) {
        auto spread = face->Rasterize("a\nb", TextAlignment::Left, spacing);
        ASSERT_FALSE(spread.Ok()) << spacing;
        EXPECT_EQ(spread.Err().Code, ErrorCode::Limit);
    }

    // Empty text is a success with a zero-sized bitmap, so callers need not treat it as an error.
    auto empty = face->Rasterize("");
    ASSERT_TRUE(empty.Ok());
    EXPECT_EQ(empty->Width, 0);
    EXPECT_TRUE(empty->Rgba.empty());
}

TEST_F(FontFaceTest, MissingFontFileIsAClearError) {
    // With the default font missing and no fallback listed, nothing can stand in, so the load has
    // to fail.
    Resources::AddVirtual("fonts.json", R"({"default": "Gone", "fallback": [],
        "fonts": {"Gone": {"regular": "/nonexistent/fonts/Gone.ttf"}}})");
    auto face = FontFace::Load("", 20);
    ASSERT_FALSE(face.Ok());
    EXPECT_NE(face.Message().find("/nonexistent/fonts/Gone.ttf"), std::string::npos) << face.Message();
    EXPECT_TRUE(log.Contains("/nonexistent/fonts/Gone.ttf", platform::log::LogType::Error));
    // The default name comes from the configuration and is available even though that font could
    // not be loaded.
    EXPECT_EQ(FontFace::DefaultName(), "Gone");
}

TEST_F(FontFaceTest, FontFilesThatAreNotRegularFilesAreRefused) {
    // A pipe would block the font library's open for good; a device would be read forever.
    platform::testing::TempDirs dirs;
    const std::filesystem::path pipe = dirs.Root() / "Pipe.ttf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A pipe, a character device and a directory: three paths that exist but are not regular
    // files.
    for (const std::string& file : {pipe.string(), std::string("/dev/zero"), dirs.Root().string()}) {
        SCOPED_TRACE(file);
        StaticRegistry::ResetAll();
        // The first raw string ends with the quote that opens the path and the second begins with
        // the one that closes it. The path goes in unescaped, so it must hold no quote or
        // backslash.
        Resources::AddVirtual("fonts.json", R"({"default": "Odd", "fallback": [], "fonts": {"Odd": {"regular": ")" +
                                                file + R"("}}})");
        auto face = FontFace::Load("", 20);
        ASSERT_FALSE(face.Ok());
        EXPECT_NE(face.Message().find("not a regular file"), std::string::npos) << face.Message();
    }
}

TEST_F(FontFaceTest, BadConfigAndArgumentsFailCleanly) {
    struct Case {
        // Null keeps the built-in fonts.json.
        const char* config;
        const char* name;
        int size;
        bool ok;
        // Compared only when the load is expected to succeed and does.
        const char* expectName;
    } cases[] = {
        {nullptr, "", 0, false, ""},
        {nullptr, "", FontFace::MaxPixelSize + 1, false, ""},
        {"not json", "", 20, false, ""},
        {R"({"default": "Nope", "fonts": {}})", "", 20, false, ""},
        // An unknown name, or a listed font whose file is missing, uses the default font.
        {nullptr, "No Such Font", 20, true, "DejaVu Sans"},
        {R"({"default": "DejaVu Sans", "fonts": {
             "DejaVu Sans": {"regular": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
             "Lost": {"regular": "/nonexistent/Lost.ttf"}}})",
         "Lost", 20, true, "DejaVu Sans"},
    };
    for (const auto& c : cases) {
        StaticRegistry::ResetAll();
        // The null check matters: building a string_view from a null pointer is undefined.
        if (c.config) Resources::AddVirtual("fonts.json", std::string_view(c.config));
        auto face = FontFace::Load(c.name, c.size);
        EXPECT_EQ(face.Ok(), c.ok) << (c.config ? c.config : "built-in") << " / " << c.name << " / " << c.size;
        if (face.Ok()) {
            // Checks which font was really loaded, since a fallback to the default also reports
            // success.
            EXPECT_EQ((*face)->Name(), c.expectName);
        }
    }
}

TEST_F(FontFaceTest, MeasurerGivesTextMetricsRealWidths) {
    platform::render::FontFaceMeasurer measurer;
    auto face = Face(32);
    ASSERT_TRUE(face);
    glm::vec2 m = measurer.Measure("", 32, FontStyle::Normal, "Hello\nWorld!", 1.0f);
    // "World!" is the wider line, so it alone sets the width. Exact comparison is fine because
    // whole numbers this small convert to float without loss.
    EXPECT_EQ(m.x, static_cast<float>(face->MeasureWidth("World!")));
    EXPECT_EQ(m.y, static_cast<float>(face->LineHeight() * 2));
}

}  // namespace

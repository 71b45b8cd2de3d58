// Image files: our BMP reader (layouts, the game's alpha rule, every header check), PNG and
// JPEG through SDL2_image with the size cap checked from the header, PNG writing, loading
// into a texture, and the window-size flag.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/loop/Window.h"
#include "platform/render/BmpReader.h"
#include "platform/render/ImageCodec.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/TempDirs.h"

namespace fs = std::filesystem;
using namespace platform::render;
using platform::ErrorCode;
using platform::log::LogType;
using platform::testing::LogCapture;
using platform::testing::TempDirs;
namespace loop = platform::loop;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores the low 16 bits of v, low byte first as BMP fields are laid out, and drops the rest. It
// writes in place without growing b, so at + 2 must not exceed b.size().
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Stores v low byte first over four bytes: 54 becomes 36 00 00 00 in hex. As with Put16, the
// buffer must already be long enough.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A BMP file: headers, then masks (for a 40-byte header with bit fields), palette (B, G, R, A
// per entry; B, G, R for the 12-byte header) and the given pixel bytes.
struct Bmp {
    // Goes into the header-size field and also decides the field layout and where the pixels
    // start: 12 selects the core layout, any other value the layout of the 40-byte header.
    std::uint32_t headerSize = 40;
    // A negative height marks a top-down file, whose first stored row is the top one.
    std::int32_t width = 2, height = 2;
    std::uint16_t planes = 1, bpp = 24;
    // Written as given, even when it contradicts bpp: 0 is plain rows, 1 RLE8, 2 RLE4, 3 bit
    // fields, 4 embedded JPEG, 6 bit fields with alpha.
    std::uint32_t compression = 0;
    // Behind a 40-byte header these are extra bytes; in a longer header they fill its own mask
    // fields, so they add nothing to the file's size.
    std::vector<std::uint32_t> masks = {};  // R, G, B (, A)
    std::vector<std::array<std::uint8_t, 4>> palette = {};
    // Zero means "write the real palette length". Another value is written as it stands, so a
    // header can claim more entries than the file holds.
    std::uint32_t colorsUsed = 0;
    // Copied unchanged, so the caller supplies the row padding or the RLE codes.
    Bytes pixels = {};

    // Works out the pixel offset first, sizes the whole buffer, then fills fields at fixed
    // positions. The default header has no masks or palette, so its offset is 14 + 40 = 54, and 16
    // pixel bytes make a 70-byte file. Nothing is validated, which lets the tests build
    // contradictory files.
    Bytes Build() const {
        // Counts masks only when they follow the header. With a 56-byte header, four masks occupy
        // bytes 54 to 69, and the header itself ends at 14 + 56 = 70.
        const std::size_t maskBytes = headerSize == 40 ? masks.size() * 4 : 0;
        const std::size_t entry = headerSize == 12 ? 3 : 4;
        const std::size_t offset = 14 + headerSize + maskBytes + palette.size() * entry;
        Bytes b = {'B', 'M'};
        // Must come before the Put calls and the memcpy, which write by index. The zero fill also
        // supplies the fields that are never set, such as the reserved ones.
        b.resize(offset + pixels.size(), 0);
        Put32(b, 2, static_cast<std::uint32_t>(b.size()));
        Put32(b, 10, static_cast<std::uint32_t>(offset));
        Put32(b, 14, headerSize);
        if (headerSize == 12) {
            Put16(b, 18, static_cast<std::uint32_t>(width));
            Put16(b, 20, static_cast<std::uint32_t>(height));
            Put16(b, 22, planes);
            Put16(b, 24, bpp);
        } else {
            // The casts keep the two's complement bits, so a height of -2 is stored as FE FF FF FF
            // and reads back as negative.
            Put32(b, 18, static_cast<std::uint32_t>(width));
            Put32(b, 22, static_cast<std::uint32_t>(height));
            Put16(b, 26, planes);
            Put16(b, 28, bpp);
            Put32(b, 30, compression);
            Put32(b, 34, static_cast<std::uint32_t>(pixels.size()));
            Put32(b, 46, colorsUsed ? colorsUsed : static_cast<std::uint32_t>(palette.size()));
            // 54 is 14 + 40, which is both the end of a 40-byte header and the place of the red
            // mask inside a longer one, so one formula serves both.
            for (std::size_t i = 0; i < masks.size(); ++i) Put32(b, 54 + 4 * i, masks[i]);
        }
        // The same sum as in offset without the palette, so the loop below ends exactly where the
        // pixels begin.
        std::size_t at = 14 + headerSize + maskBytes;
        for (const auto& p : palette) {
            // With the 12-byte header entry is 3, so the fourth byte of each palette entry is left
            // out of the file.
            std::memcpy(&b[at], p.data(), entry);
            at += entry;
        }
        std::memcpy(b.data() + offset, pixels.data(), pixels.size());
        return b;
    }
};

// One file description with the pixels it must decode to. The expected order is bottom row first
// even when the file stores its rows top-down.
struct DecodeCase {
    const char* name;
    Bmp bmp;
    BmpOptions options;
    std::vector<Color32> expected;  // bottom row first
};

// Builds the table of accepted layouts. Fields a case leaves out keep the Bmp defaults, so the
// first one is a 2 x 2, 24-bit file whose rows are 6 bytes of colour and 2 of padding.
std::vector<DecodeCase> DecodeCases() {
    const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
    std::vector<DecodeCase> c;
    // 24 bits: B, G, R, rows padded to 4 bytes, bottom row first.
    c.push_back({"24-bit bottom-up", {.pixels = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}},
                 {}, {red, green, blue, white}});
    // The same bytes as the bottom-up case with only the sign of the height changed, so the two
    // expected rows swap: red and green, stored first, are now the top row.
    c.push_back({"24-bit top-down",
                 {.height = -2, .pixels = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}},
                 {}, {blue, white, red, green}});
    // 32 bits without masks: the top byte is free, so it is alpha.
    c.push_back({"32-bit free byte is alpha",
                 {.width = 2, .height = 1, .bpp = 32, .pixels = {0, 0, 255, 128, 255, 0, 0, 0}},
                 {}, {{255, 0, 0, 128}, {0, 0, 255, 0}}});
    // The same bytes again: the stored alphas 128 and 0 must be ignored, giving two opaque pixels.
    c.push_back({"32-bit alpha bits off",
                 {.width = 2, .height = 1, .bpp = 32, .pixels = {0, 0, 255, 128, 255, 0, 0, 0}},
                 {.ReadAlphaBits = false}, {red, blue}});
    // 16 bits 5-5-5: the top bit is free, a one-bit alpha.
    c.push_back({"16-bit 555 top bit is alpha",
                 {.width = 2, .height = 1, .bpp = 16, .pixels = {0x00, 0xFC, 0x1F, 0x00}},
                 {}, {{255, 0, 0, 255}, {0, 0, 255, 0}}});
    // 5-6-5 masks cover all 16 bits: opaque.
    c.push_back({"16-bit 565 bit fields",
                 {.width = 2, .height = 1, .bpp = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F},
                  .pixels = {0x00, 0xF8, 0xE0, 0x07}},
                 {}, {red, green}});
    // A V3 header's explicit alpha mask, colour masks in an unusual order.
    c.push_back({"32-bit V3 explicit alpha mask",
                 {.headerSize = 56, .width = 1, .height = 1, .bpp = 32, .compression = 3,
                  .masks = {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}, .pixels = {0x40, 0x10, 0x20, 0x30}},
                 {}, {{0x10, 0x20, 0x30, 0x40}}});
    // Palette entries carry alpha in their fourth byte.
    Bmp pal8{.width = 3, .height = 1, .bpp = 8, .palette = {{0, 0, 255, 64}, {255, 0, 0, 255}}, .pixels = {1, 0, 1, 0}};
    // Index 1 is the blue entry with alpha 255 and index 0 the red one with alpha 64; the fourth
    // pixel byte is row padding.
    c.push_back({"8-bit palette alpha", pal8, {}, {blue, {255, 0, 0, 64}, blue}});
    // Only the option differs from the case before, so red turns from alpha 64 to opaque.
    c.push_back({"8-bit palette alpha off", pal8, {.ReadPaletteAlpha = false}, {blue, red, blue}});
    // Nine 1-bit pixels need two bytes of a four-byte row.
    c.push_back({"1-bit palette",
                 {.width = 9, .height = 1, .bpp = 1, .palette = {{0, 0, 0, 255}, {255, 255, 255, 255}},
                  .pixels = {0b10100000, 0b10000000, 0, 0}},
                 {}, {white, {0, 0, 0, 255}, white, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255},
                      {0, 0, 0, 255}, white}});
    // The high nibble is the left pixel: 0x21 gives entry 2 (blue), then entry 1 (green), and the
    // next byte's high nibble gives entry 0 (red). Three pixels need two bytes, padded to four.
    c.push_back({"4-bit palette",
                 {.width = 3, .height = 1, .bpp = 4, .palette = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}},
                  .pixels = {0x21, 0x00, 0, 0}},
                 {}, {blue, green, red}});
    // An index past a short palette reads as opaque black.
    c.push_back({"index past the palette",
                 {.width = 1, .height = 1, .bpp = 8, .palette = {{0, 0, 255, 255}}, .colorsUsed = 1, .pixels = {7, 0, 0, 0}},
                 {}, {{0, 0, 0, 255}}});
    // RLE8: a run of 2, end of line, a literal run of 3 (padded), end of bitmap.
    c.push_back({"RLE8",
                 {.width = 3, .height = 2, .bpp = 8, .compression = 1,
                  .palette = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}},
                  .pixels = {2, 1, 0, 0, 0, 3, 2, 1, 0, 0, 0, 1}},
                 {}, {green, green, red, blue, green, red}});
    // RLE4: a run of 3 alternating nibbles 1, 2, 1; end of line; a delta of one pixel right; a
    // run of one; end of bitmap.
    c.push_back({"RLE4 with delta",
                 {.width = 3, .height = 2, .bpp = 4, .compression = 2,
                  .palette = {{0, 0, 0, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}},
                  .pixels = {3, 0x12, 0, 0, 0, 2, 1, 0, 1, 0x20, 0, 1}},
                 {}, {green, blue, green, {0, 0, 0, 255}, blue, {0, 0, 0, 255}}});
    // The 12-byte core header: 16-bit sizes, three-byte palette entries, always opaque.
    c.push_back({"core header palette",
                 {.headerSize = 12, .width = 2, .height = 1, .bpp = 8, .palette = {{0, 0, 255, 0}, {255, 0, 0, 0}},
                  .pixels = {0, 1, 0, 0}},
                 {}, {red, blue}});
    return c;
}

// Builds each described file, decodes it with the case's options and compares size and pixels, so
// a new layout needs only a new entry in DecodeCases.
TEST(BmpReader, DecodesLayoutsWithTheAlphaRule) {
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = c.bmp.Build();
        ASSERT_TRUE(BmpReader::IsBmp(bytes));
        auto image = BmpReader::Decode(bytes, c.options);
        ASSERT_TRUE(image.Ok()) << image.Message();
        EXPECT_EQ(image->Width, c.bmp.width);
        // The sign of the height only tells the row order; the decoded image reports a positive
        // height.
        EXPECT_EQ(image->Height, std::abs(c.bmp.height));
        // Stops the test on a wrong count, since the loop below indexes Pixels by the length of
        // expected.
        ASSERT_EQ(image->Pixels.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const Color32 got = image->Pixels[i], want = c.expected[i];
            // The channels are 8-bit and would be streamed as characters, hence the casts to int.
            EXPECT_EQ(got, want) << "pixel " << i << ": got " << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                                 << int(got.a) << " want " << int(want.r) << "," << int(want.g) << "," << int(want.b) << ","
                                 << int(want.a);
        }
    }
}

// Each case breaks one aspect of a file and names the error code expected: Format for malformed
// data, Unsupported for known but unhandled kinds, Limit for sizes over the cap.
TEST(BmpReader, RejectsBrokenHeadersAndShortData) {
    // A black 2 x 2 image at 24 bits: two padded rows of 8 bytes, the same shape as the first
    // decode case.
    const Bmp good{.pixels = Bytes(16, 0)};
    struct Case {
        const char* name;
        std::function<Bytes()> make;
        ErrorCode code;
    };
    // Changes a copy of the description before Build, so the offsets and sizes in the file follow
    // the change. The returned lambda captures by value, so it holds its own copies of good and
    // change.
    auto with = [&](auto change) {
        return [=] {
            Bmp b = good;
            change(b);
            return b.Build();
        };
    };
    // Overwrites four bytes after Build, so the header disagrees with the rest of the file.
    // Position 14 is the header size and 10 the pixel offset: a header size of 124 would end at
    // byte 138 of a 70-byte file.
    auto patched = [&](std::size_t at, std::uint32_t value) {
        return [=] {
            Bytes b = good.Build();
            Put32(b, at, value);
            return b;
        };
    };
    const Case cases[] = {
        {"shorter than the headers", [] { return Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0}; }, ErrorCode::Format},
        {"unknown header size", patched(14, 20), ErrorCode::Format},
        {"OS/2 header", patched(14, 64), ErrorCode::Unsupported},
        {"header past the end", patched(14, 124), ErrorCode::Format},
        {"zero width", with([](Bmp& b) { b.width = 0; }), ErrorCode::Format},
        {"zero height", with([](Bmp& b) { b.height = 0; }), ErrorCode::Format},
        {"width over the cap", with([](Bmp& b) { b.width = Texture::MaxSize + 1; }), ErrorCode::Limit},
        {"height over the cap, top-down", with([](Bmp& b) { b.height = -(Texture::MaxSize + 1); }), ErrorCode::Limit},
        {"most negative height", with([](Bmp& b) { b.height = std::numeric_limits<std::int32_t>::min(); }), ErrorCode::Limit},
        {"two planes", with([](Bmp& b) { b.planes = 2; }), ErrorCode::Format},
        {"7 bits per pixel", with([](Bmp& b) { b.bpp = 7; }), ErrorCode::Format},
        {"embedded JPEG", with([](Bmp& b) { b.compression = 4; }), ErrorCode::Unsupported},
        {"unknown compression", with([](Bmp& b) { b.compression = 9; }), ErrorCode::Format},
        {"RLE8 at 24 bits", with([](Bmp& b) { b.compression = 1; }), ErrorCode::Format},
        {"bit fields at 24 bits", with([](Bmp& b) { b.compression = 3; b.masks = {0xFF0000, 0xFF00, 0xFF}; }), ErrorCode::Format},
        {"16-bit mask wider than 16 bits",
         with([](Bmp& b) { b.bpp = 16; b.compression = 3; b.masks = {0x1F0000, 0x3E0, 0x1F}; }), ErrorCode::Format},
        {"alpha mask past the end of a 52-byte header",
         with([](Bmp& b) {
             // The three masks fill the header up to byte 66, and with the pixels cleared the file
             // ends there too. Compression 6 calls for a fourth mask, which would lie at bytes 66
             // to 69.
             b.headerSize = 52, b.bpp = 32, b.compression = 6, b.masks = {0xFF0000, 0xFF00, 0xFF};
             b.pixels.clear();
         }),
         ErrorCode::Format},
        {"pixel data offset past the end", patched(10, 4000), ErrorCode::Format},
        {"pixel data offset inside the header", patched(10, 20), ErrorCode::Format},
        {"one byte of pixels short", with([](Bmp& b) { b.pixels.resize(15); }), ErrorCode::Format},
        {"300 palette entries for 8 bits",
         with([](Bmp& b) { b.bpp = 8; b.colorsUsed = 300; b.pixels = Bytes(8, 0); }), ErrorCode::Format},
        {"palette past the end",
         [] {
             // Claims 200 entries, 800 bytes, in a file that has only 4 bytes after its headers.
             Bmp b{.width = 1, .height = 1, .bpp = 8, .colorsUsed = 200, .pixels = {0, 0, 0, 0}};
             return b.Build();
         },
         ErrorCode::Format},
        {"RLE literal run past the end",
         [] {
             // The codes 0, 6 announce six literal indices, but only two bytes follow.
             Bmp b{.width = 8, .height = 1, .bpp = 8, .compression = 1, .palette = {{0, 0, 0, 255}}, .pixels = {0, 6, 1, 1}};
             return b.Build();
         },
         ErrorCode::Format},
        {"top-down RLE",
         [] {
             // The stream is just an end-of-bitmap code, so the negative height is what the
             // decoder has to object to; the BMP format allows top-down rows only without
             // run-length coding.
             Bmp b{.width = 1, .height = -1, .bpp = 8, .compression = 1, .palette = {{0, 0, 0, 255}}, .pixels = {0, 1}};
             return b.Build();
         },
         ErrorCode::Format},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = BmpReader::Decode(c.make());
        // An error can be read only from a failed result, so an unexpected success stops the test
        // here.
        ASSERT_FALSE(image.Ok());
        EXPECT_EQ(image.Err().Code, c.code) << image.Message();
    }
}

// Binary mode keeps the bytes free of newline translation. A file that can't be opened yields an
// empty vector, so the failure shows up in the caller's checks.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Makes a test image whose colour depends on both column and row, so shifted or flipped pixels are
// noticed. Pixel (4, 2) is (160, 120, 160, 155). Channels stay in range up to 7 x 5; beyond that
// the casts wrap.
RgbaImage Gradient(int w, int h) {
    RgbaImage image{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.Pixels.push_back({static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60),
                                    static_cast<std::uint8_t>(200 - x * 10), static_cast<std::uint8_t>(255 - y * 50)});
    return image;
}

// PNG is lossless, so the pixels must match exactly. Green and alpha change from row to row, so a
// flip on only one side, or a lost alpha, would fail the last comparison.
TEST(ImageCodec, PngRoundTripKeepsPixelsRowOrderAndAlpha) {
    const RgbaImage image = Gradient(5, 3);
    auto png = ImageCodec::EncodePng(image);
    ASSERT_TRUE(png.Ok()) << png.Message();
    EXPECT_EQ(ImageCodec::Sniff(*png), ImageKind::Png);
    auto size = ImageCodec::PeekSize(*png);
    ASSERT_TRUE(size.Ok());
    EXPECT_EQ(*size, (std::pair<int, int>{5, 3}));
    auto back = ImageCodec::Decode(*png, "round trip");
    ASSERT_TRUE(back.Ok()) << back.Message();
    EXPECT_EQ(back->Width, 5);
    EXPECT_EQ(back->Height, 3);
    EXPECT_EQ(back->Pixels, image.Pixels);
}

TEST(ImageCodec, DecodesJpegBottomRowFirst) {
    const Bytes jpeg = ReadAll(fs::path(SORVANE_SOURCE_DIR) / "platform/tests/data/images/left_red_right_blue_16x8.jpg");
    ASSERT_EQ(ImageCodec::Sniff(jpeg), ImageKind::Jpeg);
    auto image = ImageCodec::Decode(jpeg, "fixture");
    ASSERT_TRUE(image.Ok()) << image.Message();
    ASSERT_EQ(image->Width, 16);
    ASSERT_EQ(image->Height, 8);
    // Both indices lie in the first row, two pixels in from either edge and well away from the
    // colour change in the middle. JPEG is lossy, so the checks use bounds instead of exact
    // values.
    const Color32 left = image->Pixels[2], right = image->Pixels[13];
    EXPECT_GT(left.r, 200);
    EXPECT_LT(left.b, 60);
    EXPECT_GT(right.b, 200);
    EXPECT_LT(right.r, 60);
    EXPECT_EQ(left.a, 255);
}

TEST(ImageCodec, FailsCleanlyAndLogsTheSource) {
    LogCapture log;
    auto png = ImageCodec::EncodePng(Gradient(4, 4));
    ASSERT_TRUE(png.Ok());
    // A PNG header claiming 9000 x 10 is refused before any pixel is decoded.
    Bytes huge = *png;
    // A PNG stores its width big-endian at bytes 16 to 19, after the 8-byte signature and the
    // chunk's length and type; 0x2328 is 9000. The chunk's checksum is not updated, so getting
    // Limit means the size is judged before any checksum error is reported.
    huge[16] = 0, huge[17] = 0, huge[18] = 0x23, huge[19] = 0x28;
    // The signature and the header chunk take 33 bytes, so the size is still readable and the
    // failure has to come from the data cut off after it.
    const Bytes truncated(png->begin(), png->begin() + 40);
    // A start marker, one application segment of length 4 (its own two length bytes included) and
    // an end marker: recognisable as JPEG, but with no frame header to give a size.
    const Bytes jpegNoFrame = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xD9};
    struct Case {
        const char* name;
        Bytes bytes;
        ErrorCode code;
    };
    const Case cases[] = {
        {"huge.png", huge, ErrorCode::Limit},
        {"truncated.png", truncated, ErrorCode::Format},
        {"noframe.jpg", jpegNoFrame, ErrorCode::Format},
        {"text.txt", Bytes{'h', 'e', 'l', 'l', 'o'}, ErrorCode::Format},
        {"empty", Bytes{}, ErrorCode::Format},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the capture so that the count of one below belongs to this case alone.
        log.Clear();
        auto image = ImageCodec::Decode(c.bytes, c.name);
        ASSERT_FALSE(image.Ok());
        EXPECT_EQ(image.Err().Code, c.code) << image.Message();
        EXPECT_EQ(log.Count(LogType::Error), 1);
        // The name passed to Decode must appear in the error, so a log reader can tell which image
        // failed.
        EXPECT_TRUE(log.Contains(c.name, LogType::Error)) << log.Tail();
    }
}

// Loads bad data first, to show the texture untouched, then good data into the same texture, and
// last into a compressed one.
TEST(ImageCodec, LoadImageReplacesSizeKeepsFormatAndLeavesTextureOnFailure) {
    auto texture = Texture::Create(2, 2, TextureFormat::ARGB32, false, "target");
    ASSERT_TRUE(texture.Ok());
    Texture& t = **texture;
    // Compared after both loads: it must stay the same when a load fails and differ once one
    // succeeds.
    const std::uint64_t before = t.Version();
    LogCapture log;
    // Begins like a BMP but is far too short for its headers, so decoding fails.
    EXPECT_FALSE(ImageCodec::LoadImage(t, Bytes{'B', 'M', 1, 2, 3}).Ok());
    EXPECT_EQ(t.Width(), 2);
    EXPECT_EQ(t.Version(), before);

    auto png = ImageCodec::EncodePng(Gradient(5, 3));
    ASSERT_TRUE(png.Ok());
    // The last argument makes the texture unreadable after loading, which the IsReadable check
    // below confirms.
    ASSERT_TRUE(ImageCodec::LoadImage(t, *png, true).Ok());
    EXPECT_EQ(t.Width(), 5);
    EXPECT_EQ(t.Height(), 3);
    EXPECT_EQ(t.Format(), TextureFormat::ARGB32);
    EXPECT_FALSE(t.IsReadable());
    EXPECT_NE(t.Version(), before);
    // Bottom-left is the first pixel of the gradient; ARGB32 stores alpha first.
    EXPECT_EQ(t.LevelData(0)[0], 255);
    // Close to the top right corner: 0.99 of 5 columns is column 4 and 0.99 of 3 rows is row 2,
    // which Gradient fills with 160, 120, 200 - 40 = 160 and 255 - 100 = 155.
    EXPECT_EQ(t.Sample(0.99f, 0.99f), (Color32{160, 120, 160, 155}));

    // A block-compressed format is not kept as ARGB32 was; loading turns the texture into RGBA32.
    auto dxt = Texture::Create(4, 4, TextureFormat::DXT5, false, "compressed");
    ASSERT_TRUE(dxt.Ok());
    ASSERT_TRUE(ImageCodec::LoadImage(**dxt, *png).Ok());
    EXPECT_EQ((*dxt)->Format(), TextureFormat::RGBA32);
}

TEST(ImageCodec, WritePngCreatesTheFolderAndReplacesTheFile) {
    TempDirs dirs;
    const fs::path path = dirs.Root() / "shots" / "deep" / "frame.png";
    ASSERT_TRUE(ImageCodec::WritePng(path, Gradient(3, 2)).Ok());
    // A different size from the first write, so leftovers of the old file could not pass for the
    // new one.
    ASSERT_TRUE(ImageCodec::WritePng(path, Gradient(4, 4)).Ok());
    auto image = ImageCodec::Decode(ReadAll(path), path.string());
    ASSERT_TRUE(image.Ok());
    EXPECT_EQ(image->Pixels, Gradient(4, 4).Pixels);
    LogCapture log;
    // Claims 2 x 2 but holds no pixels, so the write must fail and leave the earlier file in
    // place; the width of 4 read back below proves it.
    EXPECT_FALSE(ImageCodec::WritePng(path, RgbaImage{2, 2, {}}).Ok());
    EXPECT_EQ(ImageCodec::Decode(ReadAll(path), "kept")->Width, 4);
}

// Accepts two whole numbers joined by x or X, each from 1 to 8192, with nothing before, between or
// after them.
TEST(WindowSize, ParsesTheWindowFlag) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    const Case cases[] = {{"540x960", true, 540, 960}, {"1080X1920", true, 1080, 1920}, {"1x1", true, 1, 1},
                          {"8192x8192", true, 8192, 8192}, {"8193x10", false, 0, 0}, {"0x960", false, 0, 0},
                          {"540", false, 0, 0},         {"x960", false, 0, 0},        {"540x", false, 0, 0},
                          {"54ax960", false, 0, 0},     {"-540x960", false, 0, 0},    {"540x960x2", false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto size = loop::Window::ParseSize(c.text);
        // Has to stop on a mismatch, because the size is dereferenced below; w and h are
        // placeholders in the rejected cases.
        ASSERT_EQ(size.Ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(*size, (std::pair<int, int>{c.w, c.h}));
        }
    }
}

}  // namespace

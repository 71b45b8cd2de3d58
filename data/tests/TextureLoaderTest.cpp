// The DDS, KTX and TGA loaders over small hand-laid files: which format each layout gives,
// mip skipping, the BGR swap, KTX row compaction, TGA flip and run-length data, the layouts
// refused quietly, and damaged files failing with an error instead of reading past the data.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "data/TextureLoaders.h"
#include "data/testing/TextureFiles.h"
#include "platform/render/Quality.h"
#include "platform/testing/LogCapture.h"

using namespace game;
using namespace game::testing;
using platform::render::Texture;
using platform::render::TextureFormat;
using platform::render::WrapMode;

namespace {

// Copies one level's bytes so they can be compared with EXPECT_EQ; level 0 is the largest one the
// texture holds, after any skipped levels.
TexBytes Level(const Texture& t, int level = 0) {
    auto d = t.LevelData(level);
    return TexBytes(d.begin(), d.end());
}

// at + n must not go past the end of b; the range is not checked.
TexBytes Slice(const TexBytes& b, std::size_t at, std::size_t n) {
    return TexBytes(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
}

// What every loaded texture shares: one upload, clamp, no recomputed mipmaps, not readable.
void ExpectUploadedAsStored(const Texture& t) {
    EXPECT_EQ(t.GetWrapMode(), WrapMode::Clamp);
    EXPECT_FALSE(t.IsReadable());
    EXPECT_FALSE(t.MipmapsFromLevel0());
}

}  // namespace

TEST(DdsTextureLoader, FormatFollowsTheFourCCOrTheMasks) {
    struct Case {
        const char* what;
        DdsFile file;
        std::optional<TextureFormat> format;  // none: refused quietly
    };
    // A load can end in three ways: an error, a null texture for a layout that is not taken, or a
    // texture. The rows with std::nullopt expect the second, so the result itself must still be a
    // success. The masks alone do not decide: 4444 also needs the 0x1 alpha flag. Either of the
    // flags 0x2 and 0x20000 gives Alpha8, while both together are refused.
    const Case cases[] = {
        {"DXT1", DdsFile::Compressed("DXT1", 4, 4), TextureFormat::DXT1},
        {"DXT5", DdsFile::Compressed("DXT5", 4, 4), TextureFormat::DXT5},
        {"other code", DdsFile::Compressed("ATI2", 2, 2), TextureFormat::ARGB32},
        {"RGB order 24", DdsFile::Rgb(24, 0xFF, 0xFF00, 0xFF0000), TextureFormat::RGB24},
        {"BGR order 32 alpha", DdsFile::Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0x1), TextureFormat::RGBA32},
        {"565", DdsFile::Rgb(16, 0xF800, 0x7E0, 0x1F), TextureFormat::RGB565},
        {"ARGB4444", DdsFile::Rgb(16, 0xF00, 0xF0, 0xF, 0xF000, 0x1), TextureFormat::ARGB4444},
        {"RGBA4444", DdsFile::Rgb(16, 0xF000, 0xF0, 0xF00, 0xF, 0x1), TextureFormat::RGBA4444},
        {"4444 without the alpha flag", DdsFile::Rgb(16, 0xF00, 0xF0, 0xF, 0xF000), std::nullopt},
        {"unknown masks", DdsFile::Rgb(16, 0x7C00, 0x3E0, 0x1F), std::nullopt},
        {"alpha only", [] { DdsFile f; f.PfFlags = 0x2, f.Bits = 8; return f; }(), TextureFormat::Alpha8},
        {"luminance", [] { DdsFile f; f.PfFlags = 0x20000, f.Bits = 8; return f; }(), TextureFormat::Alpha8},
        {"alpha and luminance", [] { DdsFile f; f.PfFlags = 0x20002, f.Bits = 8; return f; }(), std::nullopt},
        {"no flags", DdsFile{}, std::nullopt},
        {"header size 120", [] { DdsFile f = DdsFile::Compressed("DXT1", 4, 4); f.HeaderSize = 120; return f; }(),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DdsFile file = c.file;
        file.Pixels = Ramp(64);  // enough for every 4 x 4 level here
        auto r = DdsTextureLoader::Load(file.Build(), -1);
        ASSERT_TRUE(r) << r.Message();
        if (!c.format) {
            EXPECT_EQ(*r, nullptr);
            continue;
        }
        ASSERT_NE(*r, nullptr);
        EXPECT_EQ((*r)->Format(), *c.format);
        EXPECT_EQ((*r)->Width(), static_cast<int>(file.Width));
        EXPECT_EQ((*r)->MipmapCount(), 1);
        ExpectUploadedAsStored(**r);
    }
    // Three bytes are one short of the magic, whose fourth is a space.
    EXPECT_FALSE(DdsTextureLoader::IsDds(TexBytes{'D', 'D', 'S'}));
    EXPECT_TRUE(DdsTextureLoader::IsDds(TexBytes{'D', 'D', 'S', ' '}));
}

TEST(DdsTextureLoader, SkipsTopMipLevels) {
    // 64 x 64 DXT5 with its full chain: 4096, 1024, 256, 64, 16, 16, 16 bytes.
    DdsFile file = DdsFile::Compressed("DXT5", 64, 64).Mips(7);
    // The three smallest levels, 4 x 4, 2 x 2 and 1 x 1, each still take one whole 16-byte block.
    file.Pixels = Ramp(4096 + 1024 + 256 + 64 + 16 * 3);
    const TexBytes bytes = file.Build();
    struct Case {
        int skip;
        int size;
        std::size_t dataAt;  // in the pixel data
    };
    // -1 and 0 both skip nothing. 99 is more than the chain has and stops at the last level, 1 x
    // 1, whose block starts at 5472.
    for (const Case& c : {Case{-1, 64, 0}, Case{0, 64, 0}, Case{1, 32, 4096}, Case{2, 16, 5120},
                          Case{99, 1, 4096 + 1024 + 256 + 64 + 16 + 16}}) {
        SCOPED_TRACE(c.skip);
        auto r = DdsTextureLoader::Load(bytes, c.skip);
        ASSERT_TRUE(r) << r.Message();
        ASSERT_NE(*r, nullptr);
        EXPECT_EQ((*r)->Width(), c.size);
        EXPECT_EQ((*r)->Height(), c.size);
        EXPECT_GT((*r)->MipmapCount(), c.size > 1 ? 1 : 0);
        // Counts blocks per side, at least one: 32 / 4 is 8, so 8 * 8 * 16 is 1024 bytes, while 1
        // / 4 rounds to 0 and is raised to 1.
        const std::size_t levelBytes = std::max(1, c.size / 4) * std::max(1, c.size / 4) * 16;
        EXPECT_EQ(Level(**r), Slice(file.Pixels, c.dataAt, levelBytes));
    }
    // Without the mipmap-count flag the count is ignored: one level, nothing to skip.
    DdsFile single = DdsFile::Compressed("DXT5", 8, 8);
    // Writes the field directly instead of calling Mips, so the flag that makes it count stays
    // unset.
    single.MipCount = 4;
    single.Pixels = Ramp(64);
    auto r = DdsTextureLoader::Load(single.Build(), 2);
    ASSERT_TRUE(r && *r);
    EXPECT_EQ((*r)->Width(), 8);
    EXPECT_EQ((*r)->MipmapCount(), 1);
}

// The master limit is global state that reduces textures as they are made. The loader may set it
// aside only while it creates the texture, so each case checks both the base level used and that
// the limit is back afterwards.
TEST(DdsTextureLoader, QualityLimitIsLiftedWhenReducedBlocksWouldNotBeWhole) {
    using platform::render::Quality;
    struct Case {
        std::uint32_t w, h;
        int limit;
        int baseLevel;  // the limit the texture was made with
    };
    // 16 x 16 at limit 1 is 8 x 8: whole blocks, the limit stays. 8 x 8 at limit 1 is
    // 4 x 4, also whole. 8 x 8 at limit 2 is 2 x 2 on both sides: made at full resolution.
    // 8 x 16 at limit 2 is 2 x 4: one side whole, so the limit stays.
    for (const Case& c : {Case{16, 16, 1, 1}, Case{8, 8, 1, 1}, Case{8, 8, 2, 0}, Case{8, 16, 2, 2}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " limit " + std::to_string(c.limit));
        // Five levels are the full chain for a side of 16 and one more than 8 x 8 has. w * h bytes
        // still cover it: 64 for 8 x 8, where five levels of DXT1 take 32 + 8 + 8 + 8 + 8.
        DdsFile f = DdsFile::Compressed("DXT1", c.w, c.h).Mips(5);
        f.Pixels = Ramp(c.w * c.h);  // more than a DXT1 chain needs
        Quality::SetMasterTextureLimit(c.limit);
        auto r = DdsTextureLoader::Load(f.Build(), -1);
        ASSERT_TRUE(r && *r) << (r ? "" : r.Message());
        EXPECT_EQ((*r)->BaseLevel(), c.baseLevel);
        EXPECT_EQ(Quality::MasterTextureLimit(), c.limit) << "restored afterwards";
    }
    // Back to no reduction, because later tests in this program expect full-size textures.
    Quality::SetMasterTextureLimit(0);
}

TEST(DdsTextureLoader, BgrPixelsArriveAsRgb) {
    // A red mask of 0xFF0000 on little-endian data means blue comes first in memory, so the first
    // and third bytes of each pixel must change places.
    DdsFile bgr = DdsFile::Rgb(24, 0xFF0000, 0xFF00, 0xFF);
    bgr.Width = 2, bgr.Height = 1;
    bgr.Pixels = {1, 2, 3, 4, 5, 6};
    auto r = DdsTextureLoader::Load(bgr.Build(), -1);
    ASSERT_TRUE(r && *r);
    EXPECT_EQ(Level(**r), (TexBytes{3, 2, 1, 6, 5, 4}));

    DdsFile bgra = DdsFile::Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0x1);
    bgra.Width = 1, bgra.Height = 1;
    bgra.Pixels = {10, 20, 30, 40};
    r = DdsTextureLoader::Load(bgra.Build(), -1);
    ASSERT_TRUE(r && *r);
    EXPECT_EQ(Level(**r), (TexBytes{30, 20, 10, 40}));

    // With red in the lowest byte the pixels are already in RGB order and must not be swapped.
    DdsFile rgb = DdsFile::Rgb(24, 0xFF, 0xFF00, 0xFF0000);
    rgb.Width = 1, rgb.Height = 1;
    rgb.Pixels = {1, 2, 3};
    r = DdsTextureLoader::Load(rgb.Build(), -1);
    ASSERT_TRUE(r && *r);
    EXPECT_EQ(Level(**r), (TexBytes{1, 2, 3}));
}

TEST(DdsTextureLoader, DamagedFilesFailWithAnError) {
    const TexBytes good = [] {
        DdsFile f = DdsFile::Compressed("DXT1", 8, 8).Mips(4);
        f.Pixels = Ramp(32 + 8 + 8 + 8);
        return f.Build();
    }();
    // Without this check the damaged cases could fail for a fault in the base file and prove
    // nothing.
    ASSERT_TRUE(DdsTextureLoader::Load(good, -1) && *DdsTextureLoader::Load(good, -1));
    struct Case {
        const char* what;
        TexBytes bytes;
        int skip;
    };
    // The pixels begin at byte 128, and the fields changed here are the height at 12 and the width
    // at 16. With 128 + 32 + 4 bytes the file ends inside the second level, so skipping 3 levels
    // points past the data. A mip count of 0xffffffff with a skip of 0x7fffffff must end in an
    // error, not in a loop or an allocation of that size.
    const Case cases[] = {
        {"header cut", Slice(good, 0, 100), -1},
        {"magic only", Slice(good, 0, 6), -1},
        {"pixels cut", Slice(good, 0, good.size() - 1), -1},
        {"skipped levels past the end", Slice(good, 0, 128 + 32 + 4), 3},
        {"zero width", [&] { auto b = good; PutLe32(b, 16, 0); return b; }(), -1},
        {"huge height", [&] { auto b = good; PutLe32(b, 12, 0x7fffffff); return b; }(), -1},
        {"huge mip count, tiny pixels", [] {
             DdsFile f;
             f.PfFlags = 0x2, f.Bits = 0, f.Width = 1, f.Height = 1;
             f.Mips(0xffffffff);
             return f.Build();
         }(), 0x7fffffff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = DdsTextureLoader::Load(c.bytes, c.skip);
        EXPECT_FALSE(r);
        if (!r) {
            EXPECT_NE(r.Message().find("DDS texture"), std::string::npos) << r.Message();
        }
    }
}

TEST(KtxTextureLoader, MapsInternalFormats) {
    struct Case {
        std::uint32_t gl;
        std::optional<TextureFormat> format;
        std::size_t bytes;  // of a 4 x 4 level
    };
    // Compressed formats have a smallest size: the 4-bit PVRTC formats store 8 x 8 pixels and the
    // 2-bit ones 16 x 8, both 32 bytes, even for a 4 x 4 level. The two rows with std::nullopt
    // hold enough data, so it is the format that is refused.
    const Case cases[] = {
        {0x1907, TextureFormat::RGB24, 48},        {0x1908, TextureFormat::RGBA32, 64},
        {0x8056, TextureFormat::RGBA4444, 32},     {0x83F1, TextureFormat::DXT1, 8},
        {0x83F3, TextureFormat::DXT5, 16},         {0x8C00, TextureFormat::PVRTC_RGB4, 32},
        {0x8C01, TextureFormat::PVRTC_RGB2, 32},   {0x8C02, TextureFormat::PVRTC_RGBA4, 32},
        {0x8C03, TextureFormat::PVRTC_RGBA2, 32},  {0x8D62, TextureFormat::RGB565, 32},
        {0x8D64, TextureFormat::ETC_RGB4, 8},      {0x9274, TextureFormat::ETC2_RGB, 8},
        {0x9276, TextureFormat::ETC2_RGBA1, 8},    {0x9278, TextureFormat::ETC2_RGBA8, 16},
        {0x83F2, std::nullopt, 16},                {0x8058, std::nullopt, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gl);
        KtxFile f;
        f.InternalFormat = c.gl, f.Width = 4, f.Height = 4;
        f.Levels = {Ramp(c.bytes)};
        auto r = KtxTextureLoader::Load(f.Build());
        ASSERT_TRUE(r) << r.Message();
        if (!c.format) {
            EXPECT_EQ(*r, nullptr);
            continue;
        }
        ASSERT_NE(*r, nullptr);
        EXPECT_EQ((*r)->Format(), *c.format);
        // The bytes arrive unchanged, RGB24 included, because a row of 4 pixels is 12 bytes and
        // needs no padding.
        EXPECT_EQ(Level(**r), Ramp(c.bytes));
        ExpectUploadedAsStored(**r);
    }
}

TEST(KtxTextureLoader, ReadsLevelsAfterKeyValueDataAndPacksRgbRows) {
    // GL_RGB 5 x 2: each 15-byte row is padded to 16 in the file.
    KtxFile rgb;
    rgb.InternalFormat = 0x1907, rgb.Width = 5, rgb.Height = 2;
    // The loader has to step over these 12 bytes; otherwise it would take them for the size of the
    // first level.
    rgb.KeyValue = Ramp(12, 200);
    rgb.Levels = {Ramp(32)};
    auto r = KtxTextureLoader::Load(rgb.Build());
    ASSERT_TRUE(r && *r) << (r ? "" : r.Message());
    // Bytes 0 to 14 are the first row, 15 is padding, and the second row starts at 16.
    TexBytes expected = Ramp(15);
    const TexBytes second = Ramp(15, 16);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(Level(**r), expected);

    // A mip chain: 4 x 4, 2 x 2 and 1 x 1 RGBA.
    KtxFile chain;
    chain.Width = 4, chain.Height = 4;
    // The start values differ by level, so a level read from the wrong offset cannot match.
    chain.Levels = {Ramp(64), Ramp(16, 100), Ramp(4, 200)};
    r = KtxTextureLoader::Load(chain.Build());
    ASSERT_TRUE(r && *r);
    EXPECT_EQ((*r)->MipmapCount(), 3);
    EXPECT_EQ(Level(**r, 1), Ramp(16, 100));
    EXPECT_EQ(Level(**r, 2), Ramp(4, 200));

    // Lower GL_RGB levels are packed too: 3 x 2 rows of 9 bytes padded to 12, then 1 x 1.
    KtxFile rgbChain;
    rgbChain.InternalFormat = 0x1907, rgbChain.Width = 3, rgbChain.Height = 2;
    // A 1 x 1 level is 3 bytes padded to 4, so the last byte must be dropped.
    rgbChain.Levels = {Ramp(24), Ramp(4, 100)};
    r = KtxTextureLoader::Load(rgbChain.Build());
    ASSERT_TRUE(r && *r) << (r ? "" : r.Message());
    expected = Ramp(9);
    const TexBytes row2 = Ramp(9, 12);
    expected.insert(expected.end(), row2.begin(), row2.end());
    EXPECT_EQ(Level(**r, 0), expected);
    EXPECT_EQ(Level(**r, 1), Ramp(3, 100));
}

TEST(KtxTextureLoader, RefusesOtherLayoutsAndDamagedFiles) {
    KtxFile good;
    good.Width = 2, good.Height = 2;
    good.Levels = {Ramp(16)};
    const TexBytes bytes = good.Build();

    KtxFile bigEndian = good;
    // The marker has its bytes reversed, which means a file of the other byte order. That is
    // refused with null, not reported as damage.
    bigEndian.Endianness = 0x01020304;
    auto r = KtxTextureLoader::Load(bigEndian.Build());
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, nullptr);
    // The identifier is 12 bytes long.
    EXPECT_FALSE(KtxTextureLoader::IsKtx(Slice(bytes, 0, 11)));

    struct Case {
        const char* what;
        TexBytes bytes;
    };
    // The header is 64 bytes, followed by the 4-byte size word and 16 bytes of pixels. Large
    // values test the arithmetic: in 32 bits, 0x40000000 levels times 4 bytes wraps to 0, and
    // 0xfffffff0 added to the position 68 wraps to 52, so a bounds check done that way would
    // accept both. The width 0xfffffffe is -2 as a signed number.
    const Case cases[] = {
        {"header cut", Slice(bytes, 0, 40)},
        {"identifier only", Slice(bytes, 0, 12)},
        {"level cut", Slice(bytes, 0, bytes.size() - 1)},
        {"size word cut", Slice(bytes, 0, 66)},
        {"more levels than size words fit", [&] { auto b = bytes; PutLe32(b, 56, 0x40000000); return b; }()},
        {"a level longer than the file", [&] { auto b = bytes; PutLe32(b, 64, 0xfffffff0); return b; }()},
        {"key-value data past the end", [&] { auto b = bytes; PutLe32(b, 60, 0x7fffffff); return b; }()},
        {"zero levels", [&] { auto b = bytes; PutLe32(b, 56, 0); return b; }()},
        {"negative width", [&] { auto b = bytes; PutLe32(b, 36, 0xfffffffe); return b; }()},
        {"level too small for the size", [&] { KtxFile f = good; f.Levels = {Ramp(15)}; return f.Build(); }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r = KtxTextureLoader::Load(c.bytes);
        EXPECT_FALSE(r);
        if (!r) {
            EXPECT_NE(r.Message().find("KTX texture"), std::string::npos) << r.Message();
        }
    }
}

TEST(TgaTextureLoader, DecodesRawAndRunLengthPixels) {
    struct Case {
        const char* what;
        TgaFile file;
        TextureFormat format;
        TexBytes level;  // bottom row first
    };
    TgaFile raw24;
    raw24.Depth = 24, raw24.Width = 2, raw24.Height = 1;
    raw24.Data = {1, 2, 3, 4, 5, 6};
    TgaFile raw32;
    raw32.Width = 1, raw32.Height = 2;
    raw32.Data = {1, 2, 3, 4, 5, 6, 7, 8};
    TgaFile top32 = raw32;
    top32.Descriptor = 0x28;  // top row first, 8 alpha bits
    TgaFile withId = raw24;
    withId.Id = "hello";
    TgaFile rle;
    // In a packet's first byte the top bit marks a run and the low seven bits hold the count minus
    // one: 0x82 repeats one pixel three times, 0x02 announces three separate pixels.
    rle.ImageType = 10, rle.Depth = 24, rle.Width = 3, rle.Height = 2;
    // A run of three (1,2,3), then three literal pixels.
    rle.Data = {0x82, 1, 2, 3, 0x02, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    TgaFile rleTop = rle;
    rleTop.ImageType = 11;  // also run-length
    rleTop.Descriptor = 0x20;
    TgaFile type0 = raw32;
    type0.ImageType = 0;  // any other type reads as uncompressed
    // For rleTop the first three decoded pixels are the top row, so they end up last: the literal
    // pixels from 6, 5, 4 on come first and the run of 3, 2, 1 follows. 24-bit pixels become RGB,
    // while 32-bit ones keep their byte order, and flipping moves whole rows without touching the
    // order inside them.
    const Case cases[] = {
        {"24 bit swaps to RGB", raw24, TextureFormat::RGB24, {3, 2, 1, 6, 5, 4}},
        {"32 bit stays BGRA", raw32, TextureFormat::BGRA32, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"top-first rows flip", top32, TextureFormat::BGRA32, {5, 6, 7, 8, 1, 2, 3, 4}},
        {"image ID skipped", withId, TextureFormat::RGB24, {3, 2, 1, 6, 5, 4}},
        {"run-length", rle, TextureFormat::RGB24,
         {3, 2, 1, 3, 2, 1, 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}},
        {"run-length top first", rleTop, TextureFormat::RGB24,
         {6, 5, 4, 9, 8, 7, 12, 11, 10, 3, 2, 1, 3, 2, 1, 3, 2, 1}},
        {"type 0", type0, TextureFormat::BGRA32, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TexBytes bytes = c.file.Build();
        ASSERT_TRUE(TgaTextureLoader::IsTga(bytes));
        auto r = TgaTextureLoader::Load(bytes, -1);
        ASSERT_TRUE(r && *r) << (r ? "" : r.Message());
        EXPECT_EQ((*r)->Format(), c.format);
        EXPECT_EQ((*r)->Width(), c.file.Width);
        EXPECT_EQ((*r)->MipmapCount(), 1);
        EXPECT_EQ(Level(**r), c.level);
        ExpectUploadedAsStored(**r);
    }
}

TEST(TgaTextureLoader, RefusesDepthsAndColourMapsAndDamagedData) {
    platform::testing::LogCapture log;
    TgaFile grey;
    grey.Depth = 8, grey.ImageType = 3;
    grey.Data = {1, 2, 3, 4};
    // IsTga accepts this 8-bit file, and Load then gives null and writes the log line. The 16-bit
    // and colour-mapped files further down are already refused by IsTga.
    ASSERT_TRUE(TgaTextureLoader::IsTga(grey.Build()));
    auto r = TgaTextureLoader::Load(grey.Build(), -1);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, nullptr);
    EXPECT_TRUE(log.Contains("error: 8bit tga are not supported yet"));

    struct Unsupported {
        const char* what;
        TgaFile file;
    };
    TgaFile d16;
    d16.Depth = 16;
    TgaFile mapped;
    mapped.ColorMapType = 1;
    TgaFile mapLength;
    mapLength.ColorMapLength = 2;
    for (const Unsupported& c : {Unsupported{"16 bit", d16}, Unsupported{"colour map", mapped},
                                 Unsupported{"colour map length", mapLength}}) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(TgaTextureLoader::IsTga(c.file.Build()));
        auto u = TgaTextureLoader::Load(c.file.Build(), -1);
        ASSERT_TRUE(u);
        EXPECT_EQ(*u, nullptr);
    }
    // A TGA header is 18 bytes, so 17 cannot hold one.
    EXPECT_FALSE(TgaTextureLoader::IsTga(TexBytes(17, 0)));

    struct Damaged {
        const char* what;
        TgaFile file;
    };
    TgaFile shortRaw;
    shortRaw.Data = Ramp(15);
    TgaFile runPast;
    runPast.ImageType = 10, runPast.Width = 2, runPast.Height = 1;
    runPast.Data = {0x82, 1, 2, 3, 4, 0, 0, 0, 0, 0};  // a run of three into two pixels
    TgaFile literalPast = runPast;
    literalPast.Data = {0x00, 1, 2, 3, 4};  // one pixel, then nothing
    TgaFile literalCut = runPast;
    literalCut.Data = {0x01, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};  // two literal pixels, cut inside the second
    // Leaves the packet byte, one whole pixel and one byte of the second.
    literalCut.Data.resize(6);
    TgaFile idPast;
    idPast.Id = "abc";
    idPast.Data.clear();
    TgaFile zeroWidth;
    zeroWidth.Width = 0;
    TgaFile huge;
    huge.ImageType = 10, huge.Width = 8192, huge.Height = 8192;
    // 0xFF is a run of 128 pixels, while the image needs 67108864 of them, 256 MiB at 4 bytes
    // each. The loader must fail.
    huge.Data = {0xFF, 1, 2, 3, 4};
    for (const Damaged& c : {Damaged{"raw cut", shortRaw}, Damaged{"run past the image", runPast},
                             Damaged{"packets end early", literalPast}, Damaged{"literal cut", literalCut},
                             Damaged{"image ID past the end", idPast}, Damaged{"zero width", zeroWidth},
                             Damaged{"tiny run-length data for a huge image", huge}}) {
        SCOPED_TRACE(c.what);
        auto d = TgaTextureLoader::Load(c.file.Build(), -1);
        EXPECT_FALSE(d);
        if (!d) {
            EXPECT_NE(d.Message().find("TGA texture"), std::string::npos) << d.Message();
        }
    }
}

// Textures as the loaders and the canvas hit test use them: Create + LoadRawData + Apply
// with mip chains, the pixel layouts of each format (block formats through their decoders),
// point sampling with wrap modes, readability, the texture limit and format support.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/render/Quality.h"
#include "platform/render/SystemInfo.h"
#include "platform/render/Texture.h"
#include "platform/testing/TestEngine.h"

using namespace platform::render;
using Bytes = std::vector<std::uint8_t>;

namespace {

class RenderTextures : public platform::testing::TestEngine {};

std::shared_ptr<Texture> Make(int w, int h, TextureFormat f, bool mips, const Bytes& data) {
    auto t = Texture::Create(w, h, f, mips, "t");
    EXPECT_TRUE(t);
    if (!t) return nullptr;
    auto s = (*t)->LoadRawData(data);
    EXPECT_TRUE(s) << s.Message();
    (*t)->Apply(false);
    return *t;
}

}  // namespace

TEST_F(RenderTextures, RawDataFillsEveryMipLevelLargestFirst) {
    // 4 x 2 with a full chain: 4 x 2, 2 x 1, 1 x 1 levels of RGBA32 = 32 + 8 + 4 bytes.
    auto t = Texture::Create(4, 2, TextureFormat::RGBA32, true, "mips");
    ASSERT_TRUE(t);
    Texture& tex = **t;
    ASSERT_EQ(tex.MipmapCount(), 3);
    Bytes data(44);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
    ASSERT_TRUE(tex.LoadRawData(data));
    EXPECT_EQ(tex.LevelData(0).size(), 32u);
    ASSERT_EQ(tex.LevelData(1).size(), 8u);
    EXPECT_EQ(tex.LevelData(1)[0], 32);
    ASSERT_EQ(tex.LevelData(2).size(), 4u);
    EXPECT_EQ(tex.LevelData(2)[3], 43);
    EXPECT_TRUE(tex.LevelData(3).empty());
    EXPECT_EQ(tex.LevelWidth(1), 2);
    EXPECT_EQ(tex.LevelHeight(2), 1);

    const auto version = tex.Version();
    tex.Apply(false);
    EXPECT_GT(tex.Version(), version);
    EXPECT_FALSE(tex.MipmapsFromLevel0());
    tex.Apply(true);
    EXPECT_TRUE(tex.MipmapsFromLevel0());

    // One byte short: refused, and the loaded levels stay as they were.
    Bytes shortData(43, 0xEE);
    auto s = tex.LoadRawData(shortData);
    EXPECT_FALSE(s);
    EXPECT_NE(s.Message().find("needs 44"), std::string::npos) << s.Message();
    EXPECT_EQ(tex.LevelData(1)[0], 32);
    // Extra bytes are ignored.
    Bytes longData(50, 7);
    EXPECT_TRUE(tex.LoadRawData(longData));
    EXPECT_EQ(tex.LevelData(2)[3], 7);
}

TEST_F(RenderTextures, CreateRefusesSizesOutsideTheLimit) {
    struct Case {
        int w, h;
        bool ok;
    } cases[] = {{1, 1, true},   {8192, 1, true},  {0, 4, false},
                 {4, -1, false}, {8193, 4, false}, {4, 8193, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        EXPECT_EQ(static_cast<bool>(Texture::Create(c.w, c.h, TextureFormat::Alpha8, false)), c.ok);
    }
    // Block formats count whole blocks, PVRTC its minimum size.
    EXPECT_EQ(LevelByteSize(TextureFormat::DXT1, 5, 5), 32u);
    EXPECT_EQ(LevelByteSize(TextureFormat::DXT5, 1, 1), 16u);
    EXPECT_EQ(LevelByteSize(TextureFormat::PVRTC_RGBA4, 1, 1), 32u);
    EXPECT_EQ(FullMipCount(64, 16), 7);
}

TEST_F(RenderTextures, EachUncompressedLayoutDecodesToItsColour) {
    struct Case {
        TextureFormat format;
        Bytes pixel;
        Color32 expected;
    } cases[] = {
        {TextureFormat::RGBA32, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {TextureFormat::ARGB32, {40, 10, 20, 30}, {10, 20, 30, 40}},
        {TextureFormat::BGRA32, {30, 20, 10, 40}, {10, 20, 30, 40}},
        {TextureFormat::RGB24, {10, 20, 30}, {10, 20, 30, 255}},
        {TextureFormat::RGB565, {0x00, 0xF8}, {255, 0, 0, 255}},
        {TextureFormat::RGB565, {0xE0, 0x07}, {0, 255, 0, 255}},
        {TextureFormat::ARGB4444, {0x00, 0x8F}, {255, 0, 0, 136}},
        {TextureFormat::RGBA4444, {0x08, 0xF0}, {255, 0, 0, 136}},
        {TextureFormat::Alpha8, {77}, {255, 255, 255, 77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TextureFormatName(c.format));
        auto t = Make(1, 1, c.format, false, c.pixel);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->Sample(0.5f, 0.5f), c.expected);
        auto px = t->GetPixels32();
        ASSERT_TRUE(px);
        EXPECT_EQ((*px)[0], c.expected);
    }
}

TEST_F(RenderTextures, BlockFormatsDecodeForSampling) {
    // Rows of blocks are stored bottom row first, as the texture's rows.
    // DXT1, colour0 (blue) < colour1 (red): index 3 is transparent; the first row uses it.
    const Bytes dxt1 = {0x1F, 0x00, 0x00, 0xF8, 0xFF, 0, 0, 0};
    // DXT5: alpha 255 / 0, pixel 0 uses alpha index 1; colour white.
    const Bytes dxt5 = {255, 0, 0x01, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
    // ETC1 individual mode, base colours (15, 0, 0) and (0, 0, 0), table 0, every index 0 (+2).
    const Bytes etc1 = {0xF0, 0, 0, 0, 0, 0, 0, 0};
    // ETC2 punch-through: base 16 in 5 bits (132) with no delta, not opaque; pixel (0, 0)
    // has index 2 (transparent), the others index 0 (no change when not opaque).
    const Bytes etc2a1 = {0x80, 0x80, 0x80, 0, 0, 0x01, 0, 0};
    // ETC2 + EAC alpha: base 128, multiplier 2, table 0; pixel (0, 0) index 3 (-15),
    // pixel (0, 1) index 0 (-3), the rest index 4 (+2). Pixels run down each column first.
    // Its colour block: differential mode, base 132, every index 0 (+2).
    const Bytes eac = {128, 0x20, 0x62, 0x49, 0x24, 0x92, 0x49, 0x24, 0x80, 0x80, 0x80, 0x02, 0, 0, 0, 0};
    struct Case {
        const char* what;
        TextureFormat format;
        const Bytes& block;
        float u, v;
        Color32 expected;
    } cases[] = {
        {"dxt1 transparent", TextureFormat::DXT1, dxt1, 0.1f, 0.1f, {0, 0, 0, 0}},
        {"dxt1 colour0", TextureFormat::DXT1, dxt1, 0.1f, 0.9f, {0, 0, 255, 255}},
        {"dxt5 alpha index 1", TextureFormat::DXT5, dxt5, 0.1f, 0.1f, {255, 255, 255, 0}},
        {"dxt5 alpha index 0", TextureFormat::DXT5, dxt5, 0.9f, 0.1f, {255, 255, 255, 255}},
        {"etc1 left", TextureFormat::ETC_RGB4, etc1, 0.1f, 0.5f, {255, 2, 2, 255}},
        {"etc1 right", TextureFormat::ETC_RGB4, etc1, 0.9f, 0.5f, {2, 2, 2, 255}},
        {"etc2 punch-through hole", TextureFormat::ETC2_RGBA1, etc2a1, 0.1f, 0.1f, {0, 0, 0, 0}},
        {"etc2 punch-through opaque", TextureFormat::ETC2_RGBA1, etc2a1, 0.1f, 0.3f, {132, 132, 132, 255}},
        {"eac first pixel", TextureFormat::ETC2_RGBA8, eac, 0.1f, 0.1f, {134, 134, 134, 98}},
        {"eac down the column", TextureFormat::ETC2_RGBA8, eac, 0.1f, 0.3f, {134, 134, 134, 122}},
        {"eac next column", TextureFormat::ETC2_RGBA8, eac, 0.3f, 0.1f, {134, 134, 134, 132}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = Make(4, 4, c.format, false, c.block);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->Sample(c.u, c.v), c.expected);
    }
    // PVRTC has no decoder: it samples as opaque, so a tap on it always hits.
    auto pvr = Make(8, 8, TextureFormat::PVRTC_RGBA4, false, Bytes(32, 0));
    ASSERT_TRUE(pvr);
    EXPECT_FLOAT_EQ(pvr->SampleAlpha(0.5f, 0.5f), 1.0f);
    EXPECT_FALSE(pvr->GetPixels32());
}

TEST_F(RenderTextures, SampleAlphaIsTheTexelUnderTheCoordinate) {
    // 2 x 2, bottom row first: alpha 0 and 255 at the bottom, 128 and 255 at the top.
    const Bytes px = {0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 128, 0, 0, 0, 255};
    auto t = Make(2, 2, TextureFormat::RGBA32, false, px);
    ASSERT_TRUE(t);
    struct Case {
        float u, v;
        WrapMode wrap;
        float alpha;
    } cases[] = {
        {0.25f, 0.25f, WrapMode::Clamp, 0.0f},         {0.75f, 0.25f, WrapMode::Clamp, 1.0f},
        {0.25f, 0.75f, WrapMode::Clamp, 128 / 255.0f}, {1.0f, 0.0f, WrapMode::Clamp, 1.0f},
        {-0.25f, 0.25f, WrapMode::Clamp, 0.0f},        {1.25f, 0.25f, WrapMode::Repeat, 0.0f},
        {-0.25f, 0.25f, WrapMode::Repeat, 1.0f},       {1.25f, 0.25f, WrapMode::Mirror, 1.0f},
        {0.25f, 1.75f, WrapMode::Mirror, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "u " << c.u << " v " << c.v << " wrap " << static_cast<int>(c.wrap));
        t->SetWrapMode(c.wrap);
        EXPECT_FLOAT_EQ(t->SampleAlpha(c.u, c.v), c.alpha);
    }
    // Coordinates that are not numbers or far out land on some texel, never past the copy.
    for (WrapMode wrap : {WrapMode::Clamp, WrapMode::Repeat, WrapMode::Mirror}) {
        t->SetWrapMode(wrap);
        for (float u : {std::nanf(""), 1e30f, -1e30f, std::numeric_limits<float>::infinity()}) {
            const float a = t->SampleAlpha(u, 0.25f);
            EXPECT_TRUE(a == 0.0f || a == 1.0f) << a;
        }
    }
}

TEST_F(RenderTextures, NoLongerReadableKeepsUploadDataAndSampling) {
    auto t = Make(2, 1, TextureFormat::RGBA32, false, {1, 2, 3, 0, 5, 6, 7, 255});
    ASSERT_TRUE(t);
    t->SetWrapMode(WrapMode::Clamp);
    t->Apply(false, true);
    EXPECT_FALSE(t->IsReadable());
    EXPECT_FALSE(t->LoadRawData(Bytes(8, 9)));
    EXPECT_FALSE(t->GetPixels32());
    EXPECT_FALSE(t->SetPixels32(std::vector<Color32>(2)));
    // The backend still has bytes to upload, and the hit test still samples.
    EXPECT_EQ(t->LevelData(0)[4], 5);
    EXPECT_FLOAT_EQ(t->SampleAlpha(0.9f, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(t->SampleAlpha(0.1f, 0.5f), 0.0f);
}

TEST_F(RenderTextures, SetPixelsWritesTheFormatsByteOrder) {
    auto t = Texture::Create(2, 1, TextureFormat::BGRA32, false);
    ASSERT_TRUE(t);
    ASSERT_TRUE((*t)->SetPixels32(std::vector<Color32>{{10, 20, 30, 40}, {50, 60, 70, 80}}));
    const auto level = (*t)->LevelData(0);
    EXPECT_EQ(Bytes(level.begin(), level.end()), (Bytes{30, 20, 10, 40, 70, 60, 50, 80}));
    EXPECT_FALSE((*t)->SetPixels32(std::vector<Color32>(3)));
    auto dxt = Texture::Create(4, 4, TextureFormat::DXT1, false);
    ASSERT_TRUE(dxt);
    EXPECT_FALSE((*dxt)->SetPixels32(std::vector<Color32>(16)));
}

TEST(RenderColor, ToColor32ClampsEachChannelAndTakesNaNAsZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Color32 c = Color{nan, -inf, inf, 0.5f}.ToColor32();
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 255);
    EXPECT_EQ(c.a, 128);
}

TEST_F(RenderTextures, ReinitializedTextureSamplesSafelyUntilApplied) {
    auto t = Make(1, 1, TextureFormat::RGBA32, false, {0, 0, 0, 0});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->Reinitialize(64, 64, TextureFormat::RGBA32, true));
    EXPECT_EQ(t->MipmapCount(), 7);
    // The old 1 x 1 copy is gone; no read past it.
    EXPECT_FLOAT_EQ(t->SampleAlpha(0.99f, 0.99f), 1.0f);
    t->Apply(false);
    EXPECT_FLOAT_EQ(t->SampleAlpha(0.99f, 0.99f), 0.0f);
    EXPECT_FALSE(t->Reinitialize(0, 64, TextureFormat::RGBA32, false));
    EXPECT_EQ(t->Width(), 64);
}

TEST_F(RenderTextures, TextureLimitDropsTopLevelsOfMipTexturesAtApply) {
    auto withMips = Texture::Create(8, 8, TextureFormat::RGBA32, true);
    auto without = Texture::Create(8, 8, TextureFormat::RGBA32, false);
    ASSERT_TRUE(withMips && without);
    EXPECT_EQ((*withMips)->BaseLevel(), 0);
    Quality::SetMasterTextureLimit(1);
    (*withMips)->Apply(false);
    (*without)->Apply(false);
    EXPECT_EQ((*withMips)->BaseLevel(), 1);
    EXPECT_EQ((*without)->BaseLevel(), 0);
    // Never past the last level; the size the game sees stays the full size.
    Quality::SetMasterTextureLimit(10);
    (*withMips)->Apply(false);
    EXPECT_EQ((*withMips)->BaseLevel(), 3);
    EXPECT_EQ((*withMips)->Width(), 8);
    // A texture keeps the limit of its last Apply.
    Quality::SetMasterTextureLimit(-2);
    EXPECT_EQ(Quality::MasterTextureLimit(), 0);
    EXPECT_EQ((*withMips)->BaseLevel(), 3);
}

TEST_F(RenderTextures, FormatSupportComesFromTheSettingOnTheNullBackend) {
    EXPECT_TRUE(SystemInfo::SupportsTextureFormat(TextureFormat::ETC2_RGBA8));
    EXPECT_TRUE(SystemInfo::SupportsTextureFormat(TextureFormat::RGB565));
    EXPECT_FALSE(SystemInfo::SupportsTextureFormat(TextureFormat::DXT5));
    EXPECT_FALSE(SystemInfo::SupportsTextureFormat(TextureFormat::PVRTC_RGB4));
    ASSERT_TRUE(SystemInfo::SetSupportedFromList(" RGBA32, DXT5 "));
    EXPECT_TRUE(SystemInfo::SupportsTextureFormat(TextureFormat::DXT5));
    EXPECT_FALSE(SystemInfo::SupportsTextureFormat(TextureFormat::ETC_RGB4));
    // An unknown name changes nothing.
    EXPECT_FALSE(SystemInfo::SetSupportedFromList("RGBA32,BC7"));
    EXPECT_TRUE(SystemInfo::SupportsTextureFormat(TextureFormat::DXT5));
}

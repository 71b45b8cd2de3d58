// The texture cache: decoding by content (KTX, DDS, BMP, TGA, then PNG/JPEG), the count and
// byte-budget limits with their 0 and -1 meanings, the size estimates by format and device
// support, weak revival, ClearAll across caches, and failures kept as none.
#include <gtest/gtest.h>

#include <string>

#include "data/ResourceProvider.h"
#include "data/TextureCache.h"
#include "data/testing/CountingProvider.h"
#include "data/testing/TextureFiles.h"
#include "platform/core/StaticRegistry.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/SystemInfo.h"
#include "platform/testing/LogCapture.h"

using namespace game;
using namespace game::testing;
using platform::render::SystemInfo;
using platform::render::Texture;
using platform::render::TextureFormat;

namespace {

// A w x h 32-bit TGA: RGBA32-sized by the estimate (4wh bytes).
TexBytes Tga32(std::uint16_t w, std::uint16_t h) {
    TgaFile f;
    f.Width = w, f.Height = h;
    f.Data.assign(std::size_t{w} * h * 4, 0x80);
    return f.Build();
}

// Starts each test from reset static state with a provider that counts reads, and resets again
// afterwards so nothing static reaches the next test. The four default files are 2 x 2, 16 bytes
// each in the cache's estimate, which the budget test relies on.
class TextureCaches : public ::testing::Test {
protected:
    void SetUp() override {
        platform::StaticRegistry::ResetAll();
        files = CountingProvider::Install();
        for (const char* name : {"a", "b", "c", "d"}) files->Files[name] = Tga32(2, 2);
    }
    void TearDown() override { platform::StaticRegistry::ResetAll(); }
    CountingProvider* files = nullptr;
};

}  // namespace

TEST_F(TextureCaches, DecodesByContent) {
    std::string decoder;
    // Each fake gives a size no file here has, 3 x 3 or 5 x 7, and notes its call in decoder, so a
    // case can tell who decoded the file. The image decoder also notes the texture it is handed,
    // which the cache makes as 2 x 2 ARGB32.
    TextureCache::SetBmpDecoder([&](std::span<const std::uint8_t>, bool readAlpha) -> TextureResult {
        decoder = readAlpha ? "bmp with alpha" : "bmp";
        return std::move(*Texture::Create(3, 3, TextureFormat::RGBA32, false));
    });
    TextureCache::SetImageDecoder([&](std::span<const std::uint8_t> bytes, Texture& into) -> platform::Status {
        decoder = "image " + std::to_string(into.Width()) + "x" + std::to_string(into.Height()) + " " +
                  platform::render::TextureFormatName(into.Format());
        if (bytes.size() < 4) return platform::MakeError(platform::ErrorCode::Format, "not an image");
        return into.Reinitialize(5, 7, TextureFormat::RGBA32, false);
    });
    KtxFile ktx;
    ktx.Levels = {Ramp(4)};
    DdsFile dds = DdsFile::Compressed("DXT1", 4, 4).Mips(3);
    dds.Pixels = Ramp(8 * 3);
    files->Files["t.ktx"] = ktx.Build();
    files->Files["t.dds"] = dds.Build();
    files->Files["t.bmp"] = TexBytes{'B', 'M', 0};
    files->Files["t.tga"] = Tga32(2, 1);
    files->Files["t.png"] = TexBytes{0x89, 'P', 'N', 'G'};
    files->Files["bm.png"] = TexBytes{'B', 'M'};  // two bytes are not a BMP
    files->Files["bad.png"] = TexBytes{1, 2};

    struct Case {
        const char* name;
        TextureFormat format;
        int width;
        const char* decoder;
    };
    TextureCache cache;
    cache.SetMaxCount(-1);
    for (const Case& c : {Case{"t.ktx", TextureFormat::RGBA32, 1, ""}, Case{"t.dds", TextureFormat::DXT1, 4, ""},
                          Case{"t.bmp", TextureFormat::RGBA32, 3, "bmp with alpha"},
                          Case{"t.tga", TextureFormat::BGRA32, 2, ""},
                          Case{"t.png", TextureFormat::RGBA32, 5, "image 2x2 ARGB32"}}) {
        SCOPED_TRACE(c.name);
        // Cleared per file, so an empty string afterwards shows that neither fake ran and the
        // cache used a loader of its own.
        decoder.clear();
        auto t = cache.Load(c.name);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->Format(), c.format);
        EXPECT_EQ(t->Width(), c.width);
        EXPECT_EQ(t->Name(), c.name);
        EXPECT_EQ(decoder, c.decoder);
    }
    EXPECT_EQ(cache.Load("t.dds")->MipmapCount(), 3) << "DDS is loaded without skipping levels";

    platform::testing::LogCapture log;
    EXPECT_FALSE(cache.Load("bad.png"));
    EXPECT_TRUE(log.Contains("bad.png"));
    EXPECT_FALSE(cache.Load("bm.png"));
    // A two-byte file sent to the BMP decoder would leave "bmp with alpha" here; it went to the
    // image decoder, which refused it for its length.
    EXPECT_EQ(decoder, "image 2x2 ARGB32");
}

TEST_F(TextureCaches, DamagedFilesAndMissingNamesGiveNoneAndStayNone) {
    TgaFile cut;
    cut.Data = Ramp(3);
    files->Files["cut.tga"] = cut.Build();
    platform::testing::LogCapture log;
    TextureCache cache;
    cache.SetMaxCount(-1);
    EXPECT_FALSE(cache.Load("cut.tga"));
    EXPECT_TRUE(log.Contains("cut.tga"));
    EXPECT_FALSE(cache.Load("cut.tga"));
    EXPECT_FALSE(cache.Load("missing"));
    // The failed load is kept as an entry without a texture, so the second call does not read the
    // file again. Contains is true for such an entry too: it does not promise a texture.
    EXPECT_EQ(files->Reads["cut.tga"], 1);
    EXPECT_TRUE(cache.Contains("missing"));
}

TEST_F(TextureCaches, CountLimits) {
    TextureCache none;  // maxCount 0: only the texture loaded last stays
    for (const char* name : {"a", "b", "c"}) none.Load(name);
    EXPECT_EQ(none.RecentNames(), (std::vector<std::string>{"c"}));

    TextureCache unlimited;
    unlimited.SetMaxCount(-1);
    for (const char* name : {"a", "b", "c", "d"}) unlimited.Load(name);
    EXPECT_EQ(unlimited.Count(), 4u);

    TextureCache two;
    two.SetMaxCount(2);
    auto a = two.Load("a");
    two.Load("b");
    // Loading a again makes it the most recent, so c pushes out b. RecentNames lists the oldest
    // first, hence a before c.
    two.Load("a");
    two.Load("c");
    EXPECT_EQ(two.RecentNames(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(two.Load("b"), two.Load("b"));
    // a is evicted but still held here: revived without another read.
    EXPECT_EQ(two.Load("a"), a);
    EXPECT_EQ(files->Reads["a"], 3) << "one read for each of the three caches";
}

TEST_F(TextureCaches, MemoryBudgetEvictsBeforeTheNextLoad) {
    files->Files["big1"] = Tga32(512, 512);
    files->Files["big2"] = Tga32(512, 512);
    TextureCache cache;
    cache.SetMaxCount(-1);
    cache.SetMaxMemory(1000000);
    auto first = cache.Load("big1");
    ASSERT_TRUE(first);
    // 512 * 512 * 4 is 1048576 bytes, over the budget of 1000000, yet the texture stays: the
    // budget is applied before the next load. So big2 pushes out big1, and a in turn pushes out
    // big2.
    EXPECT_EQ(cache.TotalSize(), 1048576);
    first.reset();
    cache.Load("big2");
    EXPECT_EQ(cache.RecentNames(), (std::vector<std::string>{"big2"}));
    cache.Load("a");
    EXPECT_EQ(cache.RecentNames(), (std::vector<std::string>{"a"}));

    // Lowering the budget trims at once.
    cache.Load("b");
    EXPECT_EQ(cache.Count(), 2u);
    // a and b take 16 bytes each. Dropping one would bring the total to exactly 16, and that one
    // goes as well, so a total equal to the budget is not kept.
    cache.SetMaxMemory(16);
    EXPECT_EQ(cache.Count(), 0u);
}

TEST_F(TextureCaches, EstimatesFollowFormatAndDeviceSupport) {
    struct Case {
        TextureFormat format;
        int w, h;
        std::int64_t supported, unsupported;
    };
    // A supported block format counts whole blocks: DXT1 at 256 x 256 is 64 * 64 blocks of 8
    // bytes, 32768. Without support it counts as unpacked pixels, 3 bytes each without alpha and 4
    // with it: 196608 for DXT1, 262144 for DXT5. Alpha8 counts 4 bytes a pixel either way, so 3 x
    // 3 gives 36.
    const Case cases[] = {
        {TextureFormat::RGB24, 5, 3, 3 * 16, 45},
        {TextureFormat::RGB565, 4, 4, 32, 48},
        {TextureFormat::RGBA4444, 4, 4, 32, 64},
        {TextureFormat::DXT1, 256, 256, 32768, 196608},
        {TextureFormat::DXT5, 256, 256, 65536, 262144},
        {TextureFormat::DXT5, 4, 4, 16, 64},          // bw 1, bh 4: one block
        {TextureFormat::DXT1, 16, 3, 8 * 4, 144},     // bw 4, bh 4
        {TextureFormat::PVRTC_RGB4, 4, 4, 32, 48},    // padded to 8 x 8
        {TextureFormat::PVRTC_RGBA4, 16, 16, 128, 1024},
        {TextureFormat::ETC_RGB4, 5, 5, 32, 75},
        {TextureFormat::ETC2_RGB, 8, 4, 16, 96},
        {TextureFormat::ETC2_RGBA1, 5, 4, 32, 80},
        {TextureFormat::ETC2_RGBA8, 4, 4, 16, 64},
        {TextureFormat::RGBA32, 3, 3, 36, 36},
        {TextureFormat::Alpha8, 3, 3, 36, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(platform::render::TextureFormatName(c.format)) + " " + std::to_string(c.w) + "x" +
                     std::to_string(c.h));
        auto t = Texture::Create(c.w, c.h, c.format, false);
        ASSERT_TRUE(t);
        // The same texture is measured twice, so support has to be looked up at the time of the
        // estimate and not fixed when the texture is made.
        SystemInfo::SetSupported(c.format, true);
        EXPECT_EQ(TextureCache::EstimateBaseSize(**t), c.supported);
        SystemInfo::SetSupported(c.format, false);
        EXPECT_EQ(TextureCache::EstimateBaseSize(**t), c.unsupported);
    }
    // The loop leaves DXT5 unsupported, which would make the base 262144 instead of 65536.
    SystemInfo::SetSupported(TextureFormat::DXT5, true);
    auto plain = Texture::Create(256, 256, TextureFormat::DXT5, false);
    auto chain = Texture::Create(256, 256, TextureFormat::DXT5, true);
    EXPECT_EQ(TextureCache::EstimateSize(**plain), 65536);
    // A texture with mipmaps counts about 1.414 times its base size, more than the 87381 bytes a
    // sum of quartered levels would give.
    EXPECT_EQ(TextureCache::EstimateSize(**chain), 92681);
}

TEST_F(TextureCaches, ClearAllEmptiesEveryTextureCache) {
    TextureCache downloads, canvas;
    downloads.SetMaxCount(8);
    canvas.SetMaxCount(-1);
    downloads.Load("a");
    canvas.Load("b");
    TextureCache::ClearAll();
    EXPECT_EQ(downloads.Count(), 0u);
    EXPECT_EQ(canvas.Count(), 0u);
}

TEST_F(TextureCaches, EngineDecodersReadBmpAndPng) {
    // A 2 x 1 24-bit BMP, one row padded to 8 bytes: blue then red.
    TexBytes bmp = {'B', 'M'};
    AppendLe32(bmp, 14 + 40 + 8);
    AppendLe32(bmp, 0);
    AppendLe32(bmp, 14 + 40);
    AppendLe32(bmp, 40);
    AppendLe32(bmp, 2);
    AppendLe32(bmp, 1);
    AppendLe16(bmp, 1);
    AppendLe16(bmp, 24);
    // Six zero words fill the rest of the 40-byte header after the 16 bytes of it written above.
    for (int i = 0; i < 6; ++i) AppendLe32(bmp, 0);
    for (std::uint8_t b : {255, 0, 0, 0, 0, 255, 0, 0}) bmp.push_back(b);  // B G R, B G R, padding
    files->Files["p.bmp"] = bmp;

    platform::render::RgbaImage image{3, 2, {}};
    // The red values run 0, 40, 80, 120, 160, 200. The sample at (0.9, 0.9) below must hit the
    // last pixel, which fixes both row and column order.
    for (int i = 0; i < 6; ++i) image.Pixels.push_back({static_cast<std::uint8_t>(40 * i), 0, 0, 255});
    auto png = platform::render::ImageCodec::EncodePng(image);
    ASSERT_TRUE(png) << png.Message();
    files->Files["p.png"] = *png;

    TextureCache cache;
    cache.SetMaxCount(-1);
    auto b = cache.Load("p.bmp");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Width(), 2);
    // 0.25 and 0.75 are the centres of the two pixels, so neither sample mixes in the other
    // colour.
    EXPECT_EQ(b->Sample(0.25f, 0.5f).b, 255);
    EXPECT_EQ(b->Sample(0.75f, 0.5f).r, 255);
    auto p = cache.Load("p.png");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Width(), 3);
    EXPECT_EQ(p->Height(), 2);
    EXPECT_EQ(p->Sample(0.9f, 0.9f).r, 200);
    EXPECT_FALSE(p->IsReadable());
}

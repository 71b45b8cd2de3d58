/*
 * Turns a resource name into a texture and decides when the cache is too full. LoadResource
 * fetches the bytes, Decode picks a decoder from their content, and a texture is named and handed
 * back only when both steps succeed. IsOverLimit compares the entry count and the estimated sizes
 * with the two limits, which the setters change. The replaceable decoders are shared by all
 * caches, since they live in file-level variables.
 */
#include "data/TextureCache.h"

#include <utility>

#include "data/ResourceProvider.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/render/BmpReader.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/SystemInfo.h"

namespace game {

using platform::render::Texture;
using platform::render::TextureFormat;

namespace {

// Empty means the engine's own decoder. DecodeBmp and DecodePngOrJpeg test this on each call, so a
// change takes effect from the next decode.
TextureCache::BmpDecoder g_bmpDecoder;
TextureCache::ImageDecoder g_imageDecoder;
PF_STATIC_RESET(TextureCacheDecoders, [] {
    g_bmpDecoder = nullptr;
    g_imageDecoder = nullptr;
});

// The engine's BMP decoder: RGBA8 pixels into an RGBA32 texture without mipmaps.
TextureResult EngineBmp(std::span<const std::uint8_t> bytes, bool readAlpha) {
    auto image = platform::render::BmpReader::Decode(bytes, {readAlpha, readAlpha});
    if (!image) return image.Err();
    auto texture = Texture::Create(image->Width, image->Height, TextureFormat::RGBA32, false);
    if (!texture) return texture.Err();
    if (auto s = (*texture)->SetPixels32(image->Pixels); !s) return s.Err();
    (*texture)->Apply(false, true);
    return std::move(*texture);
}

TextureResult DecodeBmp(std::span<const std::uint8_t> bytes) {
    return g_bmpDecoder ? g_bmpDecoder(bytes, true) : EngineBmp(bytes, true);
}

TextureResult DecodePngOrJpeg(std::span<const std::uint8_t> bytes) {
    // The 2 x 2 size is a placeholder: the decoder replaces size and format with those of the
    // image.
    auto texture = Texture::Create(2, 2, TextureFormat::ARGB32, false);
    if (!texture) return texture.Err();
    const auto status = g_imageDecoder ? g_imageDecoder(bytes, **texture)
                                       : platform::render::ImageCodec::LoadImage(**texture, bytes, true);
    if (!status) return status.Err();
    return std::move(*texture);
}

}  // namespace

void TextureCache::SetBmpDecoder(BmpDecoder decoder) { g_bmpDecoder = std::move(decoder); }

void TextureCache::SetImageDecoder(ImageDecoder decoder) { g_imageDecoder = std::move(decoder); }

// The first matching test decides, and a loader's null or error result is final; no later decoder
// is tried. TGA has no signature, so it is tested after the formats that do. PNG and JPEG still
// get past it: their second bytes, 0x50 and 0xD8, sit where IsTga wants a colour map type of 0.
TextureResult TextureCache::Decode(std::span<const std::uint8_t> bytes) {
    if (KtxTextureLoader::IsKtx(bytes)) return KtxTextureLoader::Load(bytes);
    if (DdsTextureLoader::IsDds(bytes)) return DdsTextureLoader::Load(bytes, -1);
    if (bytes.size() > 2 && HasMagic(bytes, "BM")) return DecodeBmp(bytes);
    if (TgaTextureLoader::IsTga(bytes)) return TgaTextureLoader::Load(bytes, -1);
    return DecodePngOrJpeg(bytes);
}

void TextureCache::SetMaxCount(std::int32_t count) {
    m_maxCount = count;
    Trim();
}

void TextureCache::SetMaxMemory(std::int32_t bytes) {
    m_maxMemory = bytes;
    Trim();
}

std::int64_t TextureCache::EstimateBaseSize(const Texture& texture) {
    const std::int64_t w = texture.Width(), h = texture.Height();
    const bool supported = platform::render::SystemInfo::SupportsTextureFormat(texture.Format());
    const std::int64_t rgb = 3 * w * h, rgba = 4 * w * h;
    const auto blocks4 = [&] { return ((w + 3) / 4) * ((h + 3) / 4); };
    // The DXT estimate's own block rule.
    const auto dxtBlocks = [&] {
        // Width rounds down to whole blocks: 10 x 8 gives 2 * 8 / 4 = 4 blocks, where blocks4
        // would give 6.
        const std::int64_t bw = w >= 5 ? w / 4 : 1;
        const std::int64_t bh = h >= 5 ? h : 4;
        return bw * bh / 4;
    };
    const auto pvrtc4 = [&] {
        // Each side counts as at least 8, so a 4 x 4 texture takes (8 * 4 * 8 + 7) / 8 = 32 bytes.
        const std::int64_t pw = w >= 9 ? w : 8, ph = h >= 9 ? h : 8;
        return (pw * 4 * ph + 7) / 8;
    };
    switch (texture.Format()) {
        case TextureFormat::RGB24: return supported ? h * ((3 * w + 3) / 4 * 4) : rgb;
        case TextureFormat::RGB565: return supported ? 2 * w * h : rgb;
        case TextureFormat::RGBA4444: return supported ? 2 * w * h : rgba;
        case TextureFormat::DXT1: return supported ? 8 * dxtBlocks() : rgb;
        case TextureFormat::DXT5: return supported ? 16 * dxtBlocks() : rgba;
        case TextureFormat::PVRTC_RGB4: return supported ? pvrtc4() : rgb;
        case TextureFormat::PVRTC_RGBA4: return supported ? pvrtc4() : rgba;
        case TextureFormat::ETC_RGB4:
        case TextureFormat::ETC2_RGB: return supported ? 8 * blocks4() : rgb;
        case TextureFormat::ETC2_RGBA1:
        case TextureFormat::ETC2_RGBA8: return supported ? 16 * blocks4() : rgba;
        default: return rgba;
    }
}

std::int64_t TextureCache::EstimateSize(const Texture& texture) {
    const std::int64_t base = EstimateBaseSize(texture);
    if (texture.MipmapCount() < 2) return base;
    return static_cast<std::int64_t>(static_cast<float>(base) * 1.4142135f);
}

std::int64_t TextureCache::TotalSize() const {
    std::int64_t total = 0;
    ForEachEntry([&](const std::shared_ptr<Texture>& t) {
        if (t) total += EstimateSize(*t);
    });
    return total;
}

bool TextureCache::IsOverLimit() {
    // Reaching a limit already counts as over: with a limit of 8, eight entries give true. A limit
    // of 0 is met even by an empty cache, and a negative one skips this test.
    if (m_maxCount >= 0 && Count() >= static_cast<std::size_t>(m_maxCount)) return true;
    return m_maxMemory > 0 && TotalSize() >= m_maxMemory;
}

bool TextureCache::LoadResource(const std::string& name, std::shared_ptr<Texture>& out) {
    auto bytes = ResourceProvider::LoadBytes(name);
    if (!bytes) return false;
    auto texture = Decode(*bytes);
    if (!texture) {
        platform::log::Log::Error("texture {}: {}", name, texture.Message());
        return false;
    }
    // Decode can succeed with a null texture, so this needs its own test before the pointer is
    // used.
    if (!*texture) {
        platform::log::Log::Error("texture {}: the bytes decode to no texture", name);
        return false;
    }
    (*texture)->SetName(name);
    out = std::move(*texture);
    return true;
}

}  // namespace game

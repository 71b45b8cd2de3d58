/*
 * Maps texture formats to their names and to the bytes one mip level takes, and counts the levels
 * of a full mip chain. Names are found by the enum's numeric value and compression is told by its
 * order, so both depend on how TextureFormat is laid out. The functions share only constant tables
 * and may be called in any order.
 */
#include "platform/render/TextureFormat.h"

#include <algorithm>
#include <array>

namespace platform::render {

namespace {
// Entries stand in enum order, because both lookups turn an index into a TextureFormat or back. A
// name left out at the end would be a null pointer.
constexpr std::array<const char*, TextureFormatCount> kNames = {
    "Alpha8", "ARGB4444", "RGB24",      "RGBA32",      "ARGB32",     "RGB565",      "RGBA4444",
    "BGRA32", "DXT1",     "DXT3",       "DXT5",        "PVRTC_RGB2", "PVRTC_RGBA2", "PVRTC_RGB4",
    "PVRTC_RGBA4", "ETC_RGB4", "ETC2_RGB", "ETC2_RGBA1", "ETC2_RGBA8",
};

// Partial blocks count as whole ones: 5 x 5 takes 2 * 2 = 4 blocks.
std::size_t Blocks4(int w, int h) {
    return static_cast<std::size_t>((w + 3) / 4) * static_cast<std::size_t>((h + 3) / 4);
}
}  // namespace

const char* TextureFormatName(TextureFormat format) {
    auto i = static_cast<std::size_t>(format);
    return i < kNames.size() ? kNames[i] : "Unknown";
}

std::optional<TextureFormat> ParseTextureFormat(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) return static_cast<TextureFormat>(i);
    return std::nullopt;
}

bool IsCompressed(TextureFormat format) { return format >= TextureFormat::DXT1; }

std::size_t LevelByteSize(TextureFormat format, int width, int height) {
    const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
    const std::size_t h = static_cast<std::size_t>(std::max(height, 0));
    if (w == 0 || h == 0) return 0;
    switch (format) {
        case TextureFormat::Alpha8: return w * h;
        case TextureFormat::ARGB4444:
        case TextureFormat::RGB565:
        case TextureFormat::RGBA4444: return 2 * w * h;
        case TextureFormat::RGB24: return 3 * w * h;
        case TextureFormat::RGBA32:
        case TextureFormat::ARGB32:
        case TextureFormat::BGRA32: return 4 * w * h;
        case TextureFormat::DXT1:
        case TextureFormat::ETC_RGB4:
        case TextureFormat::ETC2_RGB:
        case TextureFormat::ETC2_RGBA1: return 8 * Blocks4(width, height);
        case TextureFormat::DXT3:
        case TextureFormat::DXT5:
        case TextureFormat::ETC2_RGBA8: return 16 * Blocks4(width, height);
        // PVRTC levels never go below 8 x 8 (4 bpp) or 16 x 8 (2 bpp) worth of blocks.
        case TextureFormat::PVRTC_RGB4:
        // A 4 x 4 level still takes 8 * 8 / 2 = 32 bytes.
        case TextureFormat::PVRTC_RGBA4: return std::max<std::size_t>(w, 8) * std::max<std::size_t>(h, 8) / 2;
        case TextureFormat::PVRTC_RGB2:
        case TextureFormat::PVRTC_RGBA2: return std::max<std::size_t>(w, 16) * std::max<std::size_t>(h, 8) / 4;
    }
    return 0;
}

int FullMipCount(int width, int height) {
    int n = 1;
    // Halves the longer side down to 1: 256 x 64 gives 9 levels.
    for (int s = std::max(width, height); s > 1; s /= 2) ++n;
    return n;
}

}  // namespace platform::render

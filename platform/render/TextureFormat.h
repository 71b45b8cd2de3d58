// TextureFormat: the pixel layouts a texture can hold, their names and the byte size of one
// mip level. Used by Texture, the texture file loaders and the backends.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace platform::render {

enum class TextureFormat {
    Alpha8,
    ARGB4444,   // 16-bit words: A in the top nibble, then R, G, B
    RGB24,
    RGBA32,     // bytes R, G, B, A
    ARGB32,     // bytes A, R, G, B
    RGB565,     // 16-bit words: R in the top 5 bits
    RGBA4444,   // 16-bit words: R in the top nibble, then G, B, A
    BGRA32,     // bytes B, G, R, A
    DXT1,
    DXT3,
    DXT5,
    PVRTC_RGB2,
    PVRTC_RGBA2,
    PVRTC_RGB4,
    PVRTC_RGBA4,
    ETC_RGB4,    // ETC1
    ETC2_RGB,
    ETC2_RGBA1,  // punch-through alpha
    ETC2_RGBA8,  // EAC alpha
};

inline constexpr int TextureFormatCount = static_cast<int>(TextureFormat::ETC2_RGBA8) + 1;

// "RGBA32", "DXT5", ... as settings and logs spell them.
const char* TextureFormatName(TextureFormat format);
std::optional<TextureFormat> ParseTextureFormat(std::string_view name);

bool IsCompressed(TextureFormat format);
// Bytes of one w x h level (compressed formats count whole blocks).
std::size_t LevelByteSize(TextureFormat format, int width, int height);
// Levels of a full mip chain down to 1 x 1.
int FullMipCount(int width, int height);

}  // namespace platform::render

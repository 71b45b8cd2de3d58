// ImageCodec: image files to RGBA8 and back. PNG and JPEG are decoded by SDL2_image (no
// video subsystem needed), BMP by our own BmpReader; PNG is written by SDL2_image. The
// texture cache, screenshots and the end-to-end checks use it. Images are capped at
// Texture::MaxSize on each side; the size in a PNG or JPEG header is checked before the
// pixels are decoded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/render/BmpReader.h"
#include "platform/render/IRenderBackend.h"
#include "platform/render/Texture.h"

namespace platform::render {

// An RGBA8 image, bottom row first (the layout of textures and of ReadScreen).
using RgbaImage = ScreenImage;

enum class ImageKind { Unknown, Png, Jpeg, Bmp };

class ImageCodec {
public:
    // By the first bytes.
    static ImageKind Sniff(std::span<const std::uint8_t> bytes);
    // PNG, JPEG or BMP by content. On failure logs one line naming `source` and the fault.
    static Result<RgbaImage> Decode(std::span<const std::uint8_t> bytes, std::string_view source = "image",
                                    BmpOptions bmp = {});
    // The engine's image loading: decodes PNG or JPEG into the texture, replacing its size.
    // An uncompressed readable format (RGBA32, ARGB32, BGRA32, RGB24) is kept, any other
    // becomes RGBA32; a mip chain stays a mip chain. Then Apply, releasing the readable copy
    // when asked. On failure the texture is left as it was.
    static Status LoadImage(Texture& texture, std::span<const std::uint8_t> bytes, bool markNonReadable = false);

    // Width and height from a PNG or JPEG header without decoding; fails for other bytes.
    static Result<std::pair<int, int>> PeekSize(std::span<const std::uint8_t> bytes);

    static Result<std::vector<std::uint8_t>> EncodePng(const RgbaImage& image);
    // Encodes and replaces the file atomically, creating its folder when missing.
    static Status WritePng(const std::filesystem::path& path, const RgbaImage& image);
};

}  // namespace platform::render

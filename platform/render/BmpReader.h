// BmpReader: our own decoder of Windows bitmaps ("BM"), used by ImageCodec and the texture
// cache. It reads the core, info and V2..V5 headers; 1, 4 and 8 bits through a palette
// (uncompressed or RLE), 16 and 32 bits with or without colour masks, and 24 bits. Alpha
// follows the game's rule: the bits the colour masks leave free carry alpha, and so does
// the fourth byte of each palette entry. Every header field and offset is checked; images
// are capped at Texture::MaxSize on each side.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/render/IRenderBackend.h"

namespace platform::render {

struct BmpOptions {
    // Alpha from the palette entries' fourth byte (off: palette colours are opaque).
    bool ReadPaletteAlpha = true;
    // Alpha from the pixel bits no colour mask covers, or from an explicit alpha mask
    // (off: 16- and 32-bit pixels are opaque).
    bool ReadAlphaBits = true;
};

class BmpReader {
public:
    // More than two bytes beginning with "B" and "M".
    static bool IsBmp(std::span<const std::uint8_t> bytes);
    // The image as RGBA8, bottom row first. Errors are Format (malformed), Limit (too large)
    // or Unsupported (a valid kind this reader does not handle, such as embedded PNG); the
    // caller logs them.
    static Result<ScreenImage> Decode(std::span<const std::uint8_t> bytes, BmpOptions options = {});
};

}  // namespace platform::render

// Texture file loaders: DDS, KTX (version 1, little-endian) and TGA bytes turned into engine
// textures whose pixel data is uploaded as stored (Texture::Create + LoadRawData + Apply),
// with the clamp wrap mode, no mipmap recomputation and the readable copy released. The
// texture cache tries them by content before the BMP and PNG/JPEG decoders.
//
// Each Load gives:
//   - a texture;
//   - a null texture when the bytes are not of a layout the loader handles (quietly);
//   - an error when the file is of its layout but damaged: shorter than its header promises,
//     a level size or run-length packet past the data, or pixel data that does not fit the
//     format and dimensions. Every offset and size is checked before it is used.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Result.h"
#include "platform/render/Texture.h"

namespace game {

using TextureResult = platform::Result<std::shared_ptr<platform::render::Texture>>;

class DdsTextureLoader {
public:
    static constexpr std::size_t HeaderSize = 128;

    // The first four bytes are "DDS ".
    static bool IsDds(std::span<const std::uint8_t> bytes);
    // skipLevels: top mipmap levels to drop (negative: none); at most all but the last.
    static TextureResult Load(std::span<const std::uint8_t> bytes, int skipLevels);
};

class KtxTextureLoader {
public:
    static constexpr std::size_t HeaderSize = 64;

    // The first 12 bytes are the KTX 1 identifier.
    static bool IsKtx(std::span<const std::uint8_t> bytes);
    // Array elements and cube faces beyond the first are not read.
    static TextureResult Load(std::span<const std::uint8_t> bytes);
};

// The 18-byte TGA header, little-endian.
struct TgaHeader {
    static constexpr std::size_t Size = 18;

    std::uint8_t IdLength = 0;
    std::uint8_t ColorMapType = 0;
    std::uint8_t ImageType = 0;
    std::uint16_t ColorMapFirstIndex = 0;
    std::uint16_t ColorMapLength = 0;
    std::uint8_t ColorMapEntrySize = 0;
    std::uint16_t XOrigin = 0;
    std::uint16_t YOrigin = 0;
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    std::uint8_t PixelDepth = 0;
    std::uint8_t ImageDescriptor = 0;

    // Needs at least Size bytes.
    static bool Read(std::span<const std::uint8_t> bytes, TgaHeader& out);
    // No colour map, and 8, 24 or 32 bits per pixel.
    bool IsSupported() const;
    // Types 9, 10 and 11.
    bool IsRunLength() const { return ImageType >= 9 && ImageType <= 11; }
    // Descriptor bit 0x20: the first row in the file is the top row.
    bool TopFirst() const { return (ImageDescriptor & 0x20) != 0; }
    // Width x height x depth / 8 bytes from the pixel data after the header and image ID,
    // raw or run-length decoded; rows stay in file order.
    platform::Result<std::vector<std::uint8_t>> DecodePixels(std::span<const std::uint8_t> bytes) const;
};

class TgaTextureLoader {
public:
    // At least 18 bytes and a supported header.
    static bool IsTga(std::span<const std::uint8_t> bytes);
    // levels is not used. 8-bit images are recognised but not loaded (logged).
    static TextureResult Load(std::span<const std::uint8_t> bytes, int levels);
};

}  // namespace game

// Software decoders for the block-compressed texture formats (DXT1/3/5, ETC1, ETC2 RGB,
// punch-through and EAC alpha) into RGBA8. Texture uses them for its sampling copy; the GL
// backend uses them when the device cannot take a format as it is.
#pragma once

#include <cstdint>
#include <span>

#include "platform/render/Color.h"
#include "platform/render/TextureFormat.h"

namespace platform::render::codecs {

// Whether DecodeBlocks handles the format (PVRTC is not decoded).
bool CanDecode(TextureFormat format);

// Decodes one width x height level. Block rows fill pixel rows in the order they are
// stored (the first block row gives rows 0..3). False, with `out` untouched, when the format
// is not handled, `data` is shorter than the level or `out` holds fewer than width x height.
bool DecodeBlocks(TextureFormat format, std::span<const std::uint8_t> data, int width, int height,
                  std::span<Color32> out);

}  // namespace platform::render::codecs

// PackWriter: writes one resource file as a "QOVA" pack, the layout PackReader reads: the
// 16-byte head, the header block (optionally scrambled with PackReader::ApplyHeaderKeystream
// from a seed byte) and the data area of RAW or DEFLATE chunks laid end to end.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "data/PackReader.h"
#include "platform/core/Result.h"

namespace game::tools {

struct PackOptions {
    PackCompression Compression = PackCompression::DEFLATE;
    // Unpacked bytes per chunk; 0 puts the whole resource in one chunk.
    std::uint32_t ChunkSize = 64 * 1024;
    // Scrambles the header block (SIMPLE_XOR) with this seed; none leaves it plain.
    std::optional<std::uint8_t> ScrambleSeed;
    std::uint16_t Version = 1;
    int DeflateLevel = -1;  // zlib's default
    // Largest input file read; 0: the most a reader unpacks (Zlib::OutputLimit()), since a
    // bigger pack could not be read back.
    std::uint64_t MaxInputBytes = 0;
};

// Fails when the name is longer than 65,535 bytes, the data needs more than 65,535 chunks or
// does not fit the format's 32-bit offsets.
platform::Result<std::vector<std::uint8_t>> WritePack(std::string_view name, std::span<const std::uint8_t> data,
                                                      const PackOptions& options);

}  // namespace game::tools

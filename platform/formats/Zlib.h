// Zlib: RFC 1950 streams (two-byte header, deflate data, Adler-32 trailer) over zlib, and
// CRC-32. The resource-pack reader inflates chunks with it and the pack builder deflates them.
// Inflation is capped: a stream that would grow past the output limit fails cleanly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Result.h"

namespace platform::formats {

class Zlib {
public:
    // The per-entry output cap shared by Zlib and Zip unless a call names its own.
    static constexpr std::size_t DefaultOutputLimit = std::size_t{256} * 1024 * 1024;

    static std::size_t OutputLimit();
    // 0 goes back to DefaultOutputLimit.
    static void SetOutputLimit(std::size_t bytes);

    // The whole stream, which must end (with a valid trailer) within `input`; bytes after
    // the stream's end are ignored. `sizeHint` only presizes the output.
    static Result<std::vector<std::uint8_t>> Inflate(std::span<const std::uint8_t> input,
                                                     std::size_t sizeHint = 0);
    static Result<std::vector<std::uint8_t>> Inflate(std::span<const std::uint8_t> input, std::size_t sizeHint,
                                                     std::size_t maxOutput);

    // level: 0 (stored) .. 9, or -1 for zlib's default.
    static Result<std::vector<std::uint8_t>> Deflate(std::span<const std::uint8_t> input, int level = -1);

    static std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
};

}  // namespace platform::formats

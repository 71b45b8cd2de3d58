// Base64: standard alphabet with padding (RFC 4648), our own code. Decoding is strict:
// white space, other characters, missing or misplaced padding all fail.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace platform::formats {

struct Base64 {
    static std::string Encode(std::span<const std::uint8_t> bytes);
    static std::string Encode(std::string_view bytes);
    // The error names the first offending offset.
    static Result<std::vector<std::uint8_t>> Decode(std::string_view text);
    static Result<std::string> DecodeText(std::string_view text);
};

}  // namespace platform::formats

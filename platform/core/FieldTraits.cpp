/*
 * Turns hex colour text into four bytes and back, for the colour traits that read and write
 * colours as strings.
 */
#include "platform/core/FieldTraits.h"

#include <fmt/format.h>

namespace platform::field_detail {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Result<std::array<std::uint8_t, 4>> ParseHexColor(const std::string& text) {
    // The length is tested first, so text[0] is not read from an empty string.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return MakeError(ErrorCode::InvalidArgument,
                         fmt::format("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"{}\"", text));
    // Six digits leave alpha at 255: "#FF8000" gives 255, 128, 0, 255.
    std::array<std::uint8_t, 4> out{0, 0, 0, 255};
    // i steps over the digit pairs after the '#', so i / 2 is the channel.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = HexDigit(text[i + 1]);
        int lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0)
            return MakeError(ErrorCode::InvalidArgument, fmt::format("\"{}\" is not a hex colour", text));
        out[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return out;
}

std::string FormatHexColor(const std::array<std::uint8_t, 4>& rgba) {
    return fmt::format("#{:02X}{:02X}{:02X}{:02X}", rgba[0], rgba[1], rgba[2], rgba[3]);
}

}  // namespace platform::field_detail

/*
 * Turns bytes into padded base64 text and back. Encoding packs three bytes into a 24-bit number
 * and reads it out as four 6-bit alphabet indexes; decoding undoes this through a reverse table
 * built at compile time. Bad input comes back as an error, with no partial bytes.
 */
#include "platform/formats/Base64.h"

#include <fmt/format.h>

#include <array>

namespace platform::formats {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Starts with -1 everywhere, so a byte outside the alphabet, '=' included, is told apart from 'A',
// whose value is 0.
constexpr std::array<std::int8_t, 256> MakeReverse() {
    std::array<std::int8_t, 256> r{};
    for (auto& v : r) v = -1;
    for (int i = 0; i < 64; ++i) r[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return r;
}
constexpr auto kReverse = MakeReverse();

}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    std::size_t rest = bytes.size() - i;
    // One byte left over fills two characters, the low four bits of the second being zero: 'M'
    // (0x4D) gives "TQ==".
    if (rest == 1) {
        std::uint32_t n = bytes[i] << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string Base64::Encode(std::string_view bytes) {
    return Encode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

Result<std::vector<std::uint8_t>> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return MakeError(ErrorCode::Format,
                         fmt::format("base64 length {} is not a multiple of 4", text.size()));
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int pad = 0;
        // Only the last group may end in padding, and a '=' in third place counts just when the
        // fourth is one too; elsewhere the table lookup rejects it.
        if (last) pad = (text[i + 3] == '=') + (text[i + 3] == '=' && text[i + 2] == '=');
        std::uint32_t n = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // Padded places shift in zeros so the real bits keep their positions: for "TQ==" n
            // ends as 0x4D0000.
            if (k >= 4 - static_cast<std::size_t>(pad)) {
                n <<= 6;
                continue;
            }
            std::int8_t v = kReverse[static_cast<unsigned char>(text[i + k])];
            if (v < 0)
                return MakeError(ErrorCode::Format, fmt::format("bad base64 character at offset {}", i + k));
            n = (n << 6) | static_cast<std::uint32_t>(v);
        }
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (pad < 2) out.push_back(static_cast<std::uint8_t>((n >> 8) & 0xff));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(n & 0xff));
    }
    return out;
}

Result<std::string> Base64::DecodeText(std::string_view text) {
    auto bytes = Decode(text);
    if (!bytes) return bytes.Err();
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace platform::formats

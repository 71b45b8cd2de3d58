// ScriptText: the text primitives of the scenario script format: white-space trimming (ASCII and
// the Unicode spaces authors type, such as U+3000) and the strict value readers for decimal
// numbers, integers and truth values. Used by the script parser, module placements and modules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct ScriptText {
    // Byte length of the white-space character that starts at pos, 0 when there is none.
    static std::size_t WhiteSpaceAt(std::string_view text, std::size_t pos);
    // Byte length of the white-space character that ends just before end, 0 when there is none.
    static std::size_t WhiteSpaceBefore(std::string_view text, std::size_t end);

    static std::string_view TrimStart(std::string_view text);
    static std::string_view TrimEnd(std::string_view text);
    static std::string_view Trim(std::string_view text) { return TrimEnd(TrimStart(text)); }
    static bool IsBlank(std::string_view text) { return TrimStart(text).empty(); }

    // Decimal number: optional sign, digits, optional fraction after a full stop; white space
    // around it is allowed. Nothing when the text spells anything else or is too large for a
    // float; one too small reads as zero.
    static std::optional<float> ReadFloat(std::string_view text);
    // Integer: optional sign and digits, white space around allowed; nothing beyond 32 bits.
    static std::optional<std::int32_t> ReadInt(std::string_view text);
    // "true" or "false" in any letter case, white space around allowed.
    static std::optional<bool> ReadBool(std::string_view text);

    // Lenient forms: the fallback when the text does not read.
    static float ReadFloatOr(std::string_view text, float fallback) {
        return ReadFloat(text).value_or(fallback);
    }
    static std::int32_t ReadIntOr(std::string_view text, std::int32_t fallback) {
        return ReadInt(text).value_or(fallback);
    }
    static bool ReadBoolOr(std::string_view text, bool fallback) { return ReadBool(text).value_or(fallback); }

    // Every occurrence of `from` replaced by `to`; the text itself when `from` does not occur.
    static std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

    // Shortest decimal form that reads back as the same float, never with an exponent
    // (1.5 -> "1.5", 2 -> "2", 100000 -> "100000", 0.0001 -> "0.0001").
    static std::string FormatFloat(float value);
    static const char* FormatBool(bool value) { return value ? "True" : "False"; }
};

}  // namespace game

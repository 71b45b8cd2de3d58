// Text: UTF-8 <-> UTF-16 with positions in UTF-16 units (as the game's text fields count),
// decoding of byte buffers by byte-order mark, number formatting and strict number parsing.
// Used by the UI, the script and canvas readers and every reader of settings text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class TextEncoding { Utf8, Utf16LE, Utf16BE };

struct Text {
    // Malformed UTF-8 reads as U+FFFD, one per maximal invalid subsequence; unpaired
    // surrogates in UTF-16 become U+FFFD too. Every function below follows the same rule,
    // so lengths and positions agree with ToUtf16.
    static std::u16string ToUtf16(std::string_view utf8);
    static std::string ToUtf8(std::u16string_view utf16);
    static bool IsValidUtf8(std::string_view text);
    // The text with malformed sequences replaced by U+FFFD.
    static std::string SanitizeUtf8(std::string_view text);
    // The code points of the text, malformed sequences as U+FFFD.
    static std::u32string CodePoints(std::string_view utf8);
    // `cp` in UTF-8 at the end of `out`.
    static void AppendUtf8(std::string& out, char32_t cp);

    // Length in UTF-16 code units.
    static std::size_t Utf16Length(std::string_view utf8);
    // Byte offset of the character holding UTF-16 position `index` (an index inside a
    // surrogate pair gives the pair's start); the byte length when index is past the end.
    static std::size_t Utf8Offset(std::string_view utf8, std::size_t index);
    // UTF-16 position of the character holding byte `offset`.
    static std::size_t Utf16Index(std::string_view utf8, std::size_t offset);
    // The characters starting at UTF-16 positions [start, start + length), clamped to the text.
    static std::string Utf16Substring(std::string_view utf8, std::size_t start,
                                      std::size_t length = std::string_view::npos);

    // Bytes to UTF-8 text: a UTF-8, UTF-16LE or UTF-16BE byte-order mark picks the encoding
    // (and is dropped); without one, `fallback` applies. An odd trailing UTF-16 byte reads as U+FFFD.
    static std::string Decode(std::span<const std::uint8_t> bytes,
                              TextEncoding fallback = TextEncoding::Utf8);
    // The encoding named by a byte-order mark and the mark's length, if any.
    static std::optional<TextEncoding> DetectBom(std::span<const std::uint8_t> bytes,
                                                 std::size_t* bomLength = nullptr);
    static std::vector<std::uint8_t> Encode(std::string_view utf8, TextEncoding encoding,
                                            bool withBom = false);

    // Shortest text that reads back as the same value: 0.3f -> "0.3", 1.0 -> "1", 1e20 -> "1e+20".
    static std::string FormatFloat(float v);
    static std::string FormatFloat(double v);
    // Groups of three digits: 1234567 -> "1,234,567", -1000 -> "-1,000".
    static std::string FormatThousands(std::int64_t v);

    // ASCII white space (space, \t, \n, \v, \f, \r) off both ends / the start / the end.
    static std::string_view Trim(std::string_view s);
    static std::string_view TrimStart(std::string_view s);
    static std::string_view TrimEnd(std::string_view s);

    // ASCII case folding only; other bytes compare as they are.
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
    static int CompareIgnoreCase(std::string_view a, std::string_view b);  // <0, 0, >0
    static std::string ToLowerAscii(std::string_view s);
    static std::string ToUpperAscii(std::string_view s);

    // The text made safe to print to a terminal or a log line: control characters (C0, DEL,
    // C1), bidirectional overrides and malformed UTF-8 become "\xNN" per byte, a backslash
    // becomes two; everything else stays as it is. For file names and other outside text in
    // messages.
    static std::string Printable(std::string_view text);

    // A whole plain decimal number after optional surrounding white space, or nothing:
    // "[+-]digits" for integers (in range), "[+-]digits[.digits][e[+-]digits]" for floats.
    // No hex, no "inf"/"nan", no thousands separators. A float too small for the type reads
    // as zero; one too large gives nothing. Never throws.
    static std::optional<std::int32_t> ParseInt(std::string_view s);
    static std::optional<std::int64_t> ParseInt64(std::string_view s);
    static std::optional<float> ParseFloat(std::string_view s);
    static std::optional<double> ParseDouble(std::string_view s);
};

}  // namespace platform

/*
 * Finds white space in UTF-8 text byte by byte, from the front or from the back, and builds the
 * trims and the value readers on that. The readers trim first and return nothing unless the whole
 * remaining text fits. FormatFloat goes the other way and writes a number in the exponent-free
 * shape that ReadFloat accepts.
 */
#include "engine/ScriptText.h"

#include <charconv>

#include "platform/core/Text.h"

namespace game {

namespace {

// The cast matters where char is signed: a byte such as 0xE3 would read as negative and match none
// of the comparisons below.
inline unsigned char Byte(std::string_view text, std::size_t pos) {
    return static_cast<unsigned char>(text[pos]);
}

// 0x09 to 0x0D covers tab, line feed, vertical tab, form feed and carriage return.
inline bool IsAsciiSpace(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// Third byte of a white-space character E2 80 xx (U+2000..U+200A, U+2028, U+2029, U+202F).
inline bool IsE280Space(unsigned char c) {
    return (c >= 0x80 && c <= 0x8A) || c == 0xA8 || c == 0xA9 || c == 0xAF;
}

inline bool IsSpace3(unsigned char a, unsigned char b, unsigned char c) {
    switch (a) {
        case 0xE1: return b == 0x9A && c == 0x80;                                     // U+1680
        case 0xE2: return (b == 0x80 && IsE280Space(c)) || (b == 0x81 && c == 0x9F);  // U+20xx, U+205F
        case 0xE3: return b == 0x80 && c == 0x80;                                     // U+3000
        default: return false;
    }
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `lower` must already be in lower case, since only `text` is folded, and only its letters A to Z.
inline bool EqualsIgnoreCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

}  // namespace

// The lead byte decides how many bytes to test. A sequence cut off by the end of the text counts
// as no white space, so nothing is read past the end.
std::size_t ScriptText::WhiteSpaceAt(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return 0;
    unsigned char c = Byte(text, pos);
    if (c < 0x80) return IsAsciiSpace(c) ? 1 : 0;
    // U+0085 (C2 85) and U+00A0 (C2 A0) are the two-byte spaces.
    if (c == 0xC2 && pos + 1 < text.size()) {
        unsigned char d = Byte(text, pos + 1);
        return (d == 0x85 || d == 0xA0) ? 2 : 0;
    }
    if (c >= 0xE1 && c <= 0xE3 && pos + 2 < text.size())
        return IsSpace3(c, Byte(text, pos + 1), Byte(text, pos + 2)) ? 3 : 0;
    return 0;
}

std::size_t ScriptText::WhiteSpaceBefore(std::string_view text, std::size_t end) {
    if (end == 0 || end > text.size()) return 0;
    unsigned char c = Byte(text, end - 1);
    if (c < 0x80) return IsAsciiSpace(c) ? 1 : 0;
    // The last byte alone proves nothing, because other characters end in the same one: "à" is C3
    // A0 and must stay, while C2 A0 is a space. The lead byte is therefore checked too, after
    // making sure that enough bytes precede `end`.
    if (end >= 2 && Byte(text, end - 2) == 0xC2 && (c == 0x85 || c == 0xA0)) return 2;
    if (end >= 3 && IsSpace3(Byte(text, end - 3), Byte(text, end - 2), c)) return 3;
    return 0;
}

// Both trims test an ASCII byte in place, the common case on every script line, and leave the
// longer characters to the full test.
std::string_view ScriptText::TrimStart(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const unsigned char c = Byte(text, pos);
        const std::size_t n = c < 0x80 ? (IsAsciiSpace(c) ? 1 : 0) : WhiteSpaceAt(text, pos);
        if (n == 0) break;
        pos += n;
    }
    return text.substr(pos);
}

std::string_view ScriptText::TrimEnd(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        const unsigned char c = Byte(text, end - 1);
        const std::size_t n = c < 0x80 ? (IsAsciiSpace(c) ? 1 : 0) : WhiteSpaceBefore(text, end);
        if (n == 0) break;
        end -= n;
    }
    return text.substr(0, end);
}

std::optional<float> ScriptText::ReadFloat(std::string_view text) {
    const std::string_view t = Trim(text);
    // The script's number shape has no exponent; the conversion itself is the platform's.
    std::size_t i = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
    std::size_t digits = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
    }
    // One digit on either side of the full stop is enough: "5." and ".5" pass this test, while "."
    // and "-" have no digit. In "1e5" the scan stops at the "e", short of the end, so it is
    // refused.
    if (digits == 0 || i != t.size()) return std::nullopt;
    return platform::Text::ParseFloat(t);
}

std::optional<std::int32_t> ScriptText::ReadInt(std::string_view text) {
    return platform::Text::ParseInt(Trim(text));
}

std::optional<bool> ScriptText::ReadBool(std::string_view text) {
    std::string_view t = Trim(text);
    if (EqualsIgnoreCase(t, "true")) return true;
    if (EqualsIgnoreCase(t, "false")) return false;
    return std::nullopt;
}

std::string ScriptText::ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // An empty `from` would be found at `last` each time without moving it on, and the loop below
    // would not end.
    if (from.empty()) return text;
    std::size_t pos = text.find(from);
    if (pos == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    std::size_t last = 0;
    // The search goes on in the original text behind the last match, so inserted text is not
    // searched again and matches do not overlap: "aaa" with "aa" replaced by "b" gives "ba".
    for (; pos != std::string::npos; pos = text.find(from, last)) {
        out.append(text, last, pos - last);
        out.append(to);
        last = pos + from.size();
    }
    out.append(text, last, std::string::npos);
    return out;
}

std::string ScriptText::FormatFloat(float value) {
    // The shortest digits that read back as the value; to_chars picks the exponent form when it
    // is shorter ("1e+05"), and the script's number shape has none, so it is written out.
    std::string text = platform::Text::FormatFloat(value);
    const std::size_t e = text.find('e');
    if (e == std::string::npos) return text;
    std::size_t expAt = e + 1;
    if (expAt < text.size() && text[expAt] == '+') ++expAt;  // from_chars takes no '+'
    int exponent = 0;
    const auto read = std::from_chars(text.data() + expAt, text.data() + text.size(), exponent);
    // An exponent that does not read to the very end leaves the text as it was.
    if (read.ec != std::errc() || read.ptr != text.data() + text.size()) return text;
    std::string sign;
    std::string digits;
    int pointAt = 0;  // digits before the decimal point in the mantissa
    // Splits the mantissa into sign and bare digits and remembers where its point stood: "-1.5"
    // gives "-", "15" and 1.
    for (std::size_t i = 0; i < e; ++i) {
        const char c = text[i];
        if (c == '-') {
            sign = "-";
        } else if (c == '.') {
            pointAt = static_cast<int>(digits.size());
        } else {
            digits += c;
        }
    }
    // Without a point in the mantissa, the point stands behind all its digits.
    if (text.find('.') == std::string::npos) pointAt = static_cast<int>(digits.size());
    // A float's exponent is within +-45, so these paddings stay small.
    const int point = pointAt + exponent;
    // The point falls before the first digit: "1e-05" has digits "1" and point 1 - 5 = -4, so four
    // zeros go in between and the result is "0.00001".
    if (point <= 0) return sign + "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    // The point falls at or behind the last digit: "1.5e+10" has digits "15" and point 1 + 10 =
    // 11, so nine zeros follow and the result is "15000000000".
    if (point >= static_cast<int>(digits.size()))
        return sign + digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    // The point falls inside the digits: "125" with point 2 becomes "12.5".
    return sign + digits.substr(0, static_cast<std::size_t>(point)) + "." +
           digits.substr(static_cast<std::size_t>(point));
}

}  // namespace game

/*
 * Converts text between UTF-8 and UTF-16, and measures, cuts, formats and parses it without
 * keeping state between calls. The UTF-8 walks share DecodeOne, which reads one character and
 * moves pos past it, so they agree on where characters begin and on what counts as malformed.
 * UTF-16 input goes through FromUnits, which joins surrogate pairs and passes code points to
 * AppendUtf8. Number parsing has two stages: PlainNumber checks the shape of the text, then
 * std::from_chars converts it. The case and white space helpers look at ASCII only and use no
 * locale.
 */
#include "platform/core/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One character from pos; malformed input yields U+FFFD and skips the maximal subpart
// (the longest prefix that could start a valid sequence), at least one byte.
char32_t DecodeOne(std::string_view s, std::size_t& pos) {
    // The caller must make sure that pos is below s.size(), since the first byte is read without a
    // check.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int need = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    char32_t cp = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII; they end
    // in the last branch, like stray continuation bytes and 0xF5 and up.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        // A smaller second byte would give a value below 0x10000, which has a shorter form.
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    } else {
        // Stepping over the bad byte keeps the callers' loops moving; without it they would never
        // end.
        ++pos;
        return kReplacement;
    }
    std::size_t i = pos + 1;
    for (int k = 0; k < need; ++k, ++i) {
        if (i >= s.size()) {
            pos = i;
            return kReplacement;
        }
        unsigned char b = byte(i);
        // The offending byte is not consumed, as it may start a character of its own: E2 82 41
        // gives one U+FFFD for the first two bytes, and the next call reads 41 as 'A'.
        if (b < lo || b > hi) {
            pos = i;
            return kReplacement;
        }
        // The narrowed range holds for the second byte only; later ones may be anything from 0x80
        // to 0xBF.
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
    }
    pos = i;
    return cp;
}


std::size_t Units(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

// UTF-16 code units (already in host order) to UTF-8.
template <class NextUnit>
std::string FromUnits(std::size_t count, NextUnit unit) {
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        char32_t u = unit(i);
        // A high surrogate counts only with a low one right after it: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600. Otherwise it becomes U+FFFD, and the following unit is
        // looked at on its own in the next round.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count) {
            char32_t u2 = unit(i + 1);
            if (u2 >= 0xDC00 && u2 <= 0xDFFF) {
                Text::AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (u2 - 0xDC00));
                ++i;
                continue;
            }
        }
        Text::AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : u);
    }
    return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The trimmed text without a leading '+', when it has the plain decimal shape.
std::optional<std::string_view> PlainNumber(std::string_view s, bool allowFraction) {
    // Trimming comes first because std::from_chars does not skip white space.
    s = Text::Trim(s);
    std::size_t i = 0;
    bool plus = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        plus = s[i] == '+';
        ++i;
    }
    std::size_t intDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++intDigits;
    std::size_t fracDigits = 0;
    if (allowFraction && i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++fracDigits;
    }
    // One digit on either side of the point is enough, so "5." and ".5" pass while "." and a lone
    // sign do not.
    if (intDigits + fracDigits == 0) return std::nullopt;
    if (allowFraction && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    // Anything left over refuses the whole text, as in "12px", or "1.5" when no fraction is
    // allowed.
    if (i != s.size()) return std::nullopt;
    // std::from_chars accepts a leading '-' but not a '+'.
    if (plus) s.remove_prefix(1);
    return s;
}

template <class T>
std::optional<T> ParseIntegral(std::string_view s) {
    auto plain = PlainNumber(s, false);
    if (!plain) return std::nullopt;
    T v{};
    auto r = std::from_chars(plain->data(), plain->data() + plain->size(), v);
    // A value outside T's range ends here too: "2147483648" gives nothing as a 32-bit integer.
    if (r.ec != std::errc() || r.ptr != plain->data() + plain->size()) return std::nullopt;
    return v;
}

template <class T>
std::optional<T> ParseFloating(std::string_view s) {
    auto plain = PlainNumber(s, true);
    if (!plain) return std::nullopt;
    const char* b = plain->data();
    const char* e = b + plain->size();
    T v{};
    auto r = std::from_chars(b, e, v, std::chars_format::general);
    if (r.ec == std::errc() && r.ptr == e) return v;
    // This error alone doesn't tell too small from too large, so the text is read again in a wider
    // type and compared with 1. For a float, "1e-50" becomes zero and "1e39" gives nothing.
    if (r.ec != std::errc::result_out_of_range) return std::nullopt;
    // Out of range either way: tiny values read as a signed zero, huge ones fail.
    long double wide = 0;
    auto w = std::from_chars(b, e, wide, std::chars_format::general);
    bool negative = plain->front() == '-';
    if (w.ec == std::errc() && std::fabs(wide) < 1.0L) return negative ? -T(0) : T(0);
    if (w.ec == std::errc::result_out_of_range) {
        // Past long double too: the exponent's sign tells which end.
        auto ePos = plain->find_first_of("eE");
        if (ePos != std::string_view::npos && ePos + 1 < plain->size() && (*plain)[ePos + 1] == '-')
            return negative ? -T(0) : T(0);
    }
    return std::nullopt;
}

template <class T>
std::string ShortestFloat(T v) {
    char buf[64];
    // Without a format argument, std::to_chars picks the shortest text that reads back to v, and
    // its longest result for a double fits easily in buf. Infinities and NaNs also become text,
    // which PlainNumber would refuse.
    auto r = std::to_chars(buf, buf + sizeof(buf), v);
    if (r.ec != std::errc()) return {};
    return std::string(buf, r.ptr);
}

}  // namespace

std::u16string Text::ToUtf16(std::string_view utf8) {
    std::u16string out;
    // An upper bound: no character takes more UTF-16 units than it has UTF-8 bytes.
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = DecodeOne(utf8, pos);
        if (cp >= 0x10000) {
            // The 20 bits left after the subtraction are split in two halves: 0x1F600 leaves
            // 0xF600, which gives D83D and DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Text::ToUtf8(std::u16string_view utf16) {
    return FromUnits(utf16.size(), [&](std::size_t i) { return static_cast<char32_t>(utf16[i]); });
}

bool Text::IsValidUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t start = pos;
        if (DecodeOne(text, pos) == kReplacement) {
            // A literal U+FFFD is fine; a replaced sequence is not.
            if (!(pos - start == 3 && text.substr(start, 3) == "\xEF\xBF\xBD")) return false;
        }
    }
    return true;
}

std::string Text::SanitizeUtf8(std::string_view text) {
    std::string out;
    // Only a first guess, since a single malformed byte grows to the three bytes of U+FFFD.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) Text::AppendUtf8(out, DecodeOne(text, pos));
    return out;
}

std::u32string Text::CodePoints(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) out.push_back(DecodeOne(utf8, pos));
    return out;
}

// Writes cp as given, so callers must replace surrogates beforehand and stay within 0x10FFFF.
// U+20AC, for example, takes the three-byte branch and becomes E2 82 AC.
void Text::AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::size_t Text::Utf16Length(std::string_view utf8) {
    std::size_t n = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) n += Units(DecodeOne(utf8, pos));
    return n;
}

std::size_t Text::Utf8Offset(std::string_view utf8, std::size_t index) {
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t start = pos;
        units += Units(DecodeOne(utf8, pos));
        // The first character whose end lies past index holds it. In "a", U+1F600, "b" the running
        // count goes 1, 3, 4, so index 2 gives byte 1 and index 3 gives byte 5.
        if (units > index) return start;
    }
    return utf8.size();
}

std::size_t Text::Utf16Index(std::string_view utf8, std::size_t offset) {
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = DecodeOne(utf8, pos);
        // units does not include this character yet, so an offset in the middle of its bytes gives
        // its start. An offset at or past the end falls out of the loop and gives the full length.
        if (offset < pos) return units;
        units += Units(cp);
    }
    return units;
}

std::string Text::Utf16Substring(std::string_view utf8, std::size_t start, std::size_t length) {
    std::string out;
    std::size_t units = 0;
    std::size_t pos = 0;
    // Stops at the largest value instead of wrapping, which the default length of npos would cause
    // with any start above 0.
    std::size_t end = length > std::numeric_limits<std::size_t>::max() - start
                          ? std::numeric_limits<std::size_t>::max()
                          : start + length;
    while (pos < utf8.size() && units < end) {
        std::size_t from = pos;
        char32_t cp = DecodeOne(utf8, pos);
        // A character belongs to the result if its first unit lies in the range. A pair cut by
        // start is left out, while one cut by end is kept whole, so the result can be one unit
        // longer than length.
        if (units >= start) {
            // Malformed bytes must not be copied through, so U+FFFD is written out instead; a
            // literal one comes out the same.
            if (cp == kReplacement)
                Text::AppendUtf8(out, cp);
            else
                out.append(utf8.substr(from, pos - from));
        }
        units += Units(cp);
    }
    return out;
}

std::optional<TextEncoding> Text::DetectBom(std::span<const std::uint8_t> b, std::size_t* bomLength) {
    std::size_t len = 0;
    std::optional<TextEncoding> enc;
    if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        enc = TextEncoding::Utf8;
        len = 3;
    } else if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        enc = TextEncoding::Utf16LE;
        len = 2;
    } else if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        enc = TextEncoding::Utf16BE;
        len = 2;
    }
    // Set to 0 when there is no mark, so Decode can skip this many bytes in either case.
    if (bomLength) *bomLength = len;
    return enc;
}

std::string Text::Decode(std::span<const std::uint8_t> bytes, TextEncoding fallback) {
    std::size_t bom = 0;
    TextEncoding enc = DetectBom(bytes, &bom).value_or(fallback);
    auto body = bytes.subspan(bom);
    if (enc == TextEncoding::Utf8)
        return SanitizeUtf8(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
    bool le = enc == TextEncoding::Utf16LE;
    // The division leaves out an odd last byte, which keeps 2 * i + 1 inside body; that byte is
    // accounted for after the loop.
    std::string out = FromUnits(body.size() / 2, [&](std::size_t i) {
        std::uint8_t a = body[2 * i];
        std::uint8_t b = body[2 * i + 1];
        return static_cast<char32_t>(le ? (a | (b << 8)) : ((a << 8) | b));
    });
    if (body.size() % 2 != 0) Text::AppendUtf8(out, kReplacement);
    return out;
}

std::vector<std::uint8_t> Text::Encode(std::string_view utf8, TextEncoding encoding, bool withBom) {
    std::vector<std::uint8_t> out;
    if (encoding == TextEncoding::Utf8) {
        if (withBom) out = {0xEF, 0xBB, 0xBF};
        std::string clean = SanitizeUtf8(utf8);
        out.insert(out.end(), clean.begin(), clean.end());
        return out;
    }
    bool le = encoding == TextEncoding::Utf16LE;
    auto put = [&](char16_t u) {
        auto hi = static_cast<std::uint8_t>(u >> 8);
        auto lo = static_cast<std::uint8_t>(u & 0xFF);
        out.push_back(le ? lo : hi);
        out.push_back(le ? hi : lo);
    };
    // Going through put gives the mark the same byte order as the text: FF FE or FE FF, as
    // DetectBom expects.
    if (withBom) put(0xFEFF);
    for (char16_t u : ToUtf16(utf8)) put(u);
    return out;
}

std::string Text::FormatFloat(float v) { return ShortestFloat(v); }
std::string Text::FormatFloat(double v) { return ShortestFloat(v); }

std::string Text::FormatThousands(std::int64_t v) {
    bool negative = v < 0;
    // Magnitude as unsigned, so INT64_MIN works.
    std::uint64_t m = negative ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
    std::string digits = std::to_string(m);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative) out += '-';
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits still to come form whole groups: 1234567 gets one before i
        // = 1 and i = 4. The test on i keeps 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string_view Text::Trim(std::string_view s) { return TrimEnd(TrimStart(s)); }

// The trimmed view points into the caller's text, which must outlive it.
std::string_view Text::TrimStart(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view Text::TrimEnd(std::string_view s) {
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool Text::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

int Text::CompareIgnoreCase(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes from 0x80 up sort after ASCII whether or not char is
        // signed.
        auto x = static_cast<unsigned char>(Lower(a[i]));
        auto y = static_cast<unsigned char>(Lower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // With equal beginnings the shorter text comes first: "ab" sorts before "ABC".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string Text::ToLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Lower(c);
    return out;
}

std::string Text::ToUpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Upper(c);
    return out;
}

std::string Text::Printable(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    auto escapeBytes = [&](std::string& out, std::string_view bytes) {
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            out += "\\x";
            out += kDigits[b >> 4];
            out += kDigits[b & 0xF];
        }
    };
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t cp = DecodeOne(text, pos);
        const std::string_view bytes = text.substr(start, pos - start);
        // DecodeOne gives U+FFFD both for bad input and for a real U+FFFD in the text; the source
        // bytes tell them apart, and the real one is printed unchanged.
        const bool replaced = cp == kReplacement && bytes != "\xEF\xBF\xBD";
        // C1 controls and the bidirectional embeddings, overrides and isolates can reorder or
        // hide what follows them on a terminal, as C0 controls can.
        const bool control = cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) ||
                             (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
        if (replaced || control) {
            // Escapes the source bytes, not the code point: U+202E becomes "\xE2\x80\xAE".
            escapeBytes(out, bytes);
        } else if (cp == U'\\') {
            // Doubled so that a typed "\x1B" in the text can't be mistaken for an escaped byte.
            out += "\\\\";
        } else {
            out += bytes;
        }
    }
    return out;
}

std::optional<std::int32_t> Text::ParseInt(std::string_view s) { return ParseIntegral<std::int32_t>(s); }
std::optional<std::int64_t> Text::ParseInt64(std::string_view s) { return ParseIntegral<std::int64_t>(s); }
std::optional<float> Text::ParseFloat(std::string_view s) { return ParseFloating<float>(s); }
std::optional<double> Text::ParseDouble(std::string_view s) { return ParseFloating<double>(s); }

}  // namespace platform

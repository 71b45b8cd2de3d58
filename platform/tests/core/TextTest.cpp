/*
 * Pins down how text is measured, decoded, formatted, parsed and escaped. Strings are held as
 * UTF-8 while positions count UTF-16 units, so many checks convert between the two and back.
 * Malformed input must give the same replacement characters whichever function reads it. Most
 * tests are tables of input and expected result, and a new edge case is usually one more row.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/Text.h"

using platform::Text;
using platform::TextEncoding;

namespace {
// Taking ints lets a row mix byte values with character literals. The cast keeps the low eight
// bits.
std::vector<std::uint8_t> B(std::initializer_list<int> bytes) {
    std::vector<std::uint8_t> out;
    for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
    return out;
}
// "aé😀" : 1 + 2 + 4 bytes, 1 + 1 + 2 UTF-16 units.
const std::string kMixed = "a\xC3\xA9\xF0\x9F\x98\x80z";
}  // namespace

TEST(Text, Utf16PositionsCountSurrogatePairsAsTwo) {
    EXPECT_EQ(Text::ToUtf16(kMixed), u"a\u00e9\U0001F600z");
    EXPECT_EQ(Text::ToUtf8(Text::ToUtf16(kMixed)), kMixed);
    EXPECT_EQ(Text::Utf16Length(kMixed), 5u);
    // Index 2 is the first half of the emoji and index 3 the second. Both map to byte 3, where the
    // emoji starts, so an offset never lands inside a character. Index 5 is the end of the text,
    // byte 8.
    const std::size_t offsets[] = {0, 1, 3, 3, 7, 8};  // UTF-16 index -> byte offset
    for (std::size_t i = 0; i < std::size(offsets); ++i)
        EXPECT_EQ(Text::Utf8Offset(kMixed, i), offsets[i]) << i;
    // é fills bytes 1 and 2, so byte 2 goes back to the index where the character starts.
    EXPECT_EQ(Text::Utf16Index(kMixed, 2), 1u);  // inside "é"
    EXPECT_EQ(Text::Utf16Index(kMixed, 5), 2u);  // inside the emoji
    EXPECT_EQ(Text::Utf16Index(kMixed, 7), 4u);
    // Three units from index 1 are é and both halves of the emoji, which makes 2 + 4 = 6 bytes.
    // Without a length the rest of the text is taken, and a start past the end gives an empty
    // string.
    EXPECT_EQ(Text::Utf16Substring(kMixed, 1, 3), "\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(Text::Utf16Substring(kMixed, 4), "z");
    EXPECT_EQ(Text::Utf16Substring(kMixed, 9), "");
}

TEST(Text, MalformedInputBecomesReplacementCharactersConsistently) {
    struct Case {
        std::string in;
        std::string sanitized;
    };
    const std::string R = "\xEF\xBF\xBD";
    // The number of replacements matters as well as their presence. The first literal is split
    // because b is a hex digit and would otherwise be read as part of the escape.
    const Case cases[] = {
        {"a\xFF"
         "b",
         "a" + R + "b"},
        {"\xC0\xAF", R + R},                  // overlong '/'
        {"\xED\xA0\x80", R + R + R},          // encoded surrogate
        {"\xE2\x82", R},                      // truncated sequence: one maximal subpart
        {"\xF4\x90\x80\x80", R + R + R + R},  // past U+10FFFF
        {R, R},                               // a literal replacement character is valid
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::SanitizeUtf8(c.in), c.sanitized);
        // Among these rows only the literal replacement character is valid UTF-8, so comparing
        // with it gives the expected answer for each row.
        EXPECT_EQ(Text::IsValidUtf8(c.in), c.in == R);
        EXPECT_EQ(Text::Utf16Length(c.in), Text::ToUtf16(c.in).size());
        // Decoding to code points and encoding them again must match SanitizeUtf8, which shows
        // that both break bad input at the same places.
        std::string again;
        for (char32_t cp : Text::CodePoints(c.in)) Text::AppendUtf8(again, cp);
        EXPECT_EQ(again, c.sanitized);
    }
    EXPECT_EQ(Text::CodePoints("a\xC3\xA9\xF0\x9F\x98\x80"), U"a\u00E9\U0001F600");
    EXPECT_EQ(Text::ToUtf8(u"x\xD800y"), "x" + R + "y");  // unpaired surrogate
}

TEST(Text, DecodeFollowsTheByteOrderMark) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        TextEncoding fallback;
        std::string text;
    };
    // A mark at the start wins over the fallback and is dropped from the text: the utf-8 row
    // decodes properly although its fallback is UTF-16. In the first row 0x30 0x42 is U+3042, and
    // the pair D83D DE00 joins into U+1F600. A last byte without a partner becomes one replacement
    // character.
    const Case cases[] = {
        {"utf-16be bom", B({0xFE, 0xFF, 0x00, 'h', 0x30, 0x42, 0xD8, 0x3D, 0xDE, 0x00}), TextEncoding::Utf8,
         "h\xE3\x81\x82\xF0\x9F\x98\x80"},
        {"utf-16le bom", B({0xFF, 0xFE, 'h', 0x00, 0x42, 0x30}), TextEncoding::Utf8, "h\xE3\x81\x82"},
        {"utf-8 bom", B({0xEF, 0xBB, 0xBF, 'o', 'k'}), TextEncoding::Utf16BE, "ok"},
        {"no bom, utf-8", B({'o', 'k'}), TextEncoding::Utf8, "ok"},
        {"no bom, fallback be", B({0x00, 'o', 0x00, 'k'}), TextEncoding::Utf16BE, "ok"},
        {"odd trailing byte", B({0xFE, 0xFF, 0x00, 'a', 0x00}), TextEncoding::Utf8, "a\xEF\xBF\xBD"},
        {"empty", {}, TextEncoding::Utf8, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Text::Decode(c.bytes, c.fallback), c.text) << c.name;

    // The fallback is UTF-8 for all three encodings, so the UTF-16 forms can come back intact only
    // through the mark that Encode puts in front.
    for (auto enc : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE})
        EXPECT_EQ(Text::Decode(Text::Encode(kMixed, enc, true), TextEncoding::Utf8), kMixed);
}

TEST(Text, NumberFormatting) {
    // The float has to be formatted as a float. Widened to a double first, 0.3f would print as
    // 0.30000001192092896.
    EXPECT_EQ(Text::FormatFloat(0.3f), "0.3");
    EXPECT_EQ(Text::FormatFloat(1.5), "1.5");
    EXPECT_EQ(Text::FormatFloat(0.1 + 0.2), "0.30000000000000004");
    // The smallest value has no positive counterpart in 64 bits, so negating it to get at the
    // digits would overflow.
    const std::pair<std::int64_t, const char*> thousands[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {-1000, "-1,000"},
        {1234567, "1,234,567"},
        {-12, "-12"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"}};
    for (const auto& [v, text] : thousands) EXPECT_EQ(Text::FormatThousands(v), text);
}

TEST(Text, ParsingAcceptsOnlyWholePlainDecimals) {
    struct IntCase {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Outer blanks, a single sign and leading zeros are accepted, and 007 is still decimal.
    // 2147483648 is one past the largest value and gives no result; it is neither wrapped nor
    // clamped.
    const IntCase ints[] = {{"42", 42},
                            {"  -7\t", -7},
                            {"+5", 5},
                            {"007", 7},
                            {"2147483647", 2147483647},
                            {"2147483648", std::nullopt},
                            {"", std::nullopt},
                            {" ", std::nullopt},
                            {"1.0", std::nullopt},
                            {"0x10", std::nullopt},
                            {"12abc", std::nullopt},
                            {"1 2", std::nullopt},
                            {"+-1", std::nullopt},
                            {"-", std::nullopt},
                            {"1,000", std::nullopt}};
    for (const auto& c : ints) EXPECT_EQ(Text::ParseInt(c.text), c.value) << c.text;

    struct FloatCase {
        const char* text;
        std::optional<float> value;
    };
    // The two ends of the range differ: 1e-50 is too small for a float and becomes 0, while 1e50
    // is too large and is refused. Digits may be missing on one side of the point but not on both.
    const FloatCase floats[] = {{"1.5", 1.5f},         {" -0.25 ", -0.25f},     {".5", 0.5f},
                                {"5.", 5.0f},          {"1e3", 1000.0f},        {"+2E-1", 0.2f},
                                {"1e-50", 0.0f},       {"1e50", std::nullopt},  {"nan", std::nullopt},
                                {"inf", std::nullopt}, {"0x1p3", std::nullopt}, {"1e", std::nullopt},
                                {".", std::nullopt},   {"1.2.3", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : floats) EXPECT_EQ(Text::ParseFloat(c.text), c.value) << c.text;
    EXPECT_EQ(Text::ParseDouble("1e-400"), 0.0);
    EXPECT_EQ(Text::ParseDouble("-1e99999"), std::nullopt);
    // Exact equality is intended, since the printed form must read back as the very same double.
    EXPECT_EQ(Text::ParseDouble(Text::FormatFloat(0.1 + 0.2)), 0.1 + 0.2);
}

TEST(Text, TrimAndCaseInsensitiveCompare) {
    EXPECT_EQ(Text::Trim(" \t\r\nab c\v\f "), "ab c");
    EXPECT_EQ(Text::Trim("   "), "");
    EXPECT_TRUE(Text::EqualsIgnoreCase("BtnOK", "btnok"));
    EXPECT_FALSE(Text::EqualsIgnoreCase("abc", "abd"));
    // By plain byte value the capital B would sort before a, so this holds only when case is
    // folded.
    EXPECT_LT(Text::CompareIgnoreCase("apple", "Banana"), 0);
    EXPECT_GT(Text::CompareIgnoreCase("abc", "AB"), 0);
    EXPECT_EQ(Text::CompareIgnoreCase("\xC3\xA9", "\xC3\xA9"), 0);
}

TEST(Text, PrintableEscapesWhatATerminalWouldActOn) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The explicit length of 13 is needed because a string built from the bare literal would stop
    // at the zero byte. The c1 literal is split so that 31 is not taken into the hex escape.
    const Case cases[] = {
        {"images/bg.png", "images/bg.png"},
        {kMixed, kMixed},                                  // printable UTF-8 stays as it is
        {"a\x1b[2Jb", "a\\x1B[2Jb"},                       // an escape sequence that clears the screen
        {std::string("nul\0tab\tline\n", 13), "nul\\x00tab\\x09line\\x0A"},
        {"del\x7f", "del\\x7F"},
        {"c1\xC2\x9B" "31m", "c1\\xC2\\x9B31m"},            // U+009B, the one-character CSI
        {"bidi\xE2\x80\xAEgnp.exe", "bidi\\xE2\\x80\\xAEgnp.exe"},  // U+202E turns what follows around
        {"bad\xff\xC3", "bad\\xFF\\xC3"},                  // malformed UTF-8, byte by byte
        {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},                  // a literal U+FFFD is text
        {"C:\\x1B", "C:\\\\x1B"},                          // a backslash doubles, so escapes stay unambiguous
    };
    for (const Case& c : cases) EXPECT_EQ(Text::Printable(c.in), c.out) << c.out;
}

// The value readers and trimming of the script format.
#include <gtest/gtest.h>

#include "engine/ScriptText.h"

namespace game {
namespace {

// The accepted form is an optional sign, digits with at most one point, and white space around the
// whole. A digit may be missing on one side of the point but not on both. The long row of nines is
// past the largest float, about 3.4e38, and gives no value instead of infinity. The expected
// numbers are exact in binary, so plain equality is enough.
TEST(ScriptText, ReadFloat) {
    const struct {
        const char* text;
        std::optional<float> value;
    } cases[] = {
        {"1.5", 1.5f},
        {" -2 ", -2.0f},
        {"+3.", 3.0f},
        {".25", 0.25f},
        {"0", 0.0f},
        {"\t7.125\r", 7.125f},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1e3", std::nullopt},
        {"1,5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"- 1", std::nullopt},
        {"1 2", std::nullopt},
        {"99999999999999999999999999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptText::ReadFloat(c.text), c.value) << c.text;
}

// Both ends of the 32-bit range are read and one past the top gives no value, so overflow never
// wraps. The lowest value is written as -2147483647 - 1 because 2147483648 alone does not fit an
// int.
TEST(ScriptText, ReadInt) {
    const struct {
        const char* text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"42", 42},
        {" -7 ", -7},
        {"+7", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"1.0", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptText::ReadInt(c.text), c.value) << c.text;
}

// Case and outer spaces are ignored, but the whole word must match.
TEST(ScriptText, ReadBool) {
    const struct {
        const char* text;
        std::optional<bool> value;
    } cases[] = {
        {"true", true},      {"True ", true},    {" FALSE", false},       {"yes", std::nullopt},
        {"1", std::nullopt}, {"", std::nullopt}, {"truex", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptText::ReadBool(c.text), c.value) << c.text;
}

TEST(ScriptText, TrimsUnicodeWhiteSpace) {
    // U+3000 ideographic space, U+00A0 no-break space, U+2003 em space, U+0085 next line.
    EXPECT_EQ(ScriptText::Trim("\xE3\x80\x80 x y\xC2\xA0\xE2\x80\x83\xC2\x85"), "x y");
    // Other multi-byte characters stay, including ones that share lead bytes with spaces.
    EXPECT_EQ(ScriptText::Trim("\xE3\x80\x81x\xE2\x80\x8B"), "\xE3\x80\x81x\xE2\x80\x8B");
    // A lone C2 is the lead byte of both U+00A0 and U+0085, and must stay when no second byte
    // follows it.
    EXPECT_EQ(ScriptText::Trim("\xC2"), "\xC2");
    EXPECT_EQ(ScriptText::Trim(" \t\r\n"), "");
}

}  // namespace
}  // namespace game

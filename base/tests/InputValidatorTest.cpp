// Name validation: the accepted Unicode blocks over the whole Basic Multilingual Plane, name
// lengths in UTF-16 units, and the helpers beside it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/InputValidator.h"
#include "base/StringUtil.h"
#include "base/UnicodeRangeTable.h"
#include "platform/core/StaticRegistry.h"
#include "platform/testing/LogCapture.h"

namespace {

using game::InputValidator;
using game::StringUtil;
using game::UnicodeRangeTable;

class InputValidatorTest : public ::testing::Test {
protected:
    void SetUp() override { platform::StaticRegistry::ResetAll(); }
};

// What the game refuses in the plane: code points in no block, the four refused blocks, and
// lone surrogate units (tested as U+FFFD).
bool ExpectedRefused(int cp) {
    struct Span {
        int From, To;
    };
    static const Span kRefused[] = {
        {0x0800, 0x08FF}, {0x18B0, 0x18FF}, {0x1A20, 0x1AFF}, {0x1BC0, 0x1BFF}, {0x1C80, 0x1CFF},
        {0x2FE0, 0x2FEF}, {0xA4D0, 0xA4FF}, {0xA6A0, 0xA6FF}, {0xA830, 0xA83F}, {0xA8E0, 0xA8FF},
        {0xA960, 0xA9FF}, {0xAA60, 0xABFF}, {0xD7B0, 0xD7FF}, {0x2100, 0x214F}, {0x2600, 0x26FF},
        {0x2B00, 0x2BFF}, {0xFFF0, 0xFFFF}, {0xD800, 0xDFFF},
    };
    for (const auto& s : kRefused)
        if (cp >= s.From && cp <= s.To) return true;
    return false;
}

TEST_F(InputValidatorTest, EveryUnitOfThePlaneIsJudgedAsDocumented) {
    int mismatches = 0;
    for (int cp = 0; cp <= 0xFFFF; ++cp) {
        const char16_t unit = static_cast<char16_t>(cp);
        const bool valid = UnicodeRangeTable::ValidateString(std::u16string_view(&unit, 1), false);
        if (valid == ExpectedRefused(cp) && ++mismatches <= 10) {
            ADD_FAILURE() << std::hex << "U+" << cp << (valid ? " accepted" : " refused");
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(InputValidatorTest, TableShape) {
    UnicodeRangeTable::LoadRanges(&UnicodeRangeTable::InvalidBlockNames);
    const auto& rows = UnicodeRangeTable::Ranges;
    ASSERT_EQ(rows.size(), 169u);
    std::set<std::string> invalid;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            EXPECT_LE(rows[i - 1].Bit, rows[i].Bit) << rows[i].Name;
        }
        EXPECT_LE(rows[i].StartRange, rows[i].EndRange);
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_TRUE(rows[i].EndRange < rows[j].StartRange || rows[j].EndRange < rows[i].StartRange)
                << rows[i].Name << " overlaps " << rows[j].Name;
        }
        if (rows[i].Invalid) invalid.insert(rows[i].Name);
    }
    EXPECT_EQ(rows.front().Bit, 0);
    EXPECT_EQ(rows.back().Bit, 122);
    EXPECT_EQ(invalid, (std::set<std::string>{"Miscellaneous Symbols and Arrows", "Miscellaneous Symbols",
                                              "Specials", "Letterlike Symbols"}));
}

TEST_F(InputValidatorTest, LoadRangesMarksOnlyTheNamedBlocks) {
    const std::vector<std::string> names = {"Thai"};
    UnicodeRangeTable::LoadRanges(&names);
    EXPECT_FALSE(InputValidator::IsValidName(u"\u0E01", 10));
    EXPECT_TRUE(InputValidator::IsValidName(u"\u2605", 10));
    UnicodeRangeTable::LoadRanges(nullptr);
    EXPECT_TRUE(InputValidator::IsValidName(u"\u0E01\u2605", 10));
    EXPECT_TRUE(UnicodeRangeTable::IsLoaded);
}

TEST_F(InputValidatorTest, NamesTable) {
    struct Case {
        const char* Utf8;
        int Max;
        bool Valid;
    };
    const Case cases[] = {
        {"", 10, false},
        {"abcdefghij", 10, true},
        {"abcdefghijk", 10, false},
        {"Taro", 10, true},
        {"\xE2\x98\x85", 10, false},             // U+2605 Miscellaneous Symbols
        {"\xE2\x84\xA2", 10, false},             // U+2122 Letterlike Symbols
        {"\xE0\xB8\x81", 10, true},              // U+0E01 Thai
        {"\xE3\x81\x82", 10, true},              // U+3042 Hiragana
        {"\xE3\x81\x82\xE3\x81\x82", 2, true},   // two characters, two units
        {"a\xF0\x9F\x98\x80", 10, false},        // U+1F600, a surrogate pair
        {"\xF0\x9F\x80\x80", 10, false},         // U+1F000 Mahjong: supplementary rows never match
        {"\xE0\xA1\x80", 10, false},             // U+0840, in no block
        {"\xEE\x80\x80", 10, true},              // U+E000 private use
        {"\t", 10, true},                        // control characters are accepted
        {"\xEF\xBF\xBD", 10, false},             // U+FFFD Specials
        {"\xFF", 10, false},                     // malformed UTF-8 reads as U+FFFD
        {"\xE5\xA4\xAA\xE9\x83\x8E", 1, false},  // too long in units
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Utf8);
        EXPECT_EQ(InputValidator::IsValidName(c.Utf8, c.Max), c.Valid);
    }
    // A supplementary character counts as two units towards the maximum.
    EXPECT_FALSE(InputValidator::IsValidName(u"\U0001F000", 1));
}

TEST_F(InputValidatorTest, RowText) {
    const auto* row = UnicodeRangeTable::getCharUnicodeRange(u'\u3042', false);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->ToString(), "00003040-0000309f : Hiragana");
    EXPECT_EQ(UnicodeRangeTable::getCharUnicodeRange(u'\u0840', false), nullptr);
    EXPECT_EQ(UnicodeRangeTable::GetCodePoint(u'\xD83D'), 0xFFFD);
    EXPECT_EQ(UnicodeRangeTable::GetCodePoint(u'A'), 0x41);
}

TEST_F(InputValidatorTest, RandomAlphanumeric) {
    EXPECT_EQ(InputValidator::RandomAlphanumeric(0), "");
    EXPECT_EQ(InputValidator::RandomAlphanumeric(-3), "");
    std::set<char> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string id = InputValidator::RandomAlphanumeric(8);
        ASSERT_EQ(id.size(), 8u);
        for (char c : id) {
            ASSERT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << c;
            seen.insert(c);
        }
    }
    EXPECT_GT(seen.size(), 30u);  // 400 draws from 36 symbols cover nearly all of them
}

TEST(StringUtil, Truncate) {
    platform::testing::LogCapture log;
    struct Case {
        const char* In;
        int Count;
        const char* Out;
    };
    const Case cases[] = {
        {"ab", 3, "ab"},
        {"BtnOk", 3, "Btn"},
        {"Url:x", 4, "Url:"},
        {"", 0, ""},
        {"abc", 0, ""},
        {"\xE3\x81\x82\xE3\x81\x84", 1, "\xE3\x81\x82"},
        {"a\xF0\x9F\x98\x80"
         "b",
         2, "a"},  // the pair does not fit in the one unit left
        {"a\xF0\x9F\x98\x80"
         "b",
         3, "a\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.In);
        auto got = StringUtil::Truncate(c.In, c.Count);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.Out);
    }
    EXPECT_FALSE(StringUtil::Truncate("ab", -1).has_value());
    EXPECT_TRUE(log.Contains("out of range"));
}

}  // namespace

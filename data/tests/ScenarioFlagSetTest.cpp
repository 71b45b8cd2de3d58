// Scenario flags: expressions and statements as tables, plus clearing, cloning and the JSON form
// kept in save files.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/ScenarioFlagSet.h"
#include "platform/testing/LogCapture.h"

namespace {

using game::ScenarioFlagSet;
using Flags = std::vector<std::pair<std::string, float>>;

constexpr float kInf = std::numeric_limits<float>::infinity();

// Fills the numeric dictionary directly instead of through Execute, so a name such as "a-b" is
// stored as it stands.
ScenarioFlagSet Make(const Flags& flags) {
    ScenarioFlagSet set;
    for (const auto& [name, value] : flags) set.NumericFlags[name] = value;
    return set;
}

struct EvalCase {
    Flags Given;
    const char* Text;
    float Expected;
};

// Values are put into the text before it is parsed, so "2-b" with b = -3 becomes "2--3" and gives
// 5. Comparisons chain from left to right: "1 < 2 = 1" becomes 1 = 1, which is true. "0 / 0" comes
// out as 0, the same number a syntax error gives, and a name without a flag reads as 0.
const EvalCase kEvalCases[] = {
    // names and substitution
    {{}, "a + 2", 2},
    {{{"a", 3}}, "a-1", 2},
    {{{"a", 0.5f}}, "a * 4", 2},
    {{{"b", -3}}, "2*b", -6},
    {{{"b", -3}}, "2-b", 5},
    {{{"a", 5}}, "2a", 25},      // textual: "2" then the value of a
    {{{"a-b", 7}}, "a-b", 0},    // a hyphen ends a name: a minus b
    {{{"Flag", 1}}, "flag", 0},  // case-sensitive
    {{{"x1_y", 4}}, "x1_y*x1_y", 16},
    // numbers
    {{}, "1.5 + .5", 2},
    {{}, "5. + 1", 6},
    {{}, "007", 7},
    // precedence and association
    {{}, "1 + 2 * 3", 7},
    {{}, "(1 + 2) * 3", 9},
    {{}, "10 - 4 - 3", 3},
    {{}, "16 / 4 / 2", 2},
    {{}, "-2 * 3", -6},
    {{}, "- - 3", 3},
    {{}, "2 - -3 * 4", 14},
    {{}, "1 + 2 > 2", 1},
    {{}, "3 > 2 > 1", 0},  // (3 > 2) is 1, 1 > 1 is false
    {{}, "1 < 2 = 1", 1},
    {{}, "1 = 1 + 0", 1},
    {{}, "(1 < 2) + (2 < 3)", 2},
    {{}, "(1 = 1) = 2", 1},  // a truth value against a number compares truth values
    {{}, "(1 = 2) = 0", 1},
    {{}, "2 != 3", 1},
    {{}, "2 <= 2", 1},
    {{}, "2 >= 3", 0},
    // IEEE division and the remainder
    {{}, "7 / 2", 3.5f},
    {{}, "1 / 0", kInf},
    {{}, "-1 / 0", -kInf},
    {{}, "0 / 0", 0},
    {{}, "7 % 3", 1},
    {{}, "-7 % 3", -1},
    {{}, "7 % -3", 1},
    {{}, "5 % 0", 0},
    {{}, "5.5 % 2", 1.5f},
    {{{"d", 0}}, "1 / d > 100", 1},
    {{{"big", kInf}}, "big > 5", 1},
    {{{"big", kInf}}, "-big", -kInf},
    // syntax errors give 0
    {{}, "(", 0},
    {{}, "(1 + 2", 0},
    {{}, "1 + 2)", 0},
    {{}, "1) + (2", 0},
    {{}, "", 0},
    {{}, "   ", 0},
    {{}, "1 +", 0},
    {{}, "* 2", 0},
    {{}, "1 2", 0},
    {{}, "1..2", 0},
    {{}, "1 == 1", 0},
    {{}, "'1'", 0},
    {{}, "1 | 2", 0},
    {{}, "1 ! 2", 0},
    {{}, "1e5", 10},  // "e5" is a name (0): the text reads "10"
    {{}, "\xc3\xa9 + 1", 0},
    {{}, "1 + 2\xc2\xa0", 0},
};

TEST(ScenarioFlagSet, EvalTable) {
    platform::testing::LogCapture log;
    for (const auto& c : kEvalCases) {
        SCOPED_TRACE(c.Text);
        const ScenarioFlagSet set = Make(c.Given);
        const float got = set.Eval(c.Text);
        // Infinity needs the exact comparison: EXPECT_FLOAT_EQ allows a distance of four
        // representable values, and FLT_MAX is the direct neighbour of infinity, so it would pass
        // as one.
        if (std::isinf(c.Expected)) {
            EXPECT_EQ(got, c.Expected);
        } else {
            EXPECT_FLOAT_EQ(got, c.Expected);
        }
    }
}

// Compute is static and sees no flags. Its NaN stands for a text it cannot parse and equally for
// "0 / 0", so the value alone does not tell the two apart; Eval turns both into 0.
TEST(ScenarioFlagSet, ComputeGivesNaNOnSyntaxErrorOnly) {
    EXPECT_TRUE(std::isnan(ScenarioFlagSet::Compute("(")));
    EXPECT_TRUE(std::isnan(ScenarioFlagSet::Compute("")));
    EXPECT_TRUE(std::isnan(ScenarioFlagSet::Compute("a + 1")));  // flag-free texts only
    EXPECT_TRUE(std::isnan(ScenarioFlagSet::Compute("0 / 0")));
    EXPECT_FLOAT_EQ(ScenarioFlagSet::Compute("7 div 2"), 3.5f);
    EXPECT_FLOAT_EQ(ScenarioFlagSet::Compute("7 mod 4"), 3.0f);
    // Narrowing a huge double to float gives an infinity, not garbage.
    EXPECT_EQ(ScenarioFlagSet::Compute("1" + std::string(60, '0')), kInf);
    // Every "-" is an operator of its own, also right after an operator word.
    EXPECT_FLOAT_EQ(ScenarioFlagSet::Compute("7 div-2"), -3.5f);
    EXPECT_FLOAT_EQ(ScenarioFlagSet::Compute("7 mod-2"), 1.0f);
    EXPECT_FLOAT_EQ(ScenarioFlagSet::Compute("-7 mod-2"), -1.0f);
    EXPECT_TRUE(std::isnan(ScenarioFlagSet::Compute("7 div2")));  // still no such word
}

// Results narrow to the nearest float: up to the rounding midpoint above FLT_MAX they stay
// FLT_MAX, so a flag at the float's limit is not turned into an infinity.
TEST(ScenarioFlagSet, NarrowingRoundsToTheNearestFloat) {
    constexpr float kMax = std::numeric_limits<float>::max();
    const struct {
        std::string Text;
        float Expected;
    } computed[] = {
        {"340282350000000000000000000000000000000", kMax},  // FLT_MAX's shortest text
        {"-340282350000000000000000000000000000000", -kMax},
        {"340282356000000000000000000000000000000", kMax},  // just below the midpoint
        {"340282356779733661637539395458142568448", kInf},  // the midpoint 2^128 - 2^103
        {"-340282356779733661637539395458142568448", -kInf},
        {"0." + std::string(400, '0') + "1", 0.0f},  // below the double range: 0, not infinity
        {"1" + std::string(400, '0'), kInf},
    };
    for (const auto& c : computed) {
        SCOPED_TRACE(c.Text.substr(0, 50));
        EXPECT_EQ(ScenarioFlagSet::Compute(c.Text), c.Expected);
    }
    // The rounding midpoint lies about 1.01e31 above FLT_MAX. Multiplying by 1.00000001 adds about
    // 3.4e30 and stays below it, while 1.0001 adds about 3.4e34 and passes it.
    const struct {
        const char* Text;
        float Expected;
    } evaluated[] = {
        {"a * 1.00000001", kMax},
        {"-a * 1.00000001", -kMax},
        {"a * 1.0001", kInf},
        {"a + a", kInf},
    };
    const ScenarioFlagSet set = Make({{"a", kMax}});
    for (const auto& c : evaluated) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(set.Eval(c.Text), c.Expected);
    }
    ScenarioFlagSet limits = Make({{"top", kMax}, {"bottom", -kMax}, {"tiny", 1e-45f}});
    ScenarioFlagSet back;
    back.FromJson(limits.ToJson());
    EXPECT_EQ(back.NumericFlags, limits.NumericFlags);
}

TEST(ScenarioFlagSet, OverlongExpressionIsSyntaxError) {
    platform::testing::LogCapture log;
    // Starting at one character and growing by two, the text passes 4095 and stops at 4097, one
    // over the bound of 4096.
    std::string text = "1";
    while (text.size() < 4096) text += "+1";
    ASSERT_GT(text.size(), 4096u);
    EXPECT_TRUE(std::isnan(ScenarioFlagSet::Compute(text)));
    ScenarioFlagSet set;
    EXPECT_EQ(set.Eval(text), 0.0f);
    // The whole statement is refused and "a" is not created. A short right side with a syntax
    // error differs: "x = (1" succeeds and stores 0.
    EXPECT_FALSE(set.Execute("a = " + text));
    EXPECT_TRUE(set.NumericFlags.empty());
    // A condition is bounded as written, though "==" and "||" map to shorter texts.
    std::string condition = "1";
    while (condition.size() <= 4096) condition += "||1";
    // The text is 1 plus 3 characters for each "||1", so it ends at 4099. Cutting it to 4096
    // leaves 1 + 3 * 1365 characters, still a complete condition, so the length is what decides
    // between this line and the next.
    EXPECT_FALSE(set.EvalCondition(condition));
    EXPECT_TRUE(set.EvalCondition(condition.substr(0, 4096)));

    // Deep nesting within the bound neither overflows nor fails.
    std::string nested(2000, '(');
    nested += '1';
    nested.append(2000, ')');
    EXPECT_EQ(ScenarioFlagSet::Compute(nested), 1.0f);
    // An even number of minus signs cancels out, so 4000 of them leave 1.
    std::string negs(4000, '-');
    EXPECT_EQ(ScenarioFlagSet::Compute(negs + "1"), 1.0f);
}

// Both Eval calls return 0, so only the log tells them apart. The division has to come first: once
// the broken text is logged, the check for an empty log could not pass.
TEST(ScenarioFlagSet, SyntaxErrorIsLoggedButDivisionByZeroIsNot) {
    platform::testing::LogCapture log;
    ScenarioFlagSet set;
    EXPECT_EQ(set.Eval("0 / 0"), 0.0f);
    EXPECT_FALSE(log.Contains("Flag expression"));
    EXPECT_EQ(set.Eval("(1"), 0.0f);
    EXPECT_TRUE(log.Contains("Flag expression is not valid: \"(1\""));
}

struct ConditionCase {
    Flags Given;
    const char* Text;
    bool Expected;
};

// A condition holds when its numeric result is greater than 0: 2 and infinity are true, 0 and -1
// are false. With a = 5 and b = 0, "a > 1 || b > 1" runs as 5 > (1 + 0), which is 1, and then 1 >
// 1, which is false; the next row needs its brackets to compare each flag on its own.
const ConditionCase kConditionCases[] = {
    {{{"SYS_GAME_OVER", 1}}, "SYS_GAME_OVER == 1", true},
    {{{"SYS_GAME_OVER", 0}}, "SYS_GAME_OVER == 1", false},
    {{{"x", 2}}, "x", true},
    {{{"x", -1}}, "x", false},
    {{}, "x", false},
    {{{"a", 1}}, "a || b", true},
    {{{"a", 1}}, "a && b", false},
    {{{"a", 1}, {"b", 2}}, "a && b", true},
    // "||" binds like "+": a > (1 + b) > 1
    {{{"a", 5}, {"b", 0}}, "a > 1 || b > 1", false},
    {{{"a", 5}, {"b", 0}}, "(a > 1) || (b > 1)", true},
    {{{"a", 0}, {"b", 0}}, "(a > 1) || (b > 1)", false},
    {{{"a", 2}, {"b", 3}}, "(a == 2) && (b != 2)", true},
    {{}, "(", false},
    {{{"n", 0}}, "1 / n", true},
};

TEST(ScenarioFlagSet, EvalConditionTable) {
    platform::testing::LogCapture log;
    for (const auto& c : kConditionCases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Make(c.Given).EvalCondition(c.Text), c.Expected);
    }
}

struct ExecuteCase {
    Flags Given;
    std::vector<const char*> Statements;
    bool LastResult;
    Flags Expected;  // the whole numeric set afterwards
};

// Execute returns whether the statement could be carried out, not whether its right side was
// valid: "a == 1" splits at the first "=", leaves "= 1" on the right, stores 0 in a and still
// returns true. "++" and "--" start a missing flag at 0, so count++ twice gives 2. A statement
// without a name returns false and leaves no flag behind.
const ExecuteCase kExecuteCases[] = {
    {{}, {"count++", "count++"}, true, {{"count", 2}}},
    {{}, {"  count --  "}, true, {{"count", -1}}},
    {{{"b", 4}}, {"a = b * 2"}, true, {{"a", 8}, {"b", 4}}},
    {{}, {"= 5"}, false, {}},
    {{}, {"++"}, false, {}},
    {{}, {"  --"}, false, {}},
    {{}, {""}, false, {}},
    {{}, {"abc"}, false, {}},
    {{{"a", 3}}, {"a == 1"}, true, {{"a", 0}}},  // "= 1" is not valid, so a becomes 0
    {{}, {"  x  =  1 / 0"}, true, {{"x", kInf}}},
    {{}, {"x = (1"}, true, {{"x", 0}}},
    {{{"x", 2}}, {"x = x + 1", "x++"}, true, {{"x", 4}}},
    {{}, {"a b = 2"}, true, {{"a b", 2}}},  // the name is the trimmed text before "="
    {{}, {"bad\xbc = 1"}, false, {}},       // not UTF-8: it could not be saved
    {{}, {"bad\xbc++"}, false, {}},
    {{}, {"SYS_FLAG=0.5"}, true, {{"SYS_FLAG", 0.5f}}},
};

TEST(ScenarioFlagSet, ExecuteTable) {
    platform::testing::LogCapture log;
    for (const auto& c : kExecuteCases) {
        SCOPED_TRACE(c.Statements.back());
        ScenarioFlagSet set = Make(c.Given);
        bool last = false;
        for (const char* s : c.Statements) last = set.Execute(s);
        EXPECT_EQ(last, c.LastResult);
        const ScenarioFlagSet expected = Make(c.Expected);
        EXPECT_EQ(set.NumericFlags, expected.NumericFlags);
    }
}

// A number format with "," as decimal point, installed as the C++ global locale; a machine
// with a comma locale installed also gets it as the C library's locale.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Switches the process-wide C++ and C locales for its lifetime, so it must be a named local that
// lives until the last check. The destructor restores what the constructor found.
class CommaLocale {
public:
    CommaLocale() : m_saved(std::locale()) {
        const char* c = std::setlocale(LC_ALL, nullptr);
        // Copied into a string because a later setlocale call may overwrite the buffer it
        // returned.
        m_savedC = c ? c : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
            if (std::setlocale(LC_ALL, name)) break;
        }
        // The locale takes ownership of the facet. A locale built from a facet has no name, so
        // making it global leaves the C locale chosen above untouched.
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    }
    ~CommaLocale() {
        // A named C++ locale also resets the C locale when it becomes global, so the saved C name
        // is put back last.
        std::locale::global(m_saved);
        std::setlocale(LC_ALL, m_savedC.c_str());
    }

private:
    std::locale m_saved;
    std::string m_savedC;
};

TEST(ScenarioFlagSet, NumbersUsePointWhateverTheLocale) {
    platform::testing::LogCapture log;
    const CommaLocale comma;
    {
        std::ostringstream probe;
        probe << 0.5;
        ASSERT_EQ(probe.str(), "0,5");  // the comma format is really in force
    }
    EXPECT_EQ(ScenarioFlagSet::FormatAssignment("flag", 1.0f), "flag=1");
    EXPECT_EQ(ScenarioFlagSet::FormatAssignment("flag", 0.5f), "flag=0.5");
    EXPECT_EQ(ScenarioFlagSet::FormatAssignment("flag", -2.25f), "flag=-2.25");
    EXPECT_EQ(ScenarioFlagSet::FormatAssignment("flag", 0.1f), "flag=0.1");
    EXPECT_EQ(ScenarioFlagSet::FormatAssignment("flag", 1048576.5f), "flag=1048576.5");
    // 1e20f must be written in plain digits, since expressions have no exponent form: "1e20" would
    // be read as 1 followed by the value of a flag named e20, giving 10 when there is none.
    EXPECT_EQ(ScenarioFlagSet::FormatAssignment("flag", 1e20f).find_first_of("eE,."), std::string::npos);
    EXPECT_EQ(ScenarioFlagSet::FormatAssignment("flag", true), "flag=1");
    EXPECT_EQ(ScenarioFlagSet::FormatAssignment("flag", false), "flag=0");
    // Substituted values and written flags keep the point too.
    ScenarioFlagSet half = Make({{"h", 0.5f}});
    EXPECT_FLOAT_EQ(half.Eval("h + h"), 1.0f);
    EXPECT_FLOAT_EQ(half.Eval("h * 1000000"), 500000.0f);
    EXPECT_FLOAT_EQ(half.Eval("1.25 + h"), 1.75f);
    EXPECT_EQ(half.ToJson(), "{\"h\":0.5}");
    ScenarioFlagSet back;
    back.FromJson("{\"h\":0.25}");
    EXPECT_EQ(back.GetValue("h"), 0.25f);
    ASSERT_TRUE(back.Execute(ScenarioFlagSet::FormatAssignment("q", 2.5f)));
    EXPECT_EQ(back.GetValue("q"), 2.5f);
}

TEST(ScenarioFlagSet, AssignmentTextsRoundTripThroughExecute) {
    // The infinities and values such as 1e-30f also need a text that Execute can evaluate. The
    // check below is exact, so no digit that matters may be lost.
    const float values[] = {0.0f, 1.0f, -1.0f, 0.1f, 1234.5678f, 1e-30f, 3.4e38f, -kInf, kInf, 1e-45f};
    for (float v : values) {
        SCOPED_TRACE(v);
        ScenarioFlagSet set;
        ASSERT_TRUE(set.Execute(ScenarioFlagSet::FormatAssignment("v", v)));
        EXPECT_EQ(set.GetValue("v"), v);
    }
}

TEST(ScenarioFlagSet, ClearByPrefixTouchesBothDictionaries) {
    ScenarioFlagSet set = Make({{"SYS_CHOICE_SELECTED_ID_3", 1}, {"SYS_CHOICE", 2}, {"other", 3}});
    set.StringFlags["SYS_CHOICE_SELECTED_ID_x"] = "t";
    set.StringFlags["name.param"] = "v";
    // The argument is a prefix of the names to remove. "SYS_CHOICE" is shorter than the prefix and
    // stays; one longer name goes from each dictionary.
    set.Clear("SYS_CHOICE_SELECTED_ID");
    EXPECT_EQ(set.NumericFlags, Make({{"SYS_CHOICE", 2}, {"other", 3}}).NumericFlags);
    EXPECT_EQ(set.StringFlags.size(), 1u);
    EXPECT_EQ(set.StringFlags.count("name.param"), 1u);
    set.Clear();
    EXPECT_TRUE(set.NumericFlags.empty());
    EXPECT_TRUE(set.StringFlags.empty());
}

TEST(ScenarioFlagSet, CloneIsIndependent) {
    ScenarioFlagSet set = Make({{"a", 1}});
    set.StringFlags["s"] = "t";
    ScenarioFlagSet copy = set.Clone();
    copy.NumericFlags["a"] = 5;
    copy.StringFlags["s"] = "u";
    EXPECT_EQ(set.GetValue("a"), 1.0f);
    EXPECT_EQ(set.StringFlags["s"], "t");
    EXPECT_EQ(copy.GetValue("a"), 5.0f);
}

TEST(ScenarioFlagSet, JsonCarriesNumericFlagsOnly) {
    platform::testing::LogCapture log;
    ScenarioFlagSet onlyStrings;
    onlyStrings.StringFlags["a"] = "b";
    EXPECT_EQ(onlyStrings.ToJson(), "");

    EXPECT_EQ(Make({{"SYS_GAME_OVER", 1}}).ToJson(), "{\"SYS_GAME_OVER\":1.0}");

    ScenarioFlagSet set = Make({{"a", 0.3f}, {"b", -2}, {"c", 1e-7f}});
    ScenarioFlagSet back;
    back.StringFlags["keep"] = "me";
    back.NumericFlags["gone"] = 9;
    // FromJson replaces the numeric flags rather than merging them, so "gone" disappears; string
    // flags are not in the text and stay.
    back.FromJson(set.ToJson());
    EXPECT_EQ(back.NumericFlags, set.NumericFlags);
    EXPECT_EQ(back.StringFlags.at("keep"), "me");

    back.FromJson("");
    EXPECT_TRUE(back.NumericFlags.empty());
    EXPECT_EQ(back.StringFlags.size(), 1u);

    struct Bad {
        const char* Text;
        std::size_t Kept;
    };
    // Kept counts the flags left after reading. A text that is not a JSON object leaves none;
    // inside an object, entries that are not numbers are skipped, so the fourth text keeps only a.
    // The old flag goes even when nothing could be read.
    const Bad bad[] = {
        {"{not json", 0},     {"[1,2]", 0},    {"3", 0}, {"{\"a\":1,\"b\":null,\"c\":\"x\"}", 1},
        {"{\"a\":1e300}", 1}, {"{\"a\":7}", 1}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.Text);
        ScenarioFlagSet s = Make({{"old", 1}});
        s.FromJson(b.Text);
        EXPECT_EQ(s.NumericFlags.size(), b.Kept);
        EXPECT_EQ(s.NumericFlags.count("old"), 0u);
    }
    // JSON has no literal for infinity, so ToJson must write something that FromJson turns back
    // into infinity with its sign.
    ScenarioFlagSet infinite = Make({{"up", kInf}, {"down", -kInf}, {"x", 1}});
    ScenarioFlagSet infiniteBack;
    infiniteBack.FromJson(infinite.ToJson());
    EXPECT_EQ(infiniteBack.NumericFlags, infinite.NumericFlags);

    ScenarioFlagSet huge;
    huge.FromJson("{\"a\":1e300}");
    EXPECT_EQ(huge.GetValue("a"), kInf);
}

}  // namespace

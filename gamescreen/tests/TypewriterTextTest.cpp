// The typewriter's visible text for each typing step, plain and with rich-text tags.
#include <gtest/gtest.h>

#include <optional>

#include "gamescreen/TypewriterText.h"

using game::TypewriterText;

namespace {

#define HIDDEN(word) "<color=#00000000>" word "</color>"

struct Step {
    const char* message;
    std::optional<int> count;  // none: the whole message
    const char* expected;
};

}  // namespace

TEST(TypewriterText, VisibleTextPerStep) {
    const Step steps[] = {
        // Plain text: the rest of the word being typed follows unseen.
        {"Hello world", 3, "Hel" HIDDEN("lo")},
        {"Hello world", 5, "Hello"},
        {"Hello world", 6, "Hello "},
        {"Hello world", 7, "Hello w" HIDDEN("orld")},
        {"Hello world", 0, ""},
        {"Hello world", -2, ""},
        {"Hello world", 99, "Hello world"},
        {"Hello world", std::nullopt, "Hello world"},
        // Tags are put back and closed at the cut; the hidden rest carries none.
        {"<b>Hi</b> there", 1, "<b>H</b>" HIDDEN("i")},
        {"<b>Hi</b> there", 2, "<b>Hi</b>"},
        {"<b>Hi</b> there", std::nullopt, "<b>Hi</b> there"},
        {"a<color=red>bc</color>d", 2, "a<color=red>b</color>" HIDDEN("cd")},
        {"a<color=red>bc</color>d", 1, "a" HIDDEN("bcd")},
        // A stray closing tag is plain text; an unclosed tag comes back alone.
        {"a</i>b", std::nullopt, "a</i>b"},
        {"a</i>b", 2, "a<" HIDDEN("/i>b")},
        {"<b>ab", std::nullopt, "<b>ab"},
        {"<b>ab", 1, "<b>a" HIDDEN("b")},
        // "<" without a later ">" ends the parse and stays as it is.
        {"x<b>y</b> 1 < 2", std::nullopt, "x<b>y</b> 1 < 2"},
        {"a < b", 3, "a <"},
        // Nested tags nest again, at the cut as in the whole message.
        {"<color=red>ab<b>cd</b>ef</color>", std::nullopt, "<color=red>ab<b>cd</b>ef</color>"},
        {"<color=red>ab<b>cd</b>ef</color>", 3, "<color=red>ab<b>c</b></color>" HIDDEN("def")},
        {"<i><b>x</b></i> y", std::nullopt, "<i><b>x</b></i> y"},
        {"<b></b>x", std::nullopt, "<b></b>x"},
        // Adjacent pairs come out as written.
        {"<b>a</b><i>b</i>", std::nullopt, "<b>a</b><i>b</i>"},
        {"", std::nullopt, ""},
    };
    for (const Step& s : steps) {
        TypewriterText t(s.message);
        EXPECT_EQ(t.GetVisibleText(s.count), s.expected)
            << "'" << s.message << "' at " << (s.count ? std::to_string(*s.count) : "all");
    }
}

TEST(TypewriterText, SplitsPlainTextAndTagPairs) {
    TypewriterText t("<b>Hi</b> there");
    EXPECT_EQ(t.PlainText(), "Hi there");
    EXPECT_EQ(t.VisibleLength(), 8);
    ASSERT_EQ(t.Tags().size(), 1u);
    EXPECT_EQ(t.Tags()[0].OpenIndex, 0);
    EXPECT_EQ(t.Tags()[0].CloseIndex, 2);

    EXPECT_EQ(TypewriterText("a</i>b").VisibleLength(), 6) << "a stray closing tag stays visible";
    EXPECT_EQ(TypewriterText("Hello world").VisibleLength(), 11);
    // Positions count UTF-16 units: "é" is one step, the emoji two.
    EXPECT_EQ(TypewriterText("h\xC3\xA9\xF0\x9F\x98\x80").VisibleLength(), 4);
    TypewriterText unclosed("x<b>y");
    ASSERT_EQ(unclosed.Tags().size(), 1u);
    EXPECT_EQ(unclosed.Tags()[0].CloseIndex, -1);

    t.Clear();
    EXPECT_EQ(t.VisibleLength(), 0);
    EXPECT_EQ(t.GetVisibleText(), "");
}

TEST(TypewriterText, NeverShowsHalfOfASurrogatePair) {
    TypewriterText t("a\xF0\x9F\x98\x80z");  // a, U+1F600 (two units), z
    EXPECT_EQ(t.GetVisibleText(2), "a" HIDDEN("\xF0\x9F\x98\x80z"));
    EXPECT_EQ(t.GetVisibleText(3), "a\xF0\x9F\x98\x80" HIDDEN("z"));
}

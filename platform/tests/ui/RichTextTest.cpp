/*
 * Checks the rich text parser by turning its spans into one compact string and comparing that with
 * a table of expected strings. Each row goes through RichText::Parse and then Describe, so a
 * failure shows text, bold, italic, colour and size together. A second test covers tag stripping,
 * laying a span's style over a base style, and colour parsing on its own. The tests share no
 * state.
 */
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "platform/ui/RichText.h"

using platform::render::Color32;
using platform::render::FontStyle;
using platform::ui::RichSpan;
using platform::ui::RichText;

namespace {

// Spans as "text{b,i,#rrggbbaa,size}" joined by '|' (only the parts that are set).
std::string Describe(const std::vector<RichSpan>& spans) {
    std::string out;
    for (const auto& s : spans) {
        if (!out.empty()) out += '|';
        out += s.Text;
        std::string style;
        // Puts a comma before each part but the first, so a bold red span ends up as
        // "{b,#ff0000ff}".
        auto add = [&](const std::string& part) { style += (style.empty() ? "" : ",") + part; };
        if (s.Bold) add("b");
        if (s.Italic) add("i");
        // Alpha is printed even when the tag gave none: "<color=#FF8000>" is expected as
        // "#ff8000ff", fully opaque.
        if (s.Color) add(fmt::format("#{:02x}{:02x}{:02x}{:02x}", s.Color->r, s.Color->g, s.Color->b, s.Color->a));
        if (s.Size) add(std::to_string(*s.Size));
        if (!style.empty()) out += "{" + style + "}";
    }
    return out;
}

// Too large a size is clamped (99999 becomes 1024), while zero, negative or fractional sizes leave
// the whole tag in the text.
TEST(RichTextTest, ParsesTagsTolerantly) {
    struct Case {
        const char* input;
        const char* spans;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"a<b>bold</b>c", "a|bold{b}|c"},
        {"<i>it</i>", "it{i}"},
        {"<b><i>both</i></b>", "both{b,i}"},
        {"<color=#FF8000>o</color>", "o{#ff8000ff}"},
        {"<color=#11223344>t</color>", "t{#11223344}"},
        {"<color=red>r</color>x", "r{#ff0000ff}|x"},
        {"<size=40>big</size>", "big{40}"},
        {"<size=99999>huge", "huge{1024}"},
        // Nesting per kind: the inner colour ends, the outer one comes back.
        {"<color=red>a<color=blue>b</color>c</color>", "a{#ff0000ff}|b{#0000ffff}|c{#ff0000ff}"},
        // Kinds close independently of each other.
        {"<b>a<color=red>b</b>c</color>", "a{b}|b{b,#ff0000ff}|c{#ff0000ff}"},
        // Unclosed: runs to the end.
        {"x<b>rest", "x|rest{b}"},
        // Stray closing tags are dropped.
        {"a</b>b</color></size></i>c", "abc"},
        // Unknown tags, bad values and broken brackets are text.
        {"<u>x</u>", "<u>x</u>"},
        {"<color=#12345>x", "<color=#12345>x"},
        {"<color=#GG0000>x", "<color=#GG0000>x"},
        {"<color=nosuch>x", "<color=nosuch>x"},
        {"<size=0>x<size=-3>y<size=1.5>z<size=>", "<size=0>x<size=-3>y<size=1.5>z<size=>"},
        {"<B>x", "<B>x"},
        {"a < b > c", "a < b > c"},
        {"<<b>x", "<|x{b}"},
        {"x<b", "x<b"},
        {"<>", "<>"},
        {"</>", "</>"},
        // Tags around nothing leave no empty span; equal neighbours merge.
        {"<b></b>a<b>b</b><b>c</b>", "a|bc{b}"},
        {"日本<color=red>語</color>", "日本|語{#ff0000ff}"},
        {"line1\n<b>line2</b>", "line1\n|line2{b}"},
    };
    for (const auto& c : cases) {
        // Describe returns a std::string, so this compares characters, not pointers; the input is
        // printed because all rows share this line.
        EXPECT_EQ(Describe(RichText::Parse(c.input)), c.spans) << "input: " << c.input;
    }
}

TEST(RichTextTest, StripsTagsAndCombinesStyles) {
    // Only recognised tags are removed; "<u>" stays, just as Parse keeps it as text.
    EXPECT_EQ(RichText::StripTags("<b>Hi</b> <color=red>there</color><u>!</u>"), "Hi there<u>!</u>");
    RichSpan span;
    span.Bold = true;
    EXPECT_EQ(span.StyleOver(FontStyle::Normal), FontStyle::Bold);
    EXPECT_EQ(span.StyleOver(FontStyle::Italic), FontStyle::BoldAndItalic);
    // A span can add bold but not take it away: with Bold false, a bold base stays bold.
    span.Bold = false;
    EXPECT_EQ(span.StyleOver(FontStyle::Bold), FontStyle::Bold);
    // The last two of eight digits are alpha: hex 80 is 128.
    EXPECT_EQ(RichText::ParseColor("#00000080"), (Color32{0, 0, 0, 128}));
    EXPECT_EQ(RichText::ParseColor("grey"), RichText::ParseColor("#808080"));
    // The three-digit short form is rejected, not expanded.
    EXPECT_FALSE(RichText::ParseColor("#FFF"));
    EXPECT_FALSE(RichText::ParseColor(""));
}

}  // namespace

/*
 * Checks text layout on its own through TextLayout::Build, then the Text graphic that turns a
 * layout into quads and plain runs, and finally the commands a canvas draws from them. SetUp loads
 * a face at kSize, and W measures with it, so most expected widths and heights come from the font
 * in use and not from fixed numbers. Lay and MakeText apply the same size, which keeps layout and
 * expectations comparable. Layout positions run down from the top of the box, while mesh positions
 * run up from the pivot. Tests that look at a graphic's mesh or runs call Rebuild first, whereas
 * the canvas test lets Step do that work.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/StaticRegistry.h"
#include "platform/render/FontFace.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/Resources.h"
#include "platform/scene/Transform.h"
#include "platform/testing/TestEngine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

using platform::render::Color32;
using platform::render::FontFace;
using platform::render::FontStyle;
using platform::render::TextAnchor;
using platform::scene::RectTransform;
using platform::ui::Font;
using platform::ui::HorizontalWrapMode;
using platform::ui::Text;
using platform::ui::TextLayout;
using platform::ui::TextLayoutSettings;
using platform::ui::VerticalWrapMode;

namespace {

// The loaded face, the layouts and the Text components share this size. Widths from W hold only
// for text laid out at it.
constexpr int kSize = 20;

class UiGraphicsTextTest : public platform::testing::TestEngine {
protected:
    // GoogleTest skips the test body when an ASSERT fails in SetUp, so tests can use face without
    // checking it.
    void SetUp() override {
        TestEngine::SetUp();
        auto loaded = FontFace::Load("", kSize);
        ASSERT_TRUE(loaded.Ok()) << loaded.Message();
        face = *loaded;
        font = Font::Get();
    }

    // Measures in the regular style at kSize. Bold text or another size needs a face of its own,
    // as the tests below load.
    float W(const char* text) const { return static_cast<float>(face->MeasureWidth(text)); }

    static std::vector<std::string> LineTexts(const TextLayout& layout) {
        std::vector<std::string> out;
        for (const auto& line : layout.Lines) out.push_back(line.Text);
        return out;
    }

    // Laid out at kSize unless the settings name another size.
    TextLayout Lay(const std::string& text, glm::vec2 extents, TextLayoutSettings s = {}) const {
        // The struct's default size stands for "not set", so asking for exactly that size also
        // gives kSize. Extents in the settings are overwritten by the argument.
        if (s.FontSize == TextLayoutSettings{}.FontSize) s.FontSize = kSize;
        s.Extents = extents;
        return TextLayout::Build(*font, text, s);
    }

    Text& MakeText(glm::vec2 size) {
        auto& obj = CreateObject("Label", true);
        auto& rt = dynamic_cast<RectTransform&>(obj.GetTransform());
        rt.SetSizeDelta(size);
        // With the pivot at the bottom-left, the rect spans 0..size and its top edge is at y =
        // size.
        rt.SetPivot({0, 0});
        auto& t = obj.AddComponent<Text>();
        t.SetFontSize(kSize);
        return t;
    }

    std::shared_ptr<const FontFace> face;
    std::shared_ptr<const Font> font;
};

TEST_F(UiGraphicsTextTest, WrapsAtSpacesCjkAndHardBreaks) {
    const float tall = 1000;
    struct Case {
        std::string text;
        // Widths sit right on the limit: the full width of "hello world" keeps one line and one
        // pixel less breaks it. Spaces at a break belong to neither line. The bold case has 40
        // pixels to spare because W measures regular letters, and "tiny" fits into W("tin")
        // because its tag halves the size.
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"hello world", W("hello world"), {"hello world"}},
        {"hello world", W("hello world") - 1, {"hello", "world"}},
        {"hello   world", W("world"), {"hello", "world"}},
        {"one two three", W("one two"), {"one two", "three"}},
        // A word wider than the line breaks between its characters.
        {"abcdefgh", W("abcd"), {"abcd", "efgh"}},
        {"x abcdefgh", W("abcd"), {"x", "abcd", "efgh"}},
        // Japanese breaks between any two characters.
        {"日本語です", W("日本語"), {"日本語", "です"}},
        {"ab\n\ncd", W("abcd"), {"ab", "", "cd"}},
        // Tags take no room.
        {"<b>hello</b> <color=red>world</color>", W("hello world") + 40, {"hello world"}},
        {"<size=10>tiny</size>", W("tin"), {"tiny"}},
        // Even a zero width shows every character, one per line.
        {"ab", 0, {"a", "b"}},
    };
    for (const auto& c : cases) {
        TextLayout layout = Lay(c.text, {c.width, tall});
        EXPECT_EQ(LineTexts(layout), c.lines) << c.text << " in " << c.width;
        for (const auto& line : layout.Lines) {
            // A line keeps at least one character even when that is wider than the box, so
            // one-character lines are exempt from the limit. The size is in bytes, which means a
            // single Japanese character is still checked.
            if (line.Text.size() > 1) {
                EXPECT_LE(line.Width, std::max(c.width, 0.0f) + 0.01f) << line.Text;
            }
        }
    }
    // Without wrapping only hard breaks count.
    TextLayoutSettings overflow;
    // The 10-pixel width no longer breaks lines, but it still counts for Fits, which turns false
    // because the first line is wider.
    overflow.HorizontalOverflow = HorizontalWrapMode::Overflow;
    TextLayout wide = Lay("hello world\nx", {10, tall}, overflow);
    EXPECT_EQ(LineTexts(wide), (std::vector<std::string>{"hello world", "x"}));
    EXPECT_FALSE(wide.Fits);
}

// A long line is drawn a few pixels wider than its rounded advances add up to: the layout
// measures it as drawn, so its quad holds the last glyph and the wrap sees its real width.
TEST_F(UiGraphicsTextTest, LongLinesAreMeasuredAsDrawn) {
    const std::string text = "That is my mirror. It always agrees with me.";
    auto big = FontFace::Load("", 36);
    ASSERT_TRUE(big.Ok()) << big.Message();
    auto bmp = (*big)->Rasterize(text);
    ASSERT_TRUE(bmp.Ok()) << bmp.Message();
    TextLayoutSettings s;
    s.FontSize = 36;
    // The bitmap's width is the reference. A box of exactly this width must hold the whole
    // sentence on one line.
    const auto drawn = static_cast<float>(bmp->Width);
    TextLayout exact = Lay(text, {drawn, 1000}, s);
    ASSERT_EQ(exact.Lines.size(), 1u);
    EXPECT_EQ(exact.Lines[0].Width, drawn);
    // Three pixels less than drawn must push the last word down. A measure that came out a few
    // pixels short would still keep it on the first line.
    TextLayout narrower = Lay(text, {drawn - 3, 1000}, s);
    EXPECT_EQ(LineTexts(narrower), (std::vector<std::string>{"That is my mirror. It always agrees with", "me."}));
}

TEST_F(UiGraphicsTextTest, PlacesLinesByTheNineAnchors) {
    const glm::vec2 box{300, 200};
    const float w = W("Hi"), h = static_cast<float>(face->LineHeight());
    const struct {
        TextAnchor anchor;
        float x, y;
    } cases[] = {
        {TextAnchor::UpperLeft, 0, 0},
        {TextAnchor::UpperCenter, (300 - w) / 2, 0},
        {TextAnchor::UpperRight, 300 - w, 0},
        {TextAnchor::MiddleLeft, 0, (200 - h) / 2},
        {TextAnchor::MiddleCenter, (300 - w) / 2, (200 - h) / 2},
        {TextAnchor::MiddleRight, 300 - w, (200 - h) / 2},
        {TextAnchor::LowerLeft, 0, 200 - h},
        {TextAnchor::LowerCenter, (300 - w) / 2, 200 - h},
        {TextAnchor::LowerRight, 300 - w, 200 - h},
    };
    for (const auto& c : cases) {
        TextLayoutSettings s;
        s.Alignment = c.anchor;
        TextLayout layout = Lay("Hi", box, s);
        ASSERT_EQ(layout.Lines.size(), 1u);
        EXPECT_FLOAT_EQ(layout.Lines[0].X, c.x) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(layout.Lines[0].Y, c.y) << static_cast<int>(c.anchor);
        // Run positions are relative to the box, not to their line, so the first run repeats the
        // line's X.
        EXPECT_FLOAT_EQ(layout.Lines[0].Runs[0].X, c.x);
    }
    // Each line is aligned on its own; line spacing moves the lines after the first.
    TextLayoutSettings s;
    s.Alignment = TextAnchor::UpperRight;
    s.LineSpacing = 1.5f;
    TextLayout two = Lay("a\nbbbb", box, s);
    ASSERT_EQ(two.Lines.size(), 2u);
    EXPECT_FLOAT_EQ(two.Lines[0].X, 300 - W("a"));
    EXPECT_FLOAT_EQ(two.Lines[1].X, 300 - W("bbbb"));
    // Spacing scales the step between lines and not the height of the last one. With h = 24 the
    // second line starts at 36 and the total is 36 + 24 = 60, or 2.5 lines.
    EXPECT_FLOAT_EQ(two.Lines[1].Y, h * 1.5f);
    EXPECT_FLOAT_EQ(two.Size.y, h * 2.5f);
}

TEST_F(UiGraphicsTextTest, TruncatesLinesThatDoNotFitUnlessOverflowing) {
    const float h = static_cast<float>(face->LineHeight());
    // The box holds two full lines and one spare pixel, so the third line is dropped whole.
    // TotalLines still counts it, which lets a caller see that text was cut.
    TextLayout cut = Lay("a\nb\nc", {100, h * 2 + 1});
    EXPECT_EQ(LineTexts(cut), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(cut.TotalLines, 3);
    EXPECT_FALSE(cut.Fits);
    TextLayoutSettings s;
    s.VerticalOverflow = VerticalWrapMode::Overflow;
    TextLayout all = Lay("a\nb\nc", {100, h * 2 + 1}, s);
    EXPECT_EQ(all.Lines.size(), 3u);
    // With overflow the size reports the full three lines, even though that exceeds the box.
    EXPECT_FLOAT_EQ(all.Size.y, h * 3);
    // The first line gets no exception: one pixel too little height leaves no lines at all.
    EXPECT_TRUE(Lay("a", {100, h - 1}).Lines.empty());
}

TEST_F(UiGraphicsTextTest, BestFitPicksTheLargestSizeThatFits) {
    const std::string text = "The quick brown fox jumps over the lazy dog again and again";
    const glm::vec2 box{300, 120};
    TextLayoutSettings s;
    // Best fit searches between the minimum and maximum and does not stop at FontSize. Lay sets
    // that to 20 here, yet "Hi" below grows to 60.
    s.BestFit = true;
    s.BestFitMin = 8;
    s.BestFitMax = 60;
    TextLayout fit = Lay(text, box, s);
    // Staying strictly between the limits shows that the box decided the size, and not the minimum
    // or maximum.
    ASSERT_GT(fit.FontSize, 8);
    ASSERT_LT(fit.FontSize, 60);
    EXPECT_TRUE(fit.Fits);
    TextLayoutSettings plain;
    plain.FontSize = fit.FontSize + 1;
    // Overflow keeps all lines in the layout, but Fits still compares them with the box. One size
    // up must therefore fail, which proves that the chosen size is the largest.
    plain.VerticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_FALSE(Lay(text, box, plain).Fits) << "size " << fit.FontSize + 1 << " also fits";
    // Short text grows to the maximum; text that never fits stays at the minimum.
    EXPECT_EQ(Lay("Hi", {1000, 1000}, s).FontSize, 60);
    TextLayout tooLong = Lay(text + text + text, {40, 10}, s);
    EXPECT_EQ(tooLong.FontSize, 8);
}

// A button label is never split inside a word: under best fit a word wider than the box keeps
// its letters together and the size shrinks until it fits; only where even the smallest size
// does not fit does it run past the edge, which Fits reports.
TEST_F(UiGraphicsTextTest, BestFitShrinksAWordWiderThanTheBoxInsteadOfSplittingIt) {
    TextLayoutSettings s;
    s.BestFit = true;
    s.BestFitMin = 8;
    // With the maximum at kSize, a font size below kSize means that the text had to shrink.
    s.BestFitMax = kSize;
    // The first box is two letters too narrow at size 20, so the word shrinks instead of splitting
    // as it would without best fit. "Cancel order" is also too wide, but a break at the space lets
    // both words fit at 20, so nothing shrinks. At a width of 10 the word is too wide even at size
    // 8: it stays whole and Fits is false.
    const struct {
        std::string text;
        float width;
        std::vector<std::string> lines;
        bool shrunk;
        bool fits;
    } cases[] = {
        {"BUTTON_CANCEL", W("BUTTON_CANC"), {"BUTTON_CANCEL"}, true, true},
        {"OK", W("OK"), {"OK"}, false, true},
        // Spaces still break, at the largest size that fits.
        {"Cancel order", W("Cancel ord"), {"Cancel", "order"}, false, true},
        {"BUTTON_CANCEL", 10, {"BUTTON_CANCEL"}, true, false},
    };
    for (const auto& c : cases) {
        TextLayout layout = Lay(c.text, {c.width, 100}, s);
        EXPECT_EQ(LineTexts(layout), c.lines) << c.text << " in " << c.width;
        EXPECT_EQ(layout.FontSize < kSize, c.shrunk) << c.text << " at " << layout.FontSize;
        EXPECT_EQ(layout.Fits, c.fits) << c.text << " in " << c.width;
    }
}

TEST_F(UiGraphicsTextTest, RichRunsShareABaselineAndKeepTheirStyles) {
    TextLayout layout = Lay("a<color=#FF000080>b</color><size=40><b>c</b></size>", {500, 500});
    ASSERT_EQ(layout.Lines.size(), 1u);
    const auto& line = layout.Lines[0];
    ASSERT_EQ(line.Runs.size(), 3u);
    const auto& a = line.Runs[0];
    const auto& b = line.Runs[1];
    const auto& c = line.Runs[2];
    EXPECT_EQ(a.Text, "a");
    // The tag's last two hex digits are the alpha: 80 is 128.
    EXPECT_EQ(b.Color, (Color32{255, 0, 0, 128}));
    EXPECT_EQ(c.Size, 40);
    EXPECT_EQ(c.Style, FontStyle::Bold);
    EXPECT_FLOAT_EQ(b.X, a.X + a.Width);
    // The ascent depends on size and style, so the expected value needs the bold face at 40.
    auto big = FontFace::Load("", 40, FontStyle::Bold);
    ASSERT_TRUE(big.Ok());
    // The tallest run sets the line's ascent, and each run's Y is that ascent minus its own. If
    // the ascents were 38 and 19, the large run would sit at 0 and the small one at 19, which puts
    // both on one baseline.
    EXPECT_FLOAT_EQ(line.Ascent, static_cast<float>((*big)->Ascent()));
    EXPECT_FLOAT_EQ(c.Y, 0);
    EXPECT_FLOAT_EQ(a.Y, static_cast<float>((*big)->Ascent() - face->Ascent()));
    // Character indices count the plain text.
    EXPECT_EQ(c.FirstChar, 2);
    EXPECT_EQ(line.CharCount, 3);
    // Rich text off: the tags are text.
    TextLayoutSettings s;
    s.RichText = false;
    EXPECT_EQ(Lay("<b>x</b>", {500, 500}, s).Lines[0].Text, "<b>x</b>");
    // Font::MeasureRichText agrees with the layout.
    glm::vec2 m = font->MeasureRichText("a<b>bc</b>\nd", kSize, FontStyle::Normal);
    // Two lines at the regular height. The width is only a lower bound because W measures "abc" in
    // regular letters while "bc" is bold.
    EXPECT_FLOAT_EQ(m.y, static_cast<float>(face->LineHeight() * 2));
    EXPECT_GE(m.x, W("abc"));
}

TEST_F(UiGraphicsTextTest, TextGraphicEmitsOneQuadPerStyledRun) {
    Text& t = MakeText({400, 100});
    t.SetColor({1, 1, 1, 0.5f});
    t.SetContent("Hi <color=red>there</color>");
    t.Rebuild();
    ASSERT_EQ(t.Runs().size(), 2u);
    EXPECT_EQ(t.Runs()[0]->Text, "Hi ");
    EXPECT_EQ(t.Runs()[1]->Text, "there");
    // The tags have already been resolved into the run's own colour, style and size, so its text
    // is plain and rich text is off.
    EXPECT_FALSE(t.Runs()[1]->RichText);
    EXPECT_EQ(t.Runs()[1]->FontSize, kSize);
    // Two runs differ in content and style, so each quad needs a draw of its own.
    EXPECT_TRUE(t.DrawsPerQuad());
    const auto& v = t.Mesh().Vertices();
    ASSERT_EQ(v.size(), 8u);
    // Quads sit at the runs, measured from the rect's top-left (pivot at the bottom-left).
    const float h = static_cast<float>(face->LineHeight());
    // Layout Y is turned over for the mesh: a run at the top of the 100-high rect has its upper
    // edge at 100 and its lower edge at 100 - h. Vertex 4 begins the second quad, which starts
    // after "Hi " with its trailing space included.
    EXPECT_FLOAT_EQ(v[0].Position.x, 0);
    EXPECT_FLOAT_EQ(v[1].Position.y, 100);
    EXPECT_FLOAT_EQ(v[0].Position.y, 100 - h);
    EXPECT_FLOAT_EQ(v[4].Position.x, W("Hi "));
    EXPECT_FLOAT_EQ(t.Runs()[1]->MeasuredSize.x, W("there"));
    // Colours: the graphic's, and the tag's with the graphic's alpha.
    EXPECT_EQ(v[0].Color, (Color32{255, 255, 255, 128}));
    // The tag replaces the graphic's colour but not its fade: red's full alpha times 0.5 gives
    // 128.
    EXPECT_EQ(v[4].Color, (Color32{255, 0, 0, 128}));
    // A copy of the quads (as an outline adds) maps back onto the runs.
    EXPECT_EQ(t.RunForQuad(3), t.Runs()[1]);
    // With two runs, quads 2 and 3 are the copies of quads 0 and 1, which is why quad 3 gives run
    // 1. Decorating a command for a quad attaches that quad's run to it.
    platform::render::DrawCmd cmd;
    t.DecorateQuadDraw(cmd, 0);
    EXPECT_EQ(cmd.Text, t.Runs()[0]);

    // One run: the whole graphic is one command.
    t.SetContent("plain");
    EXPECT_TRUE(t.Rebuild());
    EXPECT_FALSE(t.DrawsPerQuad());
    platform::render::DrawCmd one;
    t.DecorateDraw(one);
    ASSERT_TRUE(one.Text);
    EXPECT_EQ(one.Text->Text, "plain");

    // Nothing to draw: no size, no text, white space only.
    for (const char* content : {"", "   "}) {
        // The same graphic held a quad for "plain" just before, so a count of 0 also shows that a
        // rebuild clears the old mesh.
        t.SetContent(content);
        t.Rebuild();
        EXPECT_EQ(t.Mesh().CurrentVertCount(), 0) << '"' << content << '"';
    }
    // Visible text is set again so that the font size of 0 is the sole reason for the empty mesh.
    t.SetContent("x");
    t.SetFontSize(0);
    t.Rebuild();
    EXPECT_EQ(t.Mesh().CurrentVertCount(), 0);
}

TEST_F(UiGraphicsTextTest, PreferredSizeAndBestFitThroughTheGraphic) {
    Text& t = MakeText({W("one two"), 500});
    t.SetContent("one two three");
    // The preferred width is measured without wrapping and exceeds the rect. The preferred height
    // wraps at the rect's width, into "one two" and "three", hence two lines. Neither needs a
    // Rebuild first.
    EXPECT_FLOAT_EQ(t.PreferredWidth(), W("one two three"));
    EXPECT_FLOAT_EQ(t.PreferredHeight(), static_cast<float>(face->LineHeight() * 2));
    t.SetResizeTextForBestFit(true);
    t.SetResizeTextMinSize(10);
    t.SetResizeTextMaxSize(kSize);
    t.Rebuild();
    // Both lines fit easily into a height of 500 at the maximum size, so best fit settles on the
    // maximum.
    EXPECT_EQ(t.Layout().FontSize, kSize);
    EXPECT_EQ(t.Runs().front()->FontSize, kSize);
}

// Without any usable font file, layout falls back to fixed advances and still wraps.
TEST_F(UiGraphicsTextTest, LaysOutWithFixedAdvancesWhenNoFontLoads) {
    // Replaces the font list with an empty one. The cache has to be cleared afterwards, since
    // SetUp has already loaded a face that could otherwise be found again.
    platform::storage::Resources::AddVirtual("fonts.json", std::string_view(R"({"default": "X", "fonts": {}})"));
    FontFace::ClearCache();
    // The fallback advance is half the font size, 10 pixels here. "aaaa bbbb" would take 90 of the
    // 50 available and breaks at the space, and each word then takes 40. The line height equals
    // the font size. W is of no use here because its face is a real font.
    TextLayout layout = Lay("aaaa bbbb", {kSize * 2.5f, 100});
    EXPECT_EQ(LineTexts(layout), (std::vector<std::string>{"aaaa", "bbbb"}));
    EXPECT_FLOAT_EQ(layout.Lines[0].Width, kSize * 2.0f);
    EXPECT_FLOAT_EQ(layout.Lines[0].Height, kSize);
}

}  // namespace

namespace {

// Templates set the graphics' fields by name; enums go by their names.
TEST_F(UiGraphicsTextTest, GraphicFieldsBindByName) {
    using platform::Value;
    using platform::ValueArray;
    // An ASSERT inside a lambda leaves just the lambda, so a field that fails to bind is reported
    // and the test goes on with the next one.
    auto set = [](platform::scene::Component& c, const char* field, const Value& v) {
        const auto* entry = c.GetType().FindField(field);
        ASSERT_NE(entry, nullptr) << field;
        ASSERT_TRUE(entry->SetValue);
        platform::Status st = entry->SetValue(c, v);
        EXPECT_TRUE(st.Ok()) << field << ": " << (st.Ok() ? "" : st.Message());
    };
    Text& t = MakeText({100, 100});
    set(t, "Content", Value("TITLE_ERROR"));
    set(t, "FontSize", Value(36));
    set(t, "Alignment", Value("MiddleCenter"));
    set(t, "FontStyle", Value("Bold"));
    set(t, "HorizontalOverflow", Value("Overflow"));
    set(t, "VerticalOverflow", Value("Overflow"));
    set(t, "ResizeTextForBestFit", Value(true));
    set(t, "LineSpacing", Value(1.25));
    // Reading back through the typed getters shows that the named fields and the setters' state
    // are the same.
    EXPECT_EQ(t.Content(), "TITLE_ERROR");
    EXPECT_EQ(t.FontSize(), 36);
    EXPECT_EQ(t.Alignment(), TextAnchor::MiddleCenter);
    EXPECT_EQ(t.GetFontStyle(), FontStyle::Bold);
    EXPECT_EQ(t.HorizontalOverflow(), HorizontalWrapMode::Overflow);
    EXPECT_EQ(t.VerticalOverflow(), VerticalWrapMode::Overflow);
    EXPECT_TRUE(t.ResizeTextForBestFit());
    EXPECT_FLOAT_EQ(t.LineSpacing(), 1.25f);
    // An unknown enum name must come back as a failed status. The setter is called directly
    // because the helper expects success.
    EXPECT_FALSE(t.GetType().FindField("Alignment")->SetValue(t, Value("Sideways")).Ok());

    auto& obj = CreateObject("Img", true);
    auto& img = obj.AddComponent<platform::ui::Image>();
    set(img, "Type", Value("Filled"));
    set(img, "FillMethod", Value("Radial360"));
    set(img, "FillAmount", Value(0.5));
    set(img, "FillClockwise", Value(false));
    set(img, "Border", Value(ValueArray{Value(1), Value(2), Value(3), Value(4)}));
    EXPECT_EQ(img.Type(), platform::ui::ImageType::Filled);
    EXPECT_FLOAT_EQ(img.FillAmount(), 0.5f);
    EXPECT_FALSE(img.FillClockwise());
    // The array fills the vector in order, which for a border is left, bottom, right, top.
    EXPECT_EQ(img.Border(), glm::vec4(1, 2, 3, 4));
    auto& raw = obj.AddComponent<platform::ui::RawImage>();
    set(raw, "UvRect", Value(ValueArray{Value(0.5), Value(0), Value(0.5), Value(1)}));
    // The array gives x, y, width, height, and whole numbers are accepted next to fractions.
    EXPECT_EQ(raw.UvRect(), (platform::scene::Rect{0.5f, 0, 0.5f, 1}));
}

}  // namespace

namespace {

// Through the canvas draw: a text of two runs becomes two commands, each with its plain run
// and its own quad; an image draws its sprite's texture.
TEST_F(UiGraphicsTextTest, CanvasDrawsEachRunAsItsOwnCommand) {
    auto& root = CreateObject("Canvas", true);
    root.AddComponent<platform::ui::Canvas>();
    // The label is a child of the canvas object, which is how the canvas comes to draw it.
    auto& label = CreateObject("Label", true, &root.GetTransform());
    auto& rt = dynamic_cast<RectTransform&>(label.GetTransform());
    rt.SetSizeDelta({400, 100});
    auto& t = label.AddComponent<Text>();
    t.SetFontSize(kSize);
    t.SetContent("Hi <b>there</b>");
    // Runs a frame, in which the canvas rebuilds the text and fills the draw list. No Rebuild is
    // called by hand.
    Step();
    // Commands carry the name of their object, so filtering by "Label" picks out the text's draws.
    // The pointers refer to the last frame's list and must be used before another Step.
    std::vector<const platform::render::DrawCmd*> draws;
    for (const auto& cmd : LastDrawList().Overlays)
        if (cmd.Name == "Label") draws.push_back(&cmd);
    ASSERT_EQ(draws.size(), 2u);
    ASSERT_TRUE(draws[0]->Text && draws[1]->Text);
    EXPECT_EQ(draws[0]->Text->Text, "Hi ");
    EXPECT_EQ(draws[1]->Text->Text, "there");
    EXPECT_EQ(draws[1]->Text->Style, FontStyle::Bold);
    EXPECT_EQ(draws[0]->VertexCount, 4u);
    const auto v0 = LastDrawList().VerticesOf(*draws[0]);
    const auto v1 = LastDrawList().VerticesOf(*draws[1]);
    // Comparing the two left edges cancels out the label's place on the canvas. What remains is
    // the width of the first run, which is regular text and so can be measured with W.
    EXPECT_FLOAT_EQ(v1[0].Position.x - v0[0].Position.x, W("Hi "));
}

}  // namespace

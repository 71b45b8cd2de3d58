// The small text components: the wrapped story text and its recycled rows, the animated number
// label, the introduction's localised texts, the scroll area's text colour and the graphic
// rebuilt every frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "platform/core/Text.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/Resources.h"
#include "platform/templates/Instantiate.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/DynamicScrollTextItem.h"
#include "ui/DynamicVScrollText.h"
#include "ui/LabelAnimItem.h"
#include "ui/SetDirty.h"
#include "ui/TextColorUI.h"
#include "ui/TextSettingUI.h"
#include "ui/testing/LayoutChecks.h"

namespace {

using game::DynamicVScrollText;
using platform::ui::Text;
using Lines = std::vector<std::string>;

// ---- The wrap

struct WrapCase {
    const char* name;
    const char* text;
    int perLine;
    Lines lines;
};

TEST(TextWrap, LinesBreakAtWhiteSpaceAndLongWordsAreCutWhole) {
    const WrapCase cases[] = {
        {"two lines at ten", "aaa bbb ccc ddd", 10, {"aaa bbb", "ccc ddd"}},
        {"empty", "", 10, {}},
        {"white space alone", " \t\n  \r\n ", 10, {}},
        {"leading white space skipped", "   aaa", 10, {"aaa"}},
        {"a line exactly full", "abcde fgh", 5, {"abcde", "fgh"}},
        // A longer word is cut into runs of a line, none of it lost.
        {"word longer than a line", "abcdefghijklmn xyz", 5, {"abcde", "fghij", "klmn", "xyz"}},
        {"long word after a short one", "ab cdefghijk", 5, {"ab", "cdefg", "hijk"}},
        {"word of exactly two lines", "abcdefghij", 5, {"abcde", "fghij"}},
        {"a line never crosses a break", "one\ntwo  three\r\nfour", 20, {"one", "two  three", "four"}},
        {"counts characters, not bytes",
         "\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9",
         3,
         {"\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"}},
        {"cuts between characters, not bytes",
         "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86",
         2,
         {"\xE3\x81\x82\xE3\x81\x84", "\xE3\x81\x86"}},
        {"below one counts as one", "ab", 0, {"a", "b"}},
    };
    for (const WrapCase& c : cases)
        EXPECT_EQ(DynamicVScrollText::WrapLines(c.text, c.perLine), c.lines) << c.name;
}

// Over a text of words of every length, every line fits and the lines hold every character of
// the text in order.
TEST(TextWrap, NoCharacterIsLostAndNoLineIsTooLong) {
    std::string text;
    for (int i = 0; i < 400; ++i) {
        text.append(static_cast<std::size_t>(1 + (i * 7) % 23), static_cast<char>('a' + i % 26));
        text += (i % 11 == 0) ? "\n" : (i % 5 == 0 ? "  " : " ");
    }
    for (int perLine : {1, 4, 9, 17, 40}) {
        const Lines lines = DynamicVScrollText::WrapLines(text, perLine);
        std::string joined, expected;
        for (const std::string& line : lines) {
            EXPECT_FALSE(line.empty());
            EXPECT_LE(platform::Text::CodePoints(line).size(), static_cast<std::size_t>(perLine)) << line;
            for (char ch : line)
                if (ch != ' ') joined += ch;
        }
        for (char ch : text)
            if (ch != ' ' && ch != '\n') expected += ch;
        EXPECT_EQ(joined, expected) << "at " << perLine << " a line";
    }
}

// ---- The list view

constexpr const char* kListPath = "Prefabs/Testing/StoryText";
constexpr int kFontSize = 20;
constexpr float kRowHeight = 40;

class StoryTextList : public game::testing::GameTestEngine {
protected:
    // A view `width` wide and four rows tall, its rows copies of an inactive prototype.
    DynamicVScrollText& Make(float width) {
        const std::string json = R"({ "name": "StoryText", "rect": { "size": [)" + std::to_string(width) +
                                 R"(, 160] },
  "components": [ { "type": "RectMask" },
                  { "type": "DynamicVScrollText", "Content": { "ref": "Content" },
                    "RowPrototype": { "ref": "Row" }, "Inertia": false } ],
  "children": [
    { "name": "Content", "rect": { "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 0] } },
    { "name": "Row", "active": false, "rect": { "size": [0, )" +
                                 std::to_string(kRowHeight) + R"(] },
      "components": [ { "type": "DynamicScrollTextItem", "line": { "ref": "Line", "component": "Text" } } ],
      "children": [ { "name": "Line", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
                      "components": [ { "type": "Text", "FontSize": )" +
                                 std::to_string(kFontSize) + R"( } ] } ] } ]
})";
        platform::storage::Resources::AddVirtual(std::string(kListPath) + ".json", json);
        auto& canvas = CreateObject("Canvas", true);
        ui_test::MakeGameCanvas(canvas);
        auto made = platform::templates::Instantiate(kListPath, &canvas.GetTransform());
        EXPECT_TRUE(made) << (made ? "" : made.Message());
        if (!made) std::abort();
        (*made)->SetActive(true);
        auto* view = (*made)->GetComponent<DynamicVScrollText>();
        if (!view) std::abort();
        Step();
        return *view;
    }
    // The width at which `perLine` characters of the row's font fit a line (half a unit more,
    // so that the division by 1.5 cannot fall short by a rounding error).
    static float WidthFor(int perLine) {
        const int advance =
            platform::ui::Font::Get()->GetAdvance(U'T', kFontSize, platform::render::FontStyle::Normal);
        return 1.5f * (static_cast<float>(perLine * advance) + 0.5f);
    }
    static Lines Shown(DynamicVScrollText& view) {
        Lines shown;
        for (const auto& [index, row] : view.VisibleRows()) {
            auto* item = row ? row->GetComponent<game::DynamicScrollTextItem>() : nullptr;
            shown.push_back(item && item->line ? item->line->Content() : "<no row>");
        }
        return shown;
    }
};

TEST_F(StoryTextList, ATextBecomesOneRowALineAtTheViewsWidth) {
    DynamicVScrollText& view = Make(WidthFor(10));
    EXPECT_EQ(view.RowSize(), kRowHeight);
    EXPECT_EQ(view.CharactersPerLine(), 10);

    view.Load("aaa bbb ccc ddd");
    EXPECT_EQ(view.m_text, "aaa bbb ccc ddd");
    EXPECT_EQ(view.lines, (Lines{"aaa bbb", "ccc ddd"}));
    EXPECT_EQ(view.ItemCount(), 2);
    EXPECT_EQ(Shown(view), (Lines{"aaa bbb", "ccc ddd"}));

    view.Load(std::string());
    EXPECT_EQ(view.ItemCount(), 0);
    EXPECT_TRUE(view.VisibleRows().empty());
    EXPECT_TRUE(view.lines.empty());
}

// A long text keeps only the rows in view alive; lines given as they are show as they are.
TEST_F(StoryTextList, OnlyTheRowsInViewExist) {
    DynamicVScrollText& view = Make(WidthFor(11));
    std::string story;
    for (int i = 0; i < 300; ++i) story += "word" + std::to_string(i % 10) + " ";
    view.Load(story);
    EXPECT_EQ(view.ItemCount(), 150);  // two five-letter words a line
    EXPECT_EQ(Shown(view), (Lines{"word0 word1", "word2 word3", "word4 word5", "word6 word7"}));
    EXPECT_LE(view.CreatedRowCount(), 5);

    view.Load(Lines{"first line", "second"});
    EXPECT_EQ(view.lines, (Lines{"first line", "second"}));
    EXPECT_EQ(Shown(view), (Lines{"first line", "second"}));
}

// Too narrow for one character (as before its layout gives it a width), a view still shows
// every character, one a line, and measures again once it is wide enough.
TEST_F(StoryTextList, AViewTooNarrowForACharacterStillShowsEveryCharacter) {
    DynamicVScrollText& view = Make(1);
    EXPECT_EQ(view.CharactersPerLine(), 1);
    view.Load("ab c");
    EXPECT_EQ(view.lines, (Lines{"a", "b", "c"}));

    platform::scene::RectTransform* rect = view.GetTransform().AsRect();
    ASSERT_NE(rect, nullptr);
    rect->SetSizeDelta({WidthFor(10), rect->SizeDelta().y});
    view.Load("aaa bbb ccc ddd");
    EXPECT_EQ(view.lines, (Lines{"aaa bbb", "ccc ddd"}));
}

// ---- Labels and colours

class TextComponents : public game::testing::GameTestEngine {
protected:
    Text& AddText(const std::string& name, platform::scene::Transform& parent, bool active = true) {
        auto& go = CreateObject(name, true, &parent);
        go.SetActive(active);
        auto& text = go.AddComponent<Text>();
        text.SetContent("authored");
        text.SetColor(platform::render::Color::White());
        return text;
    }
    platform::scene::GameObject& Path(platform::scene::GameObject& root, const std::string& path) {
        platform::scene::Transform* at = &root.GetTransform();
        std::size_t start = 0;
        while (start <= path.size()) {
            const std::size_t slash = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, slash - start);
            platform::scene::Transform* next = at->Find(name);
            at = next ? next : &CreateObject(name, true, at).GetTransform();
            start = slash + 1;
        }
        return at->GetGameObject();
    }
};

TEST_F(TextComponents, TheNumberLabelShowsItsNumberInDecimalWithoutGrouping) {
    auto& go = CreateObject("Number", true);
    auto& text = go.AddComponent<Text>();
    auto& label = go.AddComponent<game::LabelAnimItem>();
    const struct {
        int value;
        const char* shown;
    } cases[] = {{1200, "1200"}, {0, "0"}, {-35, "-35"}, {2000000000, "2000000000"}};
    for (const auto& c : cases) {
        label.SetDisplayNum(c.value);  // at once, before any frame
        EXPECT_EQ(text.Content(), c.shown);
    }
    // An animation writes the field itself; the label follows on the next frame.
    label.m_display_num = 77;
    Step();
    EXPECT_EQ(text.Content(), "77");
    EXPECT_EQ(label.DisplayNum(), 77);
}

TEST_F(TextComponents, TheIntroductionTakesItsLocalisedTextsAndLeavesWhatIsMissing) {
    auto& data = CreateObject("Data");
    data.AddComponent<game::UserDataManager>().UserStatus().Lang = 1;
    auto& master = data.AddComponent<game::MasterDataManager>();
    platform::Value texts = platform::Value::Array();
    for (const game::TextSettingUI::Entry& entry : game::TextSettingUI::Entries) {
        platform::Value row = platform::Value::Array();
        row.Push(entry.key);
        row.Push(std::string("text of ") + entry.key);
        texts.Push(row);
    }
    platform::Value table = platform::Value::Map();
    table.Set("language_id", 1);
    table.Set("version", "1");
    table.Set("i18n", texts);
    ASSERT_TRUE(master.ResponseI18NList(table).Ok());

    auto& page = CreateObject("Introduction", true);
    page.SetActive(false);
    const std::string content = "SafeArea/Middle/Scroll View/Viewport/Content/";
    // Page 0: both texts, one deeper below the page and on an inactive object.
    Text& title0 = AddText("Text00", Path(page, content + "Image00").GetTransform());
    Text& detail0 = AddText("Text01", Path(page, content + "Image00/Panel").GetTransform(), false);
    // Page 1 has no detail text; page 2 is missing; page 3 names its texts otherwise.
    Text& title1 = AddText("Text00", Path(page, content + "Image01").GetTransform());
    Text& other3 = AddText("Title", Path(page, content + "Image03").GetTransform());
    Text& start = AddText("label", Path(page, "SafeArea/Lower/StartButton").GetTransform());
    // A text of that name outside the table's objects stays as it is.
    Text& stray = AddText("Text00", Path(page, "SafeArea/Upper").GetTransform());
    page.AddComponent<game::TextSettingUI>();
    page.SetActive(true);
    Step();

    EXPECT_EQ(title0.Content(), "text of GSD02_P01_TITLE");
    EXPECT_EQ(detail0.Content(), "text of GSD02_P01_DETAIL");
    EXPECT_EQ(title1.Content(), "text of GSD02_P02_TITLE");
    EXPECT_EQ(other3.Content(), "authored");
    EXPECT_EQ(start.Content(), "text of COMMON_START_BUTTON");
    EXPECT_EQ(stray.Content(), "authored");
}

TEST_F(TextComponents, OnlyTheActiveTextsOfTheScrollAreaTakeTheColour) {
    auto& page = CreateObject("Page", true);
    page.SetActive(false);
    auto& area = Path(page, "SafeArea/Middle/Scroll View");
    Text& own = area.AddComponent<Text>();
    own.SetColor(platform::render::Color::White());
    Text& shown = AddText("Shown", Path(page, "SafeArea/Middle/Scroll View/Viewport/Content").GetTransform());
    Text& hidden = AddText("Hidden", area.GetTransform(), false);
    auto& hiddenParent = CreateObject("HiddenParent", true, &area.GetTransform());
    hiddenParent.SetActive(false);
    Text& belowHidden = AddText("BelowHidden", hiddenParent.GetTransform());
    Text& outside = AddText("Outside", Path(page, "SafeArea/Lower").GetTransform());
    const platform::render::Color red{1, 0, 0, 1};
    page.AddComponent<game::TextColorUI>().m_TextColor = red;
    page.SetActive(true);
    Step();

    EXPECT_EQ(own.GetColor(), red);
    EXPECT_EQ(shown.GetColor(), red);
    EXPECT_EQ(hidden.GetColor(), platform::render::Color::White());
    EXPECT_EQ(belowHidden.GetColor(), platform::render::Color::White());
    EXPECT_EQ(outside.GetColor(), platform::render::Color::White());
}

// The graphic of SetDirty rebuilds every frame; one beside it without SetDirty only once.
TEST_F(TextComponents, SetDirtyRebuildsItsGraphicEveryFrame) {
    auto& canvas = CreateObject("Canvas", true);
    ui_test::MakeGameCanvas(canvas);
    auto& dirty = CreateObject("Dirty", true, &canvas.GetTransform());
    auto& refreshed = dirty.AddComponent<platform::ui::Image>();
    dirty.AddComponent<game::SetDirty>();
    auto& still = CreateObject("Still", true, &canvas.GetTransform()).AddComponent<platform::ui::Image>();
    Frames(2);  // the first layout settles
    const int refreshedBefore = refreshed.RebuildCount();
    const int stillBefore = still.RebuildCount();
    Frames(5);
    EXPECT_EQ(refreshed.RebuildCount(), refreshedBefore + 5);
    EXPECT_EQ(still.RebuildCount(), stillBefore);
}

}  // namespace

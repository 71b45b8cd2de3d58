// The paged picture row: a snap scroll of four pages with its two arrows and its dots, from a
// small template on the in-game canvas, driven by drags and taps: how far a drag must go to
// change the page, where the view comes to rest, and which arrows and dot show on each page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/testing/GameTestEngine.h"
#include "platform/drive/UiQuery.h"
#include "platform/storage/Resources.h"
#include "platform/templates/Instantiate.h"
#include "ui/FlickButtonUI.h"
#include "ui/PageUI.h"
#include "ui/ScrollRectSnap.h"
#include "ui/testing/LayoutChecks.h"

namespace {

using game::FlickButtonUI;
using game::PageUI;
using game::ScrollRectSnap;
using platform::drive::UiQuery;

// A 400 x 300 view over four pages of 400, the arrows beside it and four dots below.
constexpr const char* RowTemplate = R"({
  "name": "SnapRow",
  "rect": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "size": [1000, 700] },
  "children": [
    { "name": "Scroll View",
      "rect": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pos": [0, 100], "size": [400, 300] },
      "components": [ { "type": "Image", "Color": "#202020FF" },
                      { "type": "ScrollRectSnap", "Content": { "ref": "Content" }, "Vertical": false,
                        "hPageNum": 4 } ],
      "children": [ { "name": "Content",
                      "rect": { "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "size": [1600, 300] } } ] },
    { "name": "LeftButton",
      "rect": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pos": [-320, 100], "size": [120, 120] },
      "components": [ { "type": "Image" }, { "type": "Button" },
                      { "type": "FlickButtonUI", "m_Direction": "Left", "m_ScrollTarget": { "ref": "/Scroll View" } } ] },
    { "name": "RightButton",
      "rect": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pos": [320, 100], "size": [120, 120] },
      "components": [ { "type": "Image" }, { "type": "Button" },
                      { "type": "FlickButtonUI", "m_Direction": "Right", "m_ScrollTarget": { "ref": "/Scroll View" } } ] },
    { "name": "Dots",
      "rect": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pos": [0, -150], "size": [300, 60] },
      "components": [ { "type": "PageUI", "m_ScrollTarget": { "ref": "/Scroll View" } } ],
      "children": [
        { "name": "Toggle00", "children": [ { "name": "Checkmark" } ] },
        { "name": "Toggle01", "children": [ { "name": "Checkmark" } ] },
        { "name": "Toggle02", "children": [ { "name": "Checkmark" } ] },
        { "name": "Toggle03", "children": [ { "name": "Checkmark" } ] } ] } ]
})";

class SnapRow : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        platform::storage::Resources::AddVirtual("Prefabs/Testing/SnapRow.json", std::string(RowTemplate));
        auto& canvas = CreateObject("Canvas", true);
        ui_test::MakeGameCanvas(canvas);
        auto made = platform::templates::Instantiate("Prefabs/Testing/SnapRow", &canvas.GetTransform());
        EXPECT_TRUE(made) << (made ? "" : made.Message());
        if (!made) std::abort();
        (*made)->SetActive(true);
        Snap = UiQuery::Find("Scroll View")->GetComponent<ScrollRectSnap>();
        Dots = UiQuery::Find("Dots")->GetComponent<PageUI>();
        if (!Snap || !Dots) std::abort();
        Step();
    }
    // Frames until the view stands on its target (a new target counts from the next frame).
    void Settle() {
        Step();
        RunUntil([this] { return Snap->NormalizedPosition() == Snap->TargetPosition(); }, 300);
        Step();
    }
    glm::vec2 Centre() { return UiQuery::ScreenRect("Scroll View")->center(); }
    // A drag of that many pages to the left (toward the next page) over 20 frames.
    void DragPages(float pages) {
        Drag(Centre() + glm::vec2(200, 0), Centre() + glm::vec2(200 - 400 * pages, 0), 20);
        Settle();
    }

    ScrollRectSnap* Snap = nullptr;
    PageUI* Dots = nullptr;
};

TEST_F(SnapRow, ADragChangesThePageByOneOnceItCoversATenth) {
    struct DragCase {
        const char* name;
        int from;
        float pages;  // positive: toward the next page
        int index;
    };
    const DragCase cases[] = {
        {"5 % snaps back", 0, 0.05f, 0},        {"15 % moves on", 0, 0.15f, 1},
        {"250 % moves one page", 0, 2.5f, 1},   {"15 % back", 2, -0.15f, 1},
        {"5 % back snaps back", 2, -0.05f, 2},  {"past the last page", 3, 0.5f, 3},
        {"before the first page", 0, -0.5f, 0},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        Snap->ScrollTo(c.from);
        Settle();
        ASSERT_EQ(Snap->HIndex(), c.from);
        DragPages(c.pages);
        EXPECT_EQ(Snap->HIndex(), c.index);
        EXPECT_NEAR(Snap->HorizontalNormalizedPosition(), c.index / 3.0f, 1e-5f) << "at rest on the page";
        EXPECT_TRUE(Dots->IsOn(c.index));
    }
}

TEST_F(SnapRow, ScrollToMovesFromTheNextFrameAndRestsExactlyOnThePage) {
    EXPECT_EQ(Snap->HPageNum(), 4);
    Snap->ScrollTo(2);
    Step();
    EXPECT_FLOAT_EQ(Snap->HorizontalNormalizedPosition(), 0) << "the new target counts from the next frame";
    Step();
    const float first = Snap->HorizontalNormalizedPosition();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 2 / 3.0f);
    Settle();
    EXPECT_NEAR(Snap->HorizontalNormalizedPosition(), 2 / 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(Snap->TargetPosition().x, 2 / 3.0f);

    Snap->ResetContentX();
    EXPECT_FLOAT_EQ(Snap->HorizontalNormalizedPosition(), 0) << "the content back at x = 0";
}

TEST_F(SnapRow, ArrowsShowOnlyTowardAPageAndTheDotFollows) {
    struct PageCase {
        int page;
        bool left, right;
    };
    const PageCase pages[] = {{0, false, true}, {1, true, true}, {2, true, true}, {3, true, false}};
    EXPECT_FALSE(UiQuery::IsActive("LeftButton")) << "page 0 has nothing to its left";
    EXPECT_TRUE(UiQuery::IsActive("RightButton"));
    for (const PageCase& p : pages) {
        SCOPED_TRACE(p.page);
        if (p.page > 0) {
            ASSERT_TRUE(TapObject("RightButton"));
        }
        Settle();
        EXPECT_EQ(Snap->HIndex(), p.page);
        EXPECT_EQ(UiQuery::IsActive("LeftButton"), p.left);
        EXPECT_EQ(UiQuery::IsActive("RightButton"), p.right);
        for (int dot = 0; dot < 4; ++dot) EXPECT_EQ(Dots->IsOn(dot), dot == p.page) << "dot " << dot;
    }
    // The right arrow still asks for a next page; hidden, it cannot be tapped there.
    auto* right = UiQuery::Find("SnapRow/RightButton")->GetComponent<FlickButtonUI>();
    right->OnClick();
    EXPECT_EQ(Snap->HIndex(), 4);
    Snap->ScrollTo(3);
    for (int page : {2, 1, 0}) {
        ASSERT_TRUE(TapObject("LeftButton"));
        Settle();
        EXPECT_EQ(Snap->HIndex(), page);
    }
    EXPECT_FALSE(UiQuery::IsActive("LeftButton"));
    UiQuery::Find("SnapRow/LeftButton")->GetComponent<FlickButtonUI>()->OnClick();
    EXPECT_EQ(Snap->HIndex(), 0) << "no page before the first";

    // Fewer pages: the owner tells the arrows after the change.
    Snap->ChangePageNum(2, 0);
    Snap->ScrollTo(1);
    Settle();
    right->changePage();
    EXPECT_FALSE(UiQuery::IsActive("RightButton")) << "page 1 is the last of two";
    EXPECT_NEAR(Snap->HorizontalNormalizedPosition(), 1.0f, 1e-5f);
}

TEST_F(SnapRow, APageWithoutItsDotLeavesTheDotsAsTheyAre) {
    Snap->ScrollTo(12);  // "Toggle012" is not there
    Dots->changePage();
    EXPECT_TRUE(Dots->IsOn(0));
    for (int dot = 1; dot < 4; ++dot) EXPECT_FALSE(Dots->IsOn(dot));
}

}  // namespace

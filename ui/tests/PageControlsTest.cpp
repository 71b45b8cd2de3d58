// The page button and the controls' lookup of their scroll, on a small template of a four-page
// snap scroll on the in-game canvas: the start button stays unusable with a dimmed label until
// the last page, then stays usable when the user pages back; a button that first shows on the
// last page is usable at once; an arrow whose scroll arrives late finds it on the next page change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/testing/GameTestEngine.h"
#include "platform/drive/UiQuery.h"
#include "platform/storage/Resources.h"
#include "platform/templates/Instantiate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/FlickButtonUI.h"
#include "ui/PageButtonUI.h"
#include "ui/ScrollRectSnap.h"
#include "ui/testing/LayoutChecks.h"

namespace {

using game::FlickButtonUI;
using game::PageButtonUI;
using game::ScrollRectSnap;
using platform::drive::UiQuery;

// A 400 x 300 view over four pages, a start button below it, the same button hidden until
// shown ("LateStart"), and a right arrow serving a rect that has no scroll yet ("Bare").
constexpr const char* ControlsTemplate = R"({
  "name": "Controls",
  "rect": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "size": [1000, 700] },
  "children": [
    { "name": "Scroll View",
      "rect": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pos": [0, 100], "size": [400, 300] },
      "components": [ { "type": "Image", "Color": "#202020FF" },
                      { "type": "ScrollRectSnap", "Content": { "ref": "Content" }, "Vertical": false,
                        "hPageNum": 4 } ],
      "children": [ { "name": "Content",
                      "rect": { "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "size": [1600, 300] } } ] },
    { "name": "StartButton",
      "rect": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pos": [0, -150], "size": [300, 80] },
      "components": [ { "type": "Image" }, { "type": "Button" },
                      { "type": "PageButtonUI", "m_ScrollTarget": { "ref": "/Scroll View" } } ],
      "children": [ { "name": "Frame", "children": [
                      { "name": "Label", "components": [ { "type": "Text", "Content": "Start", "Color": "#FFEEDDFF" } ] } ] } ] },
    { "name": "LateStart", "active": false,
      "rect": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pos": [0, -250], "size": [300, 80] },
      "components": [ { "type": "Image" }, { "type": "Button" },
                      { "type": "PageButtonUI", "m_ScrollTarget": { "ref": "/Scroll View" } } ] },
    { "name": "Bare",
      "rect": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pos": [0, 300], "size": [400, 60] },
      "children": [ { "name": "Content",
                      "rect": { "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "size": [800, 60] } } ] },
    { "name": "BareArrow",
      "rect": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pos": [300, 300], "size": [60, 60] },
      "components": [ { "type": "Image" }, { "type": "Button" },
                      { "type": "FlickButtonUI", "m_Direction": "Right", "m_ScrollTarget": { "ref": "/Bare" } } ] } ]
})";

class PageControls : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        platform::storage::Resources::AddVirtual("Prefabs/Testing/PageControls.json",
                                                 std::string(ControlsTemplate));
        auto& canvas = CreateObject("Canvas", true);
        ui_test::MakeGameCanvas(canvas);
        auto made = platform::templates::Instantiate("Prefabs/Testing/PageControls", &canvas.GetTransform());
        EXPECT_TRUE(made) << (made ? "" : made.Message());
        if (!made) std::abort();
        (*made)->SetActive(true);
        Snap = UiQuery::Find("Scroll View")->GetComponent<ScrollRectSnap>();
        Start = UiQuery::Find("StartButton")->GetComponent<PageButtonUI>();
        if (!Snap || !Start) std::abort();
        Step();
    }
    void GoTo(int page) {
        Snap->ScrollTo(page);
        Step();
        RunUntil([this] { return Snap->NormalizedPosition() == Snap->TargetPosition(); }, 300);
        Step();
        ASSERT_EQ(Snap->HIndex(), page);
    }
    static float LabelAlpha(const PageButtonUI& control) { return control.Label()->GetColor().a; }

    ScrollRectSnap* Snap = nullptr;
    PageButtonUI* Start = nullptr;
};

TEST_F(PageControls, ThePageButtonIsUsableFromTheLastPageOnAndStaysSo) {
    platform::ui::Button& button = *Start->Button();
    ASSERT_NE(Start->Label(), nullptr) << "the first text below the button, however deep";
    EXPECT_EQ(Start->Label()->GetGameObject().Name(), "Label");
    const float dimmed = button.DisabledColor().a;
    ASSERT_NE(dimmed, button.NormalColor().a);
    int clicks = 0;
    button.OnClick.Add([&] { ++clicks; });
    ASSERT_TRUE(TapObject("StartButton"));
    EXPECT_EQ(clicks, 0) << "not usable on page 0";
    struct PageCase {
        int page;
        bool usable;
    };
    // Back from the last page it stays usable, also on page 0.
    const PageCase pages[] = {{0, false}, {1, false}, {2, false}, {3, true}, {2, true}, {0, true}};
    for (const PageCase& p : pages) {
        SCOPED_TRACE(p.page);
        if (p.page != Snap->HIndex()) GoTo(p.page);
        EXPECT_EQ(button.Interactable(), p.usable);
        EXPECT_FLOAT_EQ(LabelAlpha(*Start), p.usable ? button.NormalColor().a : dimmed);
        EXPECT_FLOAT_EQ(Start->Label()->GetColor().g, 0xEE / 255.0f) << "only the alpha changes";
    }
    ASSERT_TRUE(TapObject("StartButton"));
    EXPECT_EQ(clicks, 1) << "usable on page 0 once the last page was seen";
}

TEST_F(PageControls, AButtonShownFirstOnTheLastPageIsUsableAtOnce) {
    GoTo(3);
    platform::scene::Transform* lateButton = UiQuery::Find("Controls")->GetTransform().Find("LateStart");
    ASSERT_NE(lateButton, nullptr);
    lateButton->GetGameObject().SetActive(true);
    Step();
    auto* late = lateButton->GetGameObject().GetComponent<PageButtonUI>();
    EXPECT_TRUE(late->Button()->Interactable()) << "no movement of the view is left to tell it";
    EXPECT_EQ(late->Label(), nullptr);

    // Paging back and forth leaves the early button alone.
    auto* early = UiQuery::Find("StartButton")->GetComponent<PageButtonUI>();
    GoTo(0);
    EXPECT_TRUE(early->Button()->Interactable());
}

TEST_F(PageControls, AnArrowFindsAScrollThatCameLate) {
    auto* arrow = UiQuery::Find("BareArrow")->GetComponent<FlickButtonUI>();
    arrow->OnClick();  // no scroll: nothing to ask
    EXPECT_EQ(arrow->Scroll(), nullptr);

    auto& bare = *UiQuery::Find("Bare");
    auto& late = bare.AddComponent<ScrollRectSnap>();
    late.SetContent(bare.GetTransform().Find("Content")->AsRect());
    late.ChangePageNum(2, 0);
    Step();
    arrow->changePage();
    ASSERT_EQ(arrow->Scroll(), &late);
    EXPECT_TRUE(UiQuery::IsActive("BareArrow")) << "page 0 of 2 has a page to its right";
    arrow->OnClick();
    EXPECT_EQ(late.HIndex(), 1);
    Frames(3);
    EXPECT_FALSE(UiQuery::IsActive("BareArrow")) << "it follows the late scroll's movement";
}

}  // namespace

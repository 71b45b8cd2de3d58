// The tab components: a tab row from a UI template whose taps show one panel and set "active"
// on that tab's animator alone, and which comes back on the tab last chosen after the row was
// disabled; the highlight that snaps onto the first selected tab, slides linearly to a newly
// selected one in 0.1 s, starts a fresh slide from where it is when the choice changes mid-way,
// and stays put with no tab selected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "platform/anim/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/Resources.h"
#include "platform/templates/Instantiate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Toggle.h"
#include "ui/TabManager.h"
#include "ui/TabMove.h"

namespace {

using platform::scene::GameObject;

// A single state with no transitions is enough, since the tests read the bool back from the
// animator and never look at a motion.
constexpr const char* kController = R"({
  "parameters": [ { "name": "active", "type": "bool" } ],
  "layers": [ { "name": "Base Layer", "defaultState": "idle", "states": [ { "name": "idle" } ] } ]
})";

// Builds the row as template text. The manager's "tabs" and "contents" lists refer to the children
// by name, and TabStates and TapObject look the same names up again, so Tab0 to Tab2 and Panel0 to
// Panel2 must stay in step in all these places.
std::string TabRowTemplate() {
    std::string tabs, panels, children;
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        // Gives -300, 0 and 300: tabs 200 wide and 300 apart leave gaps of 100, so a tap in the
        // middle of one cannot land on its neighbour.
        const std::string x = std::to_string(-300 + 300 * i);
        // The two reference lists put their separator before each entry but the first; the
        // children end each entry with a comma instead, and the last one is cut off after the
        // loop.
        if (i) {
            tabs += ", ";
            panels += ", ";
        }
        tabs += R"({ "ref": "Tab)" + n + R"(", "component": "Button" })";
        panels += R"({ "ref": "Panel)" + n + R"(" })";
        children += R"(
    { "name": "Tab)" +
                    n + R"(", "rect": { "pos": [)" + x + R"(, 300], "size": [200, 100] },
      "components": [ { "type": "Image" }, { "type": "Button" },
                      { "type": "Animator", "Controller": { "asset": "Anim/TestTab" } } ] },
    { "name": "Panel)" +
                    n + R"(", "rect": { "pos": [0, -200], "size": [800, 400] } },)";
    }
    // JSON allows no comma before the closing bracket. The loop has always run three times here,
    // so the string is not empty and its last character is that comma.
    children.pop_back();  // the last comma
    return R"({ "name": "TabRow", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
  "components": [ { "type": "TabManager", "tabs": [ )" +
           tabs + R"( ], "contents": [ )" + panels + R"( ] } ],
  "children": [)" +
           children + R"( ] })";
}

// Gives the tab tests a canvas with a raycaster, under which each test builds its own tabs.
// TabMoveTest extends it and reuses this set-up.
class TabsTest : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        auto& root = CreateObject("Canvas", true);
        root.AddComponent<platform::ui::Canvas>();
        root.AddComponent<platform::ui::GraphicRaycaster>();
        canvas = &root;
    }
    GameObject* canvas = nullptr;
};

// "panel shown / animator active" of each tab, e.g. "0/0 0/0 1/1".
std::string TabStates(GameObject& row) {
    std::string out;
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        auto* panel = row.GetTransform().Find("Panel" + n);
        auto* tab = row.GetTransform().Find("Tab" + n);
        // A missing tab or animator reads as "0" instead of crashing, so where a "1" is expected
        // the lost object shows up as a plain mismatch in the compared string.
        auto* animator = tab ? tab->GetGameObject().GetComponent<platform::anim::Animator>() : nullptr;
        if (i) out += " ";
        // ActiveSelf is the panel's own flag, not that of its parents. The && binds tighter than
        // the ?:, so a missing panel also gives "0".
        out += panel && panel->GetGameObject().ActiveSelf() ? "1" : "0";
        out += "/";
        out += animator && animator->GetBool("active") ? "1" : "0";
    }
    return out;
}

TEST_F(TabsTest, ATabTapShowsItsPanelAloneAndADisabledRowComesBackOnIt) {
    // Both resources are registered before Instantiate, because the template names its controller
    // by path. The paths used for loading leave off the ".json" and ".controller.json" endings
    // given here.
    platform::storage::Resources::AddVirtual("Anim/TestTab.controller.json", kController);
    platform::storage::Resources::AddVirtual("Prefabs/Test/TabRow.json", TabRowTemplate());
    auto made = platform::templates::Instantiate("Prefabs/Test/TabRow", &canvas->GetTransform());
    // Ends the test on a failed load, before the result is dereferenced below.
    ASSERT_TRUE(made) << made.Message();
    GameObject& row = **made;
    auto* tabs = row.GetComponent<game::TabManager>();
    ASSERT_NE(tabs, nullptr);
    Step();
    EXPECT_EQ(TabStates(row), "1/1 0/0 0/0") << "the first tab at start";

    ASSERT_TRUE(TapObject("Tab2"));
    EXPECT_EQ(tabs->CurrentTab(), 2);
    EXPECT_EQ(TabStates(row), "0/0 0/0 1/1") << "only the third panel and the third tab";

    // Something else shows the first panel while the row is off; enabling it again restores
    // the tab last chosen.
    row.SetActive(false);
    // The panels now disagree with the chosen tab: Panel0 is on although tab 2 was chosen last. A
    // row that merely kept its objects as they were would read "1" for the first panel and fail
    // the check below.
    row.GetTransform().Find("Panel0")->GetGameObject().SetActive(true);
    row.SetActive(true);
    Step();
    EXPECT_EQ(TabStates(row), "0/0 0/0 1/1");

    // A tap after the row was off and on again proves that the buttons still work and that the
    // restored tab does not stick.
    ASSERT_TRUE(TapObject("Tab1"));
    EXPECT_EQ(TabStates(row), "0/0 1/1 0/0");
}

// Three tabs share two panels, so index 2 is a valid tab but lies past the end of the contents.
// The switch must still hide the other panels, and later switches must work as usual.
TEST_F(TabsTest, ATabWithoutAPanelIsLoggedAndTheOthersStillSwitch) {
    auto& manager = CreateObject("Tabs", true, &canvas->GetTransform()).AddComponent<game::TabManager>();
    std::vector<GameObject*> panels;
    for (int i = 0; i < 3; ++i) {
        auto& tab = CreateObject("Tab" + std::to_string(i), true, &canvas->GetTransform());
        // These tabs carry a Button but no Animator, so switching also has to cope with a tab that
        // has no animator to set.
        manager.tabs.emplace_back(&tab.AddComponent<platform::ui::Button>());
    }
    for (int i = 0; i < 2; ++i) {
        panels.push_back(&CreateObject("Panel" + std::to_string(i), true, &canvas->GetTransform()));
        manager.contents.emplace_back(panels.back());
    }
    Step();
    // Called directly rather than by a tap, so the test depends on neither layout nor raycasting.
    manager.SwitchTab(2);
    EXPECT_FALSE(panels[0]->ActiveSelf());
    EXPECT_FALSE(panels[1]->ActiveSelf());
    manager.SwitchTab(1);
    EXPECT_TRUE(panels[1]->ActiveSelf());
    EXPECT_TRUE(Log().Contains("tab 2 has no panel"));
}

// Sets up three toggles, a marker for each at x -300, 0 and 300, and a highlight that TabMove
// moves between the markers. Toggle i belongs to marker i, so both lists are filled in the same
// pass.
class TabMoveTest : public TabsTest {
protected:
    void SetUp() override {
        TabsTest::SetUp();
        auto& go = CreateObject("TabMove", true, &canvas->GetTransform());
        move = &go.AddComponent<game::TabMove>();
        for (int i = 0; i < 3; ++i) {
            auto& toggle = CreateObject("Toggle" + std::to_string(i), true, &canvas->GetTransform());
            toggles.push_back(&toggle.AddComponent<platform::ui::Toggle>());
            // Each toggle is switched off explicitly, so that every test starts with no tab
            // selected whatever a new Toggle's default is.
            toggles.back()->SetIsOnWithoutNotify(false);
            move->m_toggles.emplace_back(toggles.back());
            auto& marker = CreateObject("Marker" + std::to_string(i), true, &canvas->GetTransform());
            marker.GetTransform().AsRect()->SetAnchoredPosition({-300.0f + 300.0f * i, 400});
            move->m_tabPositions.emplace_back(&marker.GetTransform());
        }
        auto& mark = CreateObject("Highlight", true, &canvas->GetTransform());
        // Starts away from all three markers, so that a snap onto any of them is a visible change
        // of position.
        mark.GetTransform().AsRect()->SetAnchoredPosition({500, 0});
        move->m_moveTab = platform::Ref<platform::scene::Transform>(&mark.GetTransform());
        highlight = &mark.GetTransform();
    }
    // Turns on the toggle at the index and the others off. An index outside 0 to 2, such as -1,
    // matches none and leaves no tab selected. No listener is notified, so the tests run a frame
    // afterwards before they look at the highlight.
    void Select(int index) {
        for (int i = 0; i < 3; ++i) toggles[i]->SetIsOnWithoutNotify(i == index);
    }
    // Read from the marker's transform at the time of the call, in the same space as the
    // highlight's Position(), so the two can be compared exactly.
    glm::vec3 Marker(int i) const { return move->m_tabPositions[i]->Position(); }

    game::TabMove* move = nullptr;
    std::vector<platform::ui::Toggle*> toggles;
    platform::scene::Transform* highlight = nullptr;
};

TEST_F(TabMoveTest, TheHighlightSnapsOntoTheFirstSelectedTab) {
    Step();  // laid out
    const glm::vec3 start = highlight->Position();
    Frames(3);
    EXPECT_EQ(highlight->Position(), start) << "no tab selected: it stays where it is";
    EXPECT_EQ(move->CurrentTabPosition(), nullptr);

    Select(1);
    Step();
    EXPECT_EQ(highlight->Position(), Marker(1)) << "the first selection is a snap";
    EXPECT_FALSE(move->Sliding());

    Select(-1);
    // Ten frames last longer than the six of a 0.1 s slide, so a move wrongly started here would
    // have shown.
    Frames(10);
    EXPECT_EQ(highlight->Position(), Marker(1)) << "with no tab on, it stays";
}

TEST_F(TabMoveTest, ANewTabIsReachedByALinearSlideAndAChangeMidWayStartsAFreshOne) {
    // The first selection snaps, which puts the highlight exactly on marker 0 as a known start for
    // the slide.
    Select(0);
    Step();
    ASSERT_EQ(highlight->Position(), Marker(0));

    Select(1);
    Step();  // the slide begins
    EXPECT_TRUE(move->Sliding());
    // Counted from the frame that began the slide: 3 of its 6 frames, so half the way. Between the
    // markers set at -300 and 0 that is -150.
    Frames(3);  // 0.05 s
    const glm::vec3 halfway = Marker(0) + (Marker(1) - Marker(0)) * 0.5f;
    EXPECT_NEAR(highlight->Position().x, halfway.x, 0.5f);

    Select(2);
    Step();  // dropped, and a new slide from here
    EXPECT_NEAR(highlight->Position().x, halfway.x, 0.5f) << "no jump when the choice changes";
    Frames(3);
    // The new slide runs from -150 to 300, so its middle is 75. Had the old start or the old
    // elapsed time been kept, the value would differ.
    EXPECT_NEAR(highlight->Position().x, (halfway.x + Marker(2).x) * 0.5f, 0.5f) << "half of the new 0.1 s";
    // With the three before, seven frames: one more than the 0.1 s needs, so rounding in the frame
    // times cannot leave the slide unfinished. The end position must then match exactly, without a
    // tolerance.
    Frames(4);
    EXPECT_EQ(highlight->Position(), Marker(2)) << "there after 0.1 s";
    EXPECT_FALSE(move->Sliding());
    EXPECT_EQ(move->CurrentTabPosition(), move->m_tabPositions[2].Get());
}

// Going back to the tab the slide left from: the highlight, halfway, slides back rather than
// staying between the two tabs.
TEST_F(TabMoveTest, ReturningToTheStartingTabMidWaySlidesTheHighlightBack) {
    Select(0);
    Step();
    ASSERT_EQ(highlight->Position(), Marker(0));
    Select(1);
    Step();
    Frames(3);
    const glm::vec3 halfway = Marker(0) + (Marker(1) - Marker(0)) * 0.5f;
    ASSERT_NEAR(highlight->Position().x, halfway.x, 0.5f);

    // The target is again the tab the highlight last rested on, yet the highlight is at -150 and
    // not there, so a slide has to start all the same.
    Select(0);
    Step();
    EXPECT_TRUE(move->Sliding());
    Frames(3);
    // Halfway from -150 back to -300, which is -225.
    EXPECT_NEAR(highlight->Position().x, (halfway.x + Marker(0).x) * 0.5f, 0.5f);
    Frames(4);
    EXPECT_EQ(highlight->Position(), Marker(0));
    EXPECT_FALSE(move->Sliding());
    EXPECT_EQ(move->CurrentTabPosition(), move->m_tabPositions[0].Get());
}

}  // namespace

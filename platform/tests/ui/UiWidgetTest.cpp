// Widgets: toggle groups, input fields, scroll views (clamping, elastic return, inertia),
// the recycling list, masks, sliders and mesh rebuilds.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/drive/UiQuery.h"
#include "platform/log/Log.h"
#include "platform/loop/Input.h"
#include "platform/scene/World.h"
#include "platform/tests/ui/UiTestSupport.h"
#include "platform/ui/IMeshModifier.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

using platform::drive::UiQuery;
using platform::loop::InputEvent;
using platform::ui::ContentType;
using platform::ui::InputField;
using platform::ui::MovementType;
using platform::ui::RecyclingListView;
using platform::ui::ScrollRect;
using platform::ui::Toggle;
using platform::ui::ToggleGroup;
using uitest::Box;
using uitest::GameObject;
using uitest::UiTest;

namespace {

// Adds a vertical scroll view to the shared UI helpers. The tests drive it with touches, the wheel
// or a scrollbar and read the anchored y of the content to see how far it has moved.
class UiWidgets : public UiTest {
protected:
    // A scroll view: `view` sized viewport at the centre, content `content` tall hanging from
    // the view's top edge.
    ScrollRect& MakeScroll(GameObject& canvas, glm::vec2 view, glm::vec2 content, GameObject** contentOut = nullptr) {
        // The view is a box because a press needs a graphic to hit; the content made below has
        // none.
        auto& sv = MakeBox("Scroll", canvas, {0, 0}, view);
        auto& c = GameObject::Create("Content", true, &sv.GetTransform());
        auto& rt = Rect(c);
        // Anchors and pivot all sit on the top edge, so y is 0 when the content's top meets the
        // view's top and grows as the view scrolls down. The bottom is reached at content height
        // minus view height, 1000 - 400 = 600.
        rt.SetAnchorMin({0.5f, 1});
        rt.SetAnchorMax({0.5f, 1});
        rt.SetPivot({0.5f, 1});
        rt.SetSizeDelta(content);
        auto& scroll = sv.AddComponent<ScrollRect>();
        scroll.SetContent(&rt);
        // With horizontal movement off, the tests need to look at y alone.
        scroll.SetHorizontal(false);
        if (contentOut) *contentOut = &c;
        return scroll;
    }
};

TEST_F(UiWidgets, ToggleGroupKeepsOneOn) {
    auto& canvas = MakeCanvas();
    auto& group = canvas.AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Tab" + std::to_string(i);
        auto& go = MakeBox(name, canvas, {-300.0f + 300.0f * i, 0}, {200, 100});
        auto& check = MakeBox(name + "Check", go, {0, 0}, {50, 50});
        // The check lies over the middle of the tab, where the tap lands, so it must let the tap
        // through to the tab.
        check.GetComponent<Box>()->SetRaycastTarget(false);
        auto& t = go.AddComponent<Toggle>();
        t.SetCheckGraphic(check.GetComponent<Box>());
        t.SetGroup(&group);
        // The name is captured by value because it ends with each pass of the loop, while the
        // shared list is captured by reference.
        t.OnValueChanged.Add([&changes, name](bool on) { changes.push_back(name + (on ? "+" : "-")); });
        toggles.push_back(&t);
    }
    Step();  // the group starts with its first toggle on
    EXPECT_TRUE(toggles[0]->IsOn());
    // Drops whatever was reported while the group settled, so the next check sees only the changes
    // made by the tap.
    changes.clear();

    ASSERT_TRUE(TapObject("Tab1"));
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_TRUE(toggles[1]->IsOn());
    // The order matters: the toggle that goes off reports before the one that comes on, and the
    // untouched Tab2 reports nothing.
    EXPECT_EQ(changes, (std::vector<std::string>{"Tab0-", "Tab1+"}));
    const auto* onCheck = toggles[1]->CheckGraphic();
    const auto* offCheck = toggles[0]->CheckGraphic();
    ASSERT_NE(onCheck, nullptr);
    ASSERT_NE(offCheck, nullptr);
    // The check graphic is shown and hidden through its enabled flag, which has to agree with the
    // toggle's state.
    EXPECT_TRUE(onCheck->Enabled());
    EXPECT_FALSE(offCheck->Enabled());

    // The only one on stays on.
    ASSERT_TRUE(TapObject("Tab1"));
    // As long as the group may not be switched off, tapping its active toggle changes nothing.
    EXPECT_TRUE(toggles[1]->IsOn());
    EXPECT_EQ(group.ActiveToggles().size(), 1u);

    group.SetAllowSwitchOff(true);
    ASSERT_TRUE(TapObject("Tab1"));
    // The same tap now leaves the group with no toggle on, which is also the state the next part
    // starts from.
    EXPECT_FALSE(group.AnyTogglesOn());

    // A toggle that leaves the group is no longer switched by it.
    toggles[2]->SetGroup(nullptr);
    toggles[2]->SetIsOn(true);
    ASSERT_TRUE(TapObject("Tab0"));
    // Tab0 came on inside the group; had Tab2 still been a member, it would have been switched
    // off.
    EXPECT_TRUE(toggles[2]->IsOn());
    EXPECT_EQ(group.Toggles().size(), 2u);
}

TEST_F(UiWidgets, InputFieldAppliesLimitAndContentType) {
    struct Case {
        // Zero means no limit, as the second case shows.
        int limit;
        ContentType type;
        const char* typed;
        const char* expected;
    };
    // A minus is kept only as the first character, so "-12a3-4" loses the letter and the second
    // minus, and "4-2" becomes "42". The limit counts characters, not UTF-8 bytes: the fifth case
    // keeps 9 of 15 bytes. In the last case the second character would need units 3 and 4 of a
    // limit of 3, so it is dropped whole.
    const Case cases[] = {
        {5, ContentType::Standard, "abcdefg", "abcde"},
        {0, ContentType::Standard, "any length at all", "any length at all"},
        {0, ContentType::IntegerNumber, "-12a3-4", "-1234"},
        {0, ContentType::IntegerNumber, "4-2", "42"},
        {3, ContentType::Standard, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xA7\xE3\x81\x99", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
        // A character outside the basic plane counts two units and is never split.
        {3, ContentType::Standard, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    auto& canvas = MakeCanvas();
    auto& go = MakeBox("Name", canvas, {0, 0}, {400, 80});
    auto* label = MakeBox("Label", go, {0, 0}, {400, 80}).GetComponent<Box>();
    auto* placeholder = MakeBox("Hint", go, {0, 0}, {400, 80}).GetComponent<Box>();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(placeholder, nullptr);
    // Label and hint cover the whole field, so either would lie in the way of the tap that focuses
    // it.
    label->SetRaycastTarget(false);
    placeholder->SetRaycastTarget(false);
    auto& field = go.AddComponent<InputField>();
    field.SetTextComponent(label);
    field.SetPlaceholder(placeholder);
    std::vector<std::string> ended;
    field.OnEndEdit.Add([&](const std::string& t) { ended.push_back(t); });
    Step();
    for (const Case& c : cases) {
        // One field serves all cases. It is emptied first, so the new limit and type start without
        // old text and the placeholder shows again.
        field.SetText("");
        field.SetCharacterLimit(c.limit);
        field.SetContentType(c.type);
        EXPECT_TRUE(placeholder->Enabled());
        // Forgets earlier edits, so that the check below can demand exactly one end of edit for
        // this case.
        ended.clear();
        // One call covers a whole edit: afterwards the text is in, the end has been reported once
        // and the field has lost focus.
        ASSERT_TRUE(TypeText("Name", c.typed));
        EXPECT_EQ(field.Text(), c.expected) << c.typed;
        EXPECT_EQ(label->text, c.expected);
        // The query is given the field's own name, not the label's, and still has to find the
        // typed text.
        EXPECT_EQ(UiQuery::TextOf("Name"), std::optional<std::string>(c.expected));
        EXPECT_FALSE(placeholder->Enabled());
        EXPECT_EQ(ended, std::vector<std::string>{c.expected});
        EXPECT_FALSE(field.IsFocused());
    }
}

TEST_F(UiWidgets, InputFieldEditsWhileFocusedAndEndsOnTapElsewhere) {
    auto& canvas = MakeCanvas();
    auto& go = MakeBox("Field", canvas, {0, 300}, {400, 80});
    auto& field = go.AddComponent<InputField>();
    // 600 units from the field and only 80 high, so a tap on one cannot touch the other.
    MakeBox("Elsewhere", canvas, {0, -300}, {400, 80});
    std::vector<std::string> values, ended;
    field.OnValueChanged.Add([&](const std::string& t) { values.push_back(t); });
    field.OnEndEdit.Add([&](const std::string& t) { ended.push_back(t); });
    Step();
    // Typing before the field has focus goes nowhere.
    Touches({{InputEvent::Typed("x")}});
    // The empty text shows that key events reach a field through focus and not merely because it
    // exists.
    EXPECT_EQ(field.Text(), "");
    ASSERT_TRUE(TapObject("Field"));
    EXPECT_TRUE(field.IsFocused());
    Touches({{InputEvent::Typed("ab")}, {InputEvent::Typed("c")},
             {InputEvent::KeyPress(platform::loop::Key::Backspace)}, {InputEvent::KeyRelease(platform::loop::Key::Backspace)}});
    EXPECT_EQ(field.Text(), "ab");
    // One report for each event, not for each character: "ab" arrives as a single event and gives
    // a single entry. Backspace then removes one character and reports the shortened text.
    EXPECT_EQ(values, (std::vector<std::string>{"ab", "abc", "ab"}));
    // Changes alone do not end an edit; it takes the loss of focus that follows.
    EXPECT_TRUE(ended.empty());
    ASSERT_TRUE(TapObject("Elsewhere"));
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"ab"});
}

// One scroll view runs through all cases, each starting from the top of the content. The position
// is checked twice, with the finger still down and after two seconds of rest.
TEST_F(UiWidgets, ScrollRectClampsOrSpringsBackAtTheEdges) {
    struct Case {
        MovementType type;
        float dragBy;        // finger movement (up is positive)
        float whileHeld;     // content y right after the drag, before release effects
        float settled;       // content y once it has come to rest
    };
    // View 400 high, content 1000 high: y runs from 0 (top) to 600 (bottom shown).
    const Case cases[] = {
        {MovementType::Clamped, -300, 0, 0},
        {MovementType::Clamped, 900, 600, 600},
        {MovementType::Elastic, 200, 190, 190},   // inside: no pull; the threshold step is lost
        {MovementType::Unrestricted, -300, -285, -285},
    };
    auto& canvas = MakeCanvas();
    GameObject* content = nullptr;
    auto& scroll = MakeScroll(canvas, {400, 400}, {400, 1000}, &content);
    // Without inertia the release adds no speed, so whatever happens after it comes from the
    // movement type alone.
    scroll.SetInertia(false);
    Step();
    for (const Case& c : cases) {
        scroll.SetMovementType(c.type);
        // Puts the content back to the top, since the case before may have left it anywhere, even
        // outside its range.
        Rect(*content).SetAnchoredPosition({0, 0});
        Step();
        Touches({{InputEvent::Down(0, Centre())}});
        // Twenty equal moves, of which the first only crosses the drag threshold, so 19/20 of the
        // path reaches the content: 200 gives 190 and -300 gives -285. The 900 drag would give 855
        // and is cut to 600.
        for (int i = 1; i <= 20; ++i) Touches({{InputEvent::Move(0, Centre({0, c.dragBy * i / 20.0f}))}});
        EXPECT_NEAR(Rect(*content).AnchoredPosition().y, c.whileHeld, 0.5f) << static_cast<int>(c.type) << " " << c.dragBy;
        Touches({{InputEvent::Up(0, Centre({0, c.dragBy}))}});
        Frames(120);
        // Unrestricted content stays at -285, outside the range, because nothing pulls it back.
        EXPECT_NEAR(Rect(*content).AnchoredPosition().y, c.settled, 0.5f) << static_cast<int>(c.type) << " " << c.dragBy;
    }
}

TEST_F(UiWidgets, ElasticOvershootResistsAndReturnsWithinAboutElasticity) {
    auto& canvas = MakeCanvas();
    GameObject* content = nullptr;
    auto& scroll = MakeScroll(canvas, {400, 400}, {400, 1000}, &content);
    scroll.SetInertia(false);
    // The numbers here and in the inertia test rest on these two defaults, so a changed default
    // shows up at this line first.
    EXPECT_FLOAT_EQ(scroll.Elasticity(), 0.1f);
    EXPECT_FLOAT_EQ(scroll.DecelerationRate(), 0.135f);
    Step();
    // Pull down past the top by 200 (after the lost first step).
    Touches({{InputEvent::Down(0, Centre())}});
    for (int i = 1; i <= 20; ++i) Touches({{InputEvent::Move(0, Centre({0, -210.0f * i / 20.0f}))}});
    // Read while the finger is still down, because the release lets the spring pull the content
    // back.
    const float pulled = Rect(*content).AnchoredPosition().y;
    // Rubber band: (1 - 1 / (200 * 0.55 / 400 + 1)) * 400 = 86.27 of 200.
    EXPECT_NEAR(pulled, -86.27f, 0.5f);
    Touches({{InputEvent::Up(0, Centre({0, -210}))}});
    Frames(30);  // half a second: well past the 0.1 s spring
    EXPECT_NEAR(Rect(*content).AnchoredPosition().y, 0, 0.5f);
    // Compared exactly: the spring has to come to a full stop, not creep on with a tiny speed.
    EXPECT_EQ(scroll.Velocity(), glm::vec2(0.0f));
}

TEST_F(UiWidgets, InertiaCarriesOnAndDecays) {
    auto& canvas = MakeCanvas();
    GameObject* content = nullptr;
    // The content is so tall that no edge comes into play: at about 1800 px/s and the default rate
    // it coasts some 900 units of the 19600 available.
    auto& scroll = MakeScroll(canvas, {400, 400}, {400, 20000}, &content);
    Step();
    Drag(Centre(), Centre({0, 300}), 10);  // 30 px a frame: 1800 px/s
    const float atRelease = Rect(*content).AnchoredPosition().y;
    const float v0 = scroll.Velocity().y;
    // A loose bound, as the later check uses the ratio to this speed and does not need its exact
    // value.
    EXPECT_GT(v0, 1000);
    // This step and the 59 frames below make up the one second over which the decay is measured.
    Step();
    EXPECT_GT(Rect(*content).AnchoredPosition().y, atRelease);
    // After one second the speed is DecelerationRate of what it was.
    Frames(59);
    // The rate applies to a whole second, whatever the frame length: the speed falls by the rate
    // raised to the elapsed seconds, so half a second would leave about 0.37 of it.
    EXPECT_NEAR(scroll.Velocity().y / v0, 0.135f, 0.01f);
    scroll.StopMovement();
    const float stopped = Rect(*content).AnchoredPosition().y;
    Frames(5);
    // Exact again: after the stop not even a small remainder of speed may move the content.
    EXPECT_EQ(Rect(*content).AnchoredPosition().y, stopped);
}

TEST_F(UiWidgets, ANegativeDecelerationRateStopsTheContentInsteadOfLosingIt) {
    auto& canvas = MakeCanvas();
    GameObject* content = nullptr;
    auto& scroll = MakeScroll(canvas, {400, 400}, {400, 20000}, &content);
    // A negative number raised to a fraction of a second has no real result, and std::pow returns
    // NaN for it. Once in the speed, NaN would spread to the position and stay there.
    scroll.SetDecelerationRate(-0.5f);  // as a broken template may give it
    Step();
    Drag(Centre(), Centre({0, 300}), 10);
    Frames(3);
    EXPECT_TRUE(std::isfinite(Rect(*content).AnchoredPosition().y));
    // This also rules out NaN, which compares unequal to everything.
    EXPECT_EQ(scroll.Velocity(), glm::vec2(0.0f));
}

TEST_F(UiWidgets, NormalizedPositionMapsTheContentRange) {
    auto& canvas = MakeCanvas();
    GameObject* content = nullptr;
    auto& scroll = MakeScroll(canvas, {400, 400}, {400, 1000}, &content);
    std::vector<float> seen;
    scroll.OnValueChanged.Add([&](glm::vec2 p) { seen.push_back(p.y); });
    Step();
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1, 1e-4f);  // top
    scroll.SetVerticalNormalizedPosition(0);
    // Setting the value moves the content at once, without a step. The scale runs against y: y =
    // (1 - value) x 600, so 0 gives 600 and 0.25 gives 450.
    EXPECT_NEAR(Rect(*content).AnchoredPosition().y, 600, 1e-3f);
    scroll.SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(Rect(*content).AnchoredPosition().y, 450, 1e-3f);
    Step();
    // A fatal check, because back() on an empty vector is undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.back(), 0.25f, 1e-4f);
}

// A scroll rect listens to its scrollbar, so replacing the bar has to move the listener too. The
// test swaps the bar behind the setter's back, then checks that values flow both ways with the new
// bar.
TEST_F(UiWidgets, ScrollbarReboundByNameAfterHookingLeavesNoListenerBehind) {
    auto& canvas = MakeCanvas();
    GameObject* content = nullptr;
    auto& scroll = MakeScroll(canvas, {400, 400}, {400, 1000}, &content);
    auto makeBar = [&](const std::string& name) -> platform::ui::Scrollbar& {
        auto& bar = MakeBox(name, canvas, {250, 0}, {20, 400});
        auto& handle = MakeStretch("Handle", MakeStretch("SlidingArea", bar));
        handle.AddComponent<Box>();
        auto& scrollbar = bar.AddComponent<platform::ui::Scrollbar>();
        // Value 1 is then at the top, the same sense as the normalized position of the content.
        scrollbar.SetDirection(platform::ui::ScrollbarDirection::BottomToTop);
        scrollbar.SetHandleRect(&Rect(handle));
        return scrollbar;
    };
    auto& first = makeBar("First");
    auto& second = makeBar("Second");
    scroll.SetVerticalScrollbar(&first);
    Step();

    // As a template binds it: straight into the field, past the setter.
    const auto* field = ScrollRect::StaticType().FindField("VerticalScrollbar");
    ASSERT_NE(field, nullptr);
    // Only the reference changes here. The scroll rect gets no call in which it could let go of
    // the first bar.
    ASSERT_TRUE(field->SetRefs(scroll, {{&second.GetGameObject(), &platform::ui::Scrollbar::StaticType()}}).Ok());
    // Disabling and enabling again is what makes it drop the old listener and attach to the bar
    // now in the field.
    scroll.SetEnabled(false);
    scroll.SetEnabled(true);
    Step();
    EXPECT_NEAR(second.Value(), 1, 1e-4f) << "the new bar follows the content";
    second.SetValue(0);
    EXPECT_NEAR(Rect(*content).AnchoredPosition().y, 600, 1e-3f) << "the new bar moves the content";
    first.SetValue(1);
    EXPECT_NEAR(Rect(*content).AnchoredPosition().y, 600, 1e-3f) << "the old bar no longer does";

    // Both bars are children of the canvas, not of the scroll view, so they outlive it and can
    // still send their changes.
    platform::scene::World::Current().DestroyImmediate(scroll.GetGameObject());
    first.SetValue(0.5f);  // would reach the destroyed scroll rect through a stale listener
    // Nothing is asserted after the destruction; the test passes if both calls return without
    // touching the destroyed object.
    second.SetValue(0.5f);
}

TEST_F(UiWidgets, WheelAndScrollbarMoveTheContentAndFollowIt) {
    auto& canvas = MakeCanvas();
    GameObject* content = nullptr;
    auto& scroll = MakeScroll(canvas, {400, 400}, {400, 1000}, &content);
    scroll.SetMovementType(MovementType::Clamped);
    // Units for each wheel notch, so two notches make 100.
    scroll.SetScrollSensitivity(50);
    auto& bar = MakeBox("Bar", canvas, {250, 0}, {20, 400});
    auto& area = MakeStretch("SlidingArea", bar);
    auto& handle = MakeStretch("Handle", area);
    handle.AddComponent<Box>();
    auto& scrollbar = bar.AddComponent<platform::ui::Scrollbar>();
    scrollbar.SetDirection(platform::ui::ScrollbarDirection::BottomToTop);
    scrollbar.SetHandleRect(&Rect(handle));
    scroll.SetVerticalScrollbar(&scrollbar);
    Step();
    // The handle's size is the share of the content in view, 400 / 1000.
    EXPECT_NEAR(scrollbar.Size(), 0.4f, 1e-4f);
    EXPECT_NEAR(scrollbar.Value(), 1, 1e-4f);

    // Two wheel notches down: 100 units.
    Touches({{InputEvent::Wheel(Centre(), {0, -2})}});
    Step();
    EXPECT_NEAR(Rect(*content).AnchoredPosition().y, 100, 1e-3f);
    // 100 of the 600 units are scrolled, so the bar stands at 1 - 100 / 600.
    EXPECT_NEAR(scrollbar.Value(), 5.0f / 6.0f, 1e-4f);
    // The wheel up past the top stays clamped.
    Touches({{InputEvent::Wheel(Centre(), {0, 10})}});
    // Ten notches ask for 500 units up, but only 100 are left before the top.
    EXPECT_NEAR(Rect(*content).AnchoredPosition().y, 0, 1e-3f);

    // Moving the bar moves the content: value 0 is the bottom.
    scrollbar.SetValue(0);
    EXPECT_NEAR(Rect(*content).AnchoredPosition().y, 600, 1e-3f);
    Step();
    // The handle is placed through its anchors: at value 0 it takes the lowest 0.4 of the sliding
    // area. They are read after a step, unlike the content position, which follows at once.
    EXPECT_NEAR(Rect(handle).AnchorMin().y, 0, 1e-4f);
    EXPECT_NEAR(Rect(handle).AnchorMax().y, 0.4f, 1e-4f);
}

TEST_F(UiWidgets, GroupAuthoredWithTwoTogglesOnKeepsTheFirst) {
    auto& canvas = MakeCanvas();
    auto& group = canvas.AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 2; ++i) {
        auto& t = MakeBox("T" + std::to_string(i), canvas, {300.0f * i, 0}, {100, 100}).AddComponent<Toggle>();
        t.GetGameObject().SetActive(false);  // as a loaded template: the group is set before enabling
        // Set silently while inactive, so that both toggles are on before the group has a chance
        // to choose.
        t.SetIsOnWithoutNotify(true);
        t.SetGroup(&group);
        toggles.push_back(&t);
    }
    // Both are activated before the step; the one that comes first keeps its state and the other
    // is switched off.
    for (Toggle* t : toggles) t->GetGameObject().SetActive(true);
    Step();
    EXPECT_TRUE(toggles[0]->IsOn());
    EXPECT_FALSE(toggles[1]->IsOn());
}

class NumberRow : public platform::scene::Behaviour, public platform::ui::IRecyclingRow {
    PF_COMPONENT(NumberRow, platform::scene::Behaviour)
public:
    // The last item shown by this row, or -1 before its first update. The tests compare it with
    // the key the list keeps the row under.
    int index = -1;
    int updates = 0;
    void OnUpdateItem(int i, RecyclingListView&) override {
        index = i;
        ++updates;
        // Looked up at each update, so the row factory may add the Box before or after this
        // component.
        auto* box = GetGameObject().GetComponent<Box>();
        ASSERT_NE(box, nullptr);
        box->text = "Row " + std::to_string(i);
    }
};

// Follows one list from its start to its end and then through shrinking item counts, checking
// which rows exist, what they show and how many had to be created.
TEST_F(UiWidgets, RecyclingListKeepsOnlyVisibleRows) {
    auto& canvas = MakeCanvas();
    auto& view = MakeBox("List", canvas, {0, 0}, {400, 400});
    view.AddComponent<platform::ui::RectMask>();
    auto& content = GameObject::Create("Content", true, &view.GetTransform());
    auto& list = view.AddComponent<RecyclingListView>();
    list.SetContent(&Rect(content));
    // With the spacing set below, a new row starts every 60 units.
    list.SetRowSize(50);
    list.SetSpacing(10);
    list.SetInertia(false);
    int made = 0;
    // The counter is captured by reference, so each row gets a name of its own and can be found by
    // it later.
    list.SetRowFactory([&made](platform::scene::Transform& parent) {
        auto& row = GameObject::Create("Row" + std::to_string(made++), true, &parent);
        row.AddComponent<Box>();
        row.AddComponent<NumberRow>();
        return &row;
    });
    list.SetItemCount(100);
    Step();
    auto shown = [&] {
        std::vector<int> out;
        for (const auto& [i, row] : list.VisibleRows()) {
            // A reused row still holds its old index until it is updated, so a missed update shows
            // up here.
            EXPECT_EQ(row->GetComponent<NumberRow>()->index, i);
            out.push_back(i);
        }
        return out;
    };
    // 400 / 60: rows 0..6 reach into the view.
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // There is spacing between rows but none after the last, hence the 10 taken off: 5990.
    EXPECT_NEAR(Rect(content).Size().y, 100 * 60 - 10, 1e-3f);

    list.SetVerticalNormalizedPosition(0);  // the end
    Step();
    // The view now starts at 5990 - 400 = 5590. Row 92 ends at 5570 and is out, while row 93
    // reaches to 5630 and is in.
    EXPECT_EQ(shown(), (std::vector<int>{93, 94, 95, 96, 97, 98, 99}));
    // The object's name tells when it was created, not which item it shows, so the name is taken
    // from the list first.
    EXPECT_EQ(UiQuery::TextOf(list.VisibleRows().at(99)->Name()), std::optional<std::string>("Row 99"));
    // Rows were reused, not made anew.
    EXPECT_LE(list.CreatedRowCount(), 8);
    // Only rows in view are drawn.
    int rowDraws = 0;
    // Counts names that begin with "Row", because the list's own box is drawn too.
    for (const auto& d : LastDrawList().Overlays) rowDraws += d.Name.rfind("Row", 0) == 0;
    EXPECT_EQ(rowDraws, 7);

    list.SetItemCount(3);
    Step();
    // The three rows need only 170 units, less than the view, so the list has to come back from
    // its far scroll position to show them.
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2}));
    list.SetItemCount(0);
    Step();
    // Zero items is a valid count and clears the view.
    EXPECT_TRUE(shown().empty());
}

// A row whose update throws something that is no std::exception.
class ThrowingRow : public platform::scene::Behaviour, public platform::ui::IRecyclingRow {
    PF_COMPONENT(ThrowingRow, platform::scene::Behaviour)
public:
    // An int passes every handler for std::exception, so only a catch-all in the list can stop it.
    void OnUpdateItem(int, RecyclingListView&) override { throw 42; }
};

TEST_F(UiWidgets, RecyclingListRowThatThrowsAnythingIsLoggedAndTheOthersStillShow) {
    auto& canvas = MakeCanvas();
    auto& view = MakeBox("List", canvas, {0, 0}, {400, 400});
    auto& content = GameObject::Create("Content", true, &view.GetTransform());
    auto& list = view.AddComponent<RecyclingListView>();
    list.SetContent(&Rect(content));
    list.SetRowSize(100);
    list.SetRowFactory([](platform::scene::Transform& parent) {
        auto& row = GameObject::Create("Row", true, &parent);
        row.AddComponent<ThrowingRow>();
        return &row;
    });
    list.SetItemCount(10);
    // Checked without a step, so setting the count has to fill the view by itself. All four rows
    // that fit in 400 units stay, though each of them threw.
    EXPECT_EQ(list.VisibleRows().size(), 4u);
    EXPECT_TRUE(
        Log().Contains("Unknown exception while row 0 of 'List' updated", platform::log::LogType::Exception));
}

// Both cases give the list a row range it cannot compute in the normal way. It has to end up with
// no visible rows instead of looping or creating rows without end.
TEST_F(UiWidgets, RecyclingListSurvivesRowsThatDoNotAdvanceAndContentScrolledFarAway) {
    struct Case {
        const char* name;
        float spacing;
        float contentY;  // anchored position of the content; > 0 scrolls down
        const char* logged;
    };
    // 50 - 50 leaves no distance between row starts, so stepping from row to row would never reach
    // the end of the view. In the second case 1e12 / 60 is about 1.7e10, beyond a 32-bit int, and
    // converting such a float to int is undefined.
    const Case cases[] = {
        {"a spacing that cancels the row size", -50, 0, "rows do not advance"},
        {"content scrolled far past the end", 10, 1e12f, nullptr},
    };
    for (const auto& c : cases) {
        auto& canvas = MakeCanvas();
        auto& view = MakeBox("List", canvas, {0, 0}, {400, 400});
        auto& content = GameObject::Create("Content", true, &view.GetTransform());
        auto& list = view.AddComponent<RecyclingListView>();
        list.SetContent(&Rect(content));
        // The other movement types could pull the content back into range and hide the far
        // position under test.
        list.SetMovementType(MovementType::Unrestricted);
        list.SetInertia(false);
        list.SetRowSize(50);
        list.SetSpacing(c.spacing);
        list.SetRowFactory([](platform::scene::Transform& parent) {
            auto& row = GameObject::Create("Row", true, &parent);
            row.AddComponent<NumberRow>();
            row.AddComponent<Box>();
            return &row;
        });
        list.SetItemCount(100);
        Rect(content).SetAnchoredPosition({0, c.contentY});
        Step();
        list.Refresh();
        EXPECT_TRUE(list.VisibleRows().empty()) << c.name;
        // A null entry means the log is not looked at for this case.
        if (c.logged) {
            EXPECT_TRUE(Log().Contains(c.logged, platform::log::LogType::Error)) << c.name;
        }
        // Each case builds its own canvas and list, so the old tree goes before the next is made.
        platform::scene::World::Current().DestroyImmediate(canvas);
    }
}

TEST_F(UiWidgets, RectMaskClipsDrawsAndTaps) {
    auto& canvas = MakeCanvas();
    auto& mask = MakeBox("Mask", canvas, {0, 0}, {200, 200});
    mask.AddComponent<platform::ui::RectMask>();
    auto& inside = MakeBox("Inside", mask, {50, 0}, {200, 100});  // half outside to the right
    auto& rec = inside.AddComponent<uitest::Recorder>();
    MakeBox("Outside", mask, {400, 0}, {100, 100});
    Step();
    const auto* draw = LastDrawList().FindDraw("Inside");
    ASSERT_NE(draw, nullptr);
    ASSERT_TRUE(draw->ClipRect.has_value());
    // In screen pixels: 540 - 100 and 960 - 100 for the lower left corner, with the mask's own
    // size.
    EXPECT_EQ(*draw->ClipRect, (platform::scene::Rect{440, 860, 200, 200}));
    // This box starts at 350, past the mask's edge at 100, and gets no draw at all rather than one
    // clipped to nothing.
    EXPECT_EQ(LastDrawList().FindDraw("Outside"), nullptr);
    // The part past the mask takes no tap.
    TapScreen(Centre({120, 0}));
    // 120 is on the box, which reaches to 150, but past the mask's edge; 60 lies within both.
    EXPECT_EQ(rec.Count("click"), 0);
    TapScreen(Centre({60, 0}));
    EXPECT_EQ(rec.Count("click"), 1);
}

TEST_F(UiWidgets, SliderFollowsThePressAlongItsTrack) {
    auto& canvas = MakeCanvas();
    auto& go = MakeBox("Slider", canvas, {0, 0}, {400, 40});
    auto& area = MakeStretch("HandleArea", go);
    auto& handle = MakeBox("Handle", area, {0, 0}, {20, 40});
    auto& slider = go.AddComponent<platform::ui::Slider>();
    slider.SetHandleRect(&Rect(handle));
    slider.SetMinValue(0);
    slider.SetMaxValue(10);
    slider.SetWholeNumbers(true);
    std::vector<float> values;
    slider.OnValueChanged.Add([&](float v) { values.push_back(v); });
    Step();
    TapScreen(Centre({100, 0}));  // 3/4 along
    EXPECT_FLOAT_EQ(slider.Value(), 8);  // 7.5 rounds to whole numbers
    // The drag starts where the tap was, so the press itself keeps the value, and it ends on the
    // track's left edge at -200.
    Drag(Centre({100, 0}), Centre({-200, 0}), 4);
    EXPECT_FLOAT_EQ(slider.Value(), 0);
    EXPECT_FLOAT_EQ(Rect(handle).AnchorMin().x, 0);
    // Listeners get the rounded value: the first report is 8, not 7.5.
    EXPECT_EQ(values.front(), 8);
}

TEST_F(UiWidgets, SliderValueBoundBeforeItsRangeKeepsWhatWasAsked) {
    struct Case {
        // A vector of pairs and not a map, because the order in which the fields are set is what
        // the cases vary.
        std::vector<std::pair<const char*, double>> fields;  // in template order
        float value;
    };
    // Clamping 5 against the range in force when it is set could lose it before MaxValue arrives.
    // Rounding has to wait in the same way: 2.6 is set before WholeNumbers and still ends as 3.
    const Case cases[] = {
        {{{"Value", 5}, {"MaxValue", 10}}, 5},
        {{{"Value", -3}, {"MinValue", -5}, {"MaxValue", 0}}, -3},
        {{{"Value", 50}, {"MaxValue", 10}}, 10},  // still clamped to the final range
        {{{"MaxValue", 10}, {"Value", 2.6}, {"WholeNumbers", 1}}, 3},
    };
    auto& canvas = MakeCanvas();
    for (const Case& c : cases) {
        auto& go = MakeBox("Slider", canvas, {0, 0}, {400, 40});
        go.SetActive(false);  // as a template builds it: fields first, then activation
        auto& slider = go.AddComponent<platform::ui::Slider>();
        for (const auto& [name, v] : c.fields) {
            const auto* f = slider.GetType().FindField(name);
            ASSERT_NE(f, nullptr) << name;
            // This field is a flag and takes a bool; the others take the number as it is.
            const bool flag = std::string(name) == "WholeNumbers";
            const platform::Value value = flag ? platform::Value(v != 0) : platform::Value(v);
            ASSERT_TRUE(f->SetValue(slider, value).Ok()) << name;
        }
        // Activation comes after all fields are set, so the final range and rounding are known
        // when the value is settled.
        go.SetActive(true);
        EXPECT_FLOAT_EQ(slider.Value(), c.value) << c.fields.front().second;
        // Once awake, a value out of range is clamped as it is set.
        slider.SetValue(slider.MaxValue() + 100);
        EXPECT_FLOAT_EQ(slider.Value(), slider.MaxValue());
    }
}

// Draws the mesh a second time, 5 units to the right, and counts its calls so the test can tell
// when a rebuild ran it.
class Doubler : public platform::scene::Behaviour, public platform::ui::IMeshModifier {
    PF_COMPONENT(Doubler, platform::scene::Behaviour)
public:
    int calls = 0;
    void ModifyMesh(platform::ui::VertexHelper& vh) override {
        ++calls;
        std::vector<platform::ui::UIVertex> stream;
        vh.GetUIVertexStream(stream);
        auto copy = stream;
        for (auto& v : copy) v.Position.x += 5;
        // The shifted copy goes in front, so its triangles come first and the original is drawn
        // over it.
        stream.insert(stream.begin(), copy.begin(), copy.end());
        // The stream takes the place of the old vertices: the test finds 12, where adding to the
        // quad's 4 would give 16.
        vh.AddUIVertexTriangleStream(stream);
    }
};

TEST_F(UiWidgets, GraphicRebuildsOnlyWhenDirtyAndRunsModifiers) {
    auto& canvas = MakeCanvas();
    auto& go = MakeBox("Box", canvas, {0, 0}, {100, 100});
    auto& mod = go.AddComponent<Doubler>();
    auto* boxPtr = go.GetComponent<Box>();
    ASSERT_NE(boxPtr, nullptr);
    auto& box = *boxPtr;
    Step();
    // Creating the box, sizing it and adding the modifier all fall before the step, yet they cost
    // a single rebuild.
    EXPECT_EQ(box.RebuildCount(), 1);
    EXPECT_EQ(mod.calls, 1);
    // A quad is two triangles, 6 vertices once written out as a stream, and the modifier doubles
    // them.
    EXPECT_EQ(box.Mesh().CurrentVertCount(), 12);
    Frames(3);
    // Idle frames leave the mesh alone.
    EXPECT_EQ(box.RebuildCount(), 1);
    box.SetColor({1, 0, 0, 1});
    Step();
    EXPECT_EQ(box.RebuildCount(), 2);
    Rect(go).SetSizeDelta({200, 100});  // a new size rebuilds too
    Step();
    EXPECT_EQ(box.RebuildCount(), 3);
    mod.SetEnabled(false);
    // Asks for the rebuild outright, so the check below does not depend on whether disabling a
    // modifier marks the box dirty.
    box.SetVerticesDirty();
    Step();
    // A disabled modifier is passed over, which leaves the plain quad with its four shared
    // vertices.
    EXPECT_EQ(box.Mesh().CurrentVertCount(), 4);

    // A triangle naming a vertex that is not there is dropped with an error.
    platform::ui::VertexHelper vh;
    vh.AddVert({0, 0, 0}, {}, {0, 0});
    vh.AddTriangle(0, 0, 3);
    // Only vertex 0 exists. The triangle is refused as a whole, so its two valid indices are not
    // left behind either.
    EXPECT_EQ(vh.CurrentIndexCount(), 0);
    EXPECT_TRUE(Log().Contains("names a vertex"));
}

}  // namespace

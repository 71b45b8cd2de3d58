// Event routing through the real input path: taps, covers, disabled selectables, release
// outside, the drag threshold, drag hand-over between nested scroll views, canvas groups,
// sorting between canvases, several fingers and the back key.
#include <gtest/gtest.h>

#include "platform/drive/InputDriver.h"
#include "platform/drive/UiQuery.h"
#include "platform/loop/Input.h"
#include "platform/render/DrawList.h"
#include "platform/tests/UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ScrollRect.h"

using platform::drive::InputDriver;
using platform::loop::Input;
using platform::loop::InputEvent;
using platform::loop::Key;
using platform::ui::Button;
using platform::ui::CanvasGroup;
using platform::ui::EventSystem;
using platform::ui::PointerEventData;
using platform::ui::ScrollRect;
using uitest::GameObject;
using uitest::Recorder;
using uitest::UiTest;

namespace {

class UiEvents : public UiTest {
protected:
    // A button with a click counter.
    Button& MakeButton(const std::string& name, GameObject& parent, glm::vec2 pos, glm::vec2 size, int& clicks) {
        GameObject& go = MakeBox(name, parent, pos, size);
        auto& b = go.AddComponent<Button>();
        b.OnClick.Add([&clicks] { ++clicks; });
        return b;
    }
};

TEST_F(UiEvents, TapClicksTheButtonOnceOnRelease) {
    auto& canvas = MakeCanvas();
    int clicks = 0;
    MakeButton("Ok", canvas, {100, 0}, {200, 100}, clicks);
    Step();
    InputDriver::TapScreen(Centre({100, 0}));
    Step();  // down
    EXPECT_EQ(clicks, 0);
    Step();  // up
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(TapObject("Ok"));
    EXPECT_EQ(clicks, 2);
    TapScreen(Centre({-300, 0}));  // beside it
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiEvents, CoveredButtonIsNotTappedAndTheProbeSaysWhatCoversIt) {
    auto& canvas = MakeCanvas();
    int clicks = 0;
    MakeButton("Ok", canvas, {0, 0}, {200, 100}, clicks);
    auto& modal = MakeStretch("Modal", canvas);
    modal.AddComponent<uitest::Box>();  // a full-screen blocker drawn after the button
    Step();
    platform::Status s = InputDriver::TapObject("Ok");
    ASSERT_FALSE(s.Ok());
    EXPECT_NE(s.Message().find("covered by 'Canvas/Modal'"), std::string::npos) << s.Message();
    TapScreen(Centre());
    EXPECT_EQ(clicks, 0);

    // A blocker that lets raycasts through (canvas group) no longer covers it.
    modal.AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
    ASSERT_TRUE(TapObject("Ok"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, DisabledSelectableSwallowsThePressWithoutAClick) {
    auto& canvas = MakeCanvas();
    int rowClicks = 0, behindClicks = 0, clicks = 0;
    auto& behind = MakeButton("Behind", canvas, {0, 0}, {400, 400}, behindClicks);
    (void)behind;
    // A row that handles clicks, with a disabled button inside it.
    auto& row = MakeBox("Row", canvas, {0, 0}, {300, 300});
    auto& rowButton = row.AddComponent<Button>();
    rowButton.OnClick.Add([&] { ++rowClicks; });
    auto& disabled = MakeButton("Disabled", row, {0, 0}, {100, 100}, clicks);
    disabled.SetInteractable(false);
    Step();
    ASSERT_TRUE(TapObject("Disabled"));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(rowClicks, 0);
    EXPECT_EQ(behindClicks, 0);
    // The disabled colour tints its graphic.
    EXPECT_EQ(disabled.GetComponent<uitest::Box>()->StateTint(), disabled.DisabledColor());

    disabled.SetInteractable(true);
    ASSERT_TRUE(TapObject("Disabled"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(rowClicks, 0);

    // A canvas group that is not interactable disables the buttons below it.
    row.AddComponent<CanvasGroup>().SetInteractable(false);
    ASSERT_TRUE(TapObject("Disabled"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(rowClicks, 0);
}

TEST_F(UiEvents, ReleaseOutsideThePressedObjectGivesUpWithoutClick) {
    auto& canvas = MakeCanvas();
    auto& target = MakeBox("Target", canvas, {0, 0}, {200, 200});
    auto& rec = target.AddComponent<Recorder>();
    Step();
    Touches({{InputEvent::Down(0, Centre())}, {InputEvent::Move(0, Centre({0, 400}))}, {InputEvent::Up(0, Centre({0, 400}))}});
    // Drags start past the threshold: the recorder handles drags, so the press ends early.
    EXPECT_EQ(rec.Count("click"), 0);
    EXPECT_EQ(rec.Count("down"), 1);
    EXPECT_EQ(rec.Count("up"), 1);
    EXPECT_EQ(rec.Count("enter"), 1);
    EXPECT_EQ(rec.Count("exit"), 1);

    // Without drag handling: the press lasts until release, still no click outside.
    auto& plain = MakeBox("Plain", canvas, {0, -500}, {200, 200});
    int clicks = 0;
    plain.AddComponent<Button>().OnClick.Add([&] { ++clicks; });
    Step();
    Touches({{InputEvent::Down(0, Centre({0, -500}))}, {InputEvent::Move(0, Centre({300, -500}))},
             {InputEvent::Up(0, Centre({300, -500}))}});
    EXPECT_EQ(clicks, 0);
    // Moving out and back in before release still clicks.
    Touches({{InputEvent::Down(0, Centre({0, -500}))}, {InputEvent::Move(0, Centre({300, -500}))},
             {InputEvent::Move(0, Centre({10, -500}))}, {InputEvent::Up(0, Centre({10, -500}))}});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, DragStartsAtTheTenPixelThreshold) {
    struct Case {
        float dx;
        bool drags;
    };
    const Case cases[] = {{0, false}, {9.9f, false}, {10, true}, {60, true}};
    auto& canvas = MakeCanvas();
    // A button in a draggable list: once the list drags, the button's press is cancelled.
    auto& list = MakeBox("List", canvas, {0, 0}, {400, 400});
    auto& rec = list.AddComponent<Recorder>();
    int clicks = 0;
    MakeButton("Item", list, {0, 0}, {200, 200}, clicks);
    Step();
    for (const Case& c : cases) {
        rec.events.clear();
        clicks = 0;
        Drag(Centre(), Centre({c.dx, 0}), 3);
        EXPECT_EQ(rec.Count("init-drag"), 1) << c.dx;
        EXPECT_EQ(rec.Count("begin-drag"), c.drags ? 1 : 0) << c.dx;
        EXPECT_EQ(rec.Count("end-drag"), c.drags ? 1 : 0) << c.dx;
        EXPECT_EQ(clicks, c.drags ? 0 : 1) << c.dx;
    }
    EXPECT_EQ(EventSystem::Current()->PixelDragThreshold(), 10);
}

// A vertical list inside a horizontal pager: a drag that is more sideways than up or down
// goes to the pager.
class NestedScroll : public ScrollRect {
    PF_COMPONENT(NestedScroll, ScrollRect)
public:
    NestedScroll() = default;
    ScrollRect* parent = nullptr;
    bool handedOver = false;
    void OnBeginDrag(PointerEventData& e) override {
        const glm::vec2 d = e.Position - e.PressPosition;
        handedOver = std::abs(d.x) > std::abs(d.y);
        if (handedOver && parent) {
            e.PointerDrag = platform::Ref<GameObject>(&parent->GetGameObject());
            return;
        }
        ScrollRect::OnBeginDrag(e);
    }
};

TEST_F(UiEvents, NestedScrollHandsCrossAxisDragsToItsParent) {
    auto& canvas = MakeCanvas();
    // Pager: 600 x 600 view, content three pages wide.
    auto& pager = MakeBox("Pager", canvas, {0, 0}, {600, 600});
    auto& pagerContent = platform::scene::GameObject::Create("PagerContent", true, &pager.GetTransform());
    Rect(pagerContent).SetSizeDelta({1800, 600});
    Rect(pagerContent).SetPivot({0, 0.5f});
    Rect(pagerContent).SetAnchoredPosition({-300, 0});
    auto& outer = pager.AddComponent<ScrollRect>();
    outer.SetContent(&Rect(pagerContent));
    outer.SetVertical(false);
    outer.SetInertia(false);
    outer.SetMovementType(platform::ui::MovementType::Clamped);
    // List on page one: 400 x 400 view, content 2000 high.
    auto& list = MakeBox("List", pagerContent, {0, 0}, {400, 400});
    Rect(list).SetAnchorMin({0, 0.5f});
    Rect(list).SetAnchorMax({0, 0.5f});
    Rect(list).SetAnchoredPosition({300, 0});
    auto& listContent = platform::scene::GameObject::Create("ListContent", true, &list.GetTransform());
    Rect(listContent).SetSizeDelta({400, 2000});
    Rect(listContent).SetPivot({0.5f, 1});
    Rect(listContent).SetAnchoredPosition({0, 200});
    auto& inner = list.AddComponent<NestedScroll>();
    inner.parent = &outer;
    inner.SetContent(&Rect(listContent));
    inner.SetHorizontal(false);
    inner.SetInertia(false);
    inner.SetMovementType(platform::ui::MovementType::Clamped);
    Step();

    // Up the list: the content follows the finger from where the drag began (the first
    // 30 px step crossed the threshold).
    Drag(Centre(), Centre({0, 150}), 5);
    Frames(2);
    EXPECT_FALSE(inner.handedOver);
    EXPECT_NEAR(Rect(listContent).AnchoredPosition().y, 320, 1e-3f);
    EXPECT_NEAR(Rect(pagerContent).AnchoredPosition().x, -300, 1e-3f);

    // Sideways: the pager moves, the list stays.
    Drag(Centre(), Centre({-200, 20}), 5);
    Frames(2);
    EXPECT_TRUE(inner.handedOver);
    EXPECT_NEAR(Rect(pagerContent).AnchoredPosition().x, -460, 1e-3f);
    EXPECT_NEAR(Rect(listContent).AnchoredPosition().y, 320, 1e-3f);
}

TEST_F(UiEvents, CanvasGroupAlphaMultipliesTheDrawColours) {
    auto& canvas = MakeCanvas();
    auto& panel = MakeStretch("Panel", canvas);
    auto& box = MakeBox("Box", panel, {0, 0}, {100, 100});
    box.GetComponent<uitest::Box>()->SetColor({1, 0.5f, 0, 0.8f});
    auto& outerGroup = panel.AddComponent<CanvasGroup>();
    outerGroup.SetAlpha(0.5f);
    Step();
    const auto* draw = LastDrawList().FindDraw("Box");
    ASSERT_NE(draw, nullptr);
    auto verts = LastDrawList().VerticesOf(*draw);
    ASSERT_EQ(verts.size(), 4u);
    EXPECT_EQ(verts[0].Color, (platform::render::Color32{255, 128, 0, 102}));
    // Nested groups multiply; IgnoreParentGroups stops at its own group.
    auto& inner = box.AddComponent<CanvasGroup>();
    inner.SetAlpha(0.5f);
    Step();
    EXPECT_EQ(LastDrawList().VerticesOf(*LastDrawList().FindDraw("Box"))[0].Color.a, 51);
    inner.SetIgnoreParentGroups(true);
    Step();
    EXPECT_EQ(LastDrawList().VerticesOf(*LastDrawList().FindDraw("Box"))[0].Color.a, 102);
    // The draw sits where the box is on the screen.
    EXPECT_NEAR(LastDrawList().VerticesOf(*LastDrawList().FindDraw("Box"))[0].Position.x, 490, 1e-3f);
}

TEST_F(UiEvents, HigherSortingOrderCanvasIsInFront) {
    auto& low = MakeCanvas("Low", 0);
    auto& high = MakeCanvas("High", 5);
    int lowClicks = 0, highClicks = 0;
    MakeButton("LowButton", low, {0, 0}, {200, 200}, lowClicks);
    // Created first but sorted above.
    MakeButton("HighButton", high, {0, 0}, {200, 200}, highClicks);
    high.GetTransform().SetAsFirstSibling();
    Step();
    TapScreen(Centre());
    EXPECT_EQ(highClicks, 1);
    EXPECT_EQ(lowClicks, 0);
    const auto& overlays = LastDrawList().Overlays;
    ASSERT_EQ(overlays.size(), 2u);
    EXPECT_EQ(overlays.back().Name, "HighButton");
    high.GetComponent<platform::ui::Canvas>()->SetSortingOrder(-1);
    TapScreen(Centre());
    EXPECT_EQ(lowClicks, 1);
}

TEST_F(UiEvents, TwoFingersPressTwoButtonsAtOnce) {
    auto& canvas = MakeCanvas();
    int left = 0, right = 0;
    MakeButton("Left", canvas, {-300, 0}, {200, 200}, left);
    MakeButton("Right", canvas, {300, 0}, {200, 200}, right);
    Step();
    const auto l = Centre({-300, 0}), r = Centre({300, 0});
    Touches({{InputEvent::Down(0, l)}, {InputEvent::Down(1, r)}, {InputEvent::Up(0, l)}, {InputEvent::Up(1, r)}});
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
    // Lifting in the same frame as the press still clicks.
    Touches({{InputEvent::Down(0, l), InputEvent::Down(1, r)}, {InputEvent::Up(0, l), InputEvent::Up(1, r)}});
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right, 2);

    // Multi-touch off: the second finger is ignored while the first is down.
    Input::SetMultiTouchEnabled(false);
    Touches({{InputEvent::Down(0, l)}, {InputEvent::Down(1, r)}, {InputEvent::Up(1, r)}, {InputEvent::Up(0, l)}});
    EXPECT_EQ(left, 3);
    EXPECT_EQ(right, 2);
}

class BackWatcher : public platform::scene::Behaviour {
    PF_COMPONENT(BackWatcher, platform::scene::Behaviour)
public:
    std::vector<int> downFrames;
    int upCount = 0;
    void Update() override {
        if (Input::GetKeyDown(Key::Back)) downFrames.push_back(platform::loop::Time::FrameCount());
        if (Input::GetKeyUp(Key::Back)) ++upCount;
    }
};

TEST_F(UiEvents, BackKeyIsDownForExactlyOneFrame) {
    auto& w = CreateObject("Watcher").AddComponent<BackWatcher>();
    Step();
    PressBack();
    Frames(2);
    ASSERT_EQ(w.downFrames.size(), 1u);
    EXPECT_EQ(w.upCount, 1);
    EXPECT_FALSE(Input::GetKey(Key::Back));
}

TEST_F(UiEvents, DisabledEventSystemSendsNothingAndCancelsThePress) {
    auto& canvas = MakeCanvas();
    auto& target = MakeBox("Target", canvas, {0, 0}, {200, 200});
    auto& rec = target.AddComponent<Recorder>();
    Step();
    Touches({{InputEvent::Down(0, Centre())}});
    EXPECT_EQ(rec.Count("down"), 1);
    EventSystem::Current()->SetEnabled(false);
    EXPECT_EQ(rec.Count("up"), 1);  // the press in progress ends
    Touches({{InputEvent::Up(0, Centre())}, {InputEvent::Down(0, Centre())}, {InputEvent::Up(0, Centre())}});
    EXPECT_EQ(rec.Count("click"), 0);
    EXPECT_EQ(rec.Count("down"), 1);
    EXPECT_FALSE(InputDriver::TapObject("Target").Ok());
    EventSystem::Current()->SetEnabled(true);
    ASSERT_TRUE(TapObject("Target"));
    EXPECT_EQ(rec.Count("click"), 1);
}

TEST_F(UiEvents, ThrowingHandlerIsLoggedAndTheFrameGoesOn) {
    auto& canvas = MakeCanvas();
    int clicks = 0;
    auto& b = MakeButton("Ok", canvas, {0, 0}, {200, 200}, clicks);
    b.OnClick.Add([] { throw std::runtime_error("boom"); });
    Step();
    ASSERT_TRUE(TapObject("Ok"));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Log().Contains("boom"));
    ASSERT_TRUE(TapObject("Ok"));
    EXPECT_EQ(clicks, 2);
}

}  // namespace

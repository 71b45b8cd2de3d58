// Event routing through the real input path: taps, covers, disabled selectables, release
// outside, the drag threshold, drag hand-over between nested scroll views, canvas groups,
// sorting between and within canvases, several fingers, handlers that switch input off and
// the back key.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/drive/InputDriver.h"
#include "platform/drive/UiQuery.h"
#include "platform/loop/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/tests/ui/UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectMask.h"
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

    // A pager (600 x 600 view, content three pages wide, sideways only) holding on its first
    // page a vertical list of type Inner (400 x 400 view, content 2000 high); both clamped,
    // without inertia, scrolled to the list's page and its top.
    template <class Inner>
    struct PagerWithList {
        ScrollRect& outer;
        Inner& inner;
        GameObject& pagerContent;
        GameObject& listContent;
    };
    template <class Inner>
    PagerWithList<Inner> MakePagerWithList() {
        auto& canvas = MakeCanvas();
        auto& pager = MakeBox("Pager", canvas, {0, 0}, {600, 600});
        auto& pagerContent = GameObject::Create("PagerContent", true, &pager.GetTransform());
        Rect(pagerContent).SetSizeDelta({1800, 600});
        Rect(pagerContent).SetPivot({0, 0.5f});
        Rect(pagerContent).SetAnchoredPosition({-300, 0});
        auto& outer = pager.AddComponent<ScrollRect>();
        outer.SetContent(&Rect(pagerContent));
        outer.SetVertical(false);
        outer.SetInertia(false);
        outer.SetMovementType(platform::ui::MovementType::Clamped);
        auto& list = MakeBox("List", pagerContent, {0, 0}, {400, 400});
        Rect(list).SetAnchorMin({0, 0.5f});
        Rect(list).SetAnchorMax({0, 0.5f});
        Rect(list).SetAnchoredPosition({300, 0});
        auto& listContent = GameObject::Create("ListContent", true, &list.GetTransform());
        Rect(listContent).SetSizeDelta({400, 2000});
        Rect(listContent).SetPivot({0.5f, 1});
        Rect(listContent).SetAnchoredPosition({0, 200});
        auto& inner = list.AddComponent<Inner>();
        inner.SetContent(&Rect(listContent));
        inner.SetHorizontal(false);
        inner.SetInertia(false);
        inner.SetMovementType(platform::ui::MovementType::Clamped);
        return {outer, inner, pagerContent, listContent};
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

TEST_F(UiEvents, FingerLiftedAndPressedAgainInOneFrameEndsTheFirstPressFirst) {
    auto& canvas = MakeCanvas();
    auto& target = MakeBox("Target", canvas, {0, 0}, {200, 200});
    auto& rec = target.AddComponent<Recorder>();
    Step();
    // A quick double click: the lift and the second press reach the same frame.
    Touches({{InputEvent::Down(0, Centre())}, {InputEvent::Up(0, Centre()), InputEvent::Down(0, Centre())},
             {InputEvent::Up(0, Centre())}});
    EXPECT_EQ(rec.Count("down"), 2);
    EXPECT_EQ(rec.Count("up"), 2);
    EXPECT_EQ(rec.Count("click"), 2);
    const std::vector<std::string> firstFour(rec.events.begin() + 1, rec.events.begin() + 5);
    EXPECT_EQ(firstFour, (std::vector<std::string>{"down", "init-drag", "up", "click"}));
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

TEST_F(UiEvents, TapLandingOnARelativeCountsOnlyWhenItPressesWhatTheObjectWould) {
    auto& canvas = MakeCanvas();
    auto& window = MakeBox("Window", canvas, {0, 0}, {800, 800});
    int clicks = 0;
    auto& ok = MakeButton("Ok", window, {0, 0}, {200, 100}, clicks);
    auto noRaycasts = [](GameObject& go) { go.GetComponent<uitest::Box>()->SetRaycastTarget(false); };
    noRaycasts(MakeBox("Label", ok.GetGameObject(), {0, 0}, {100, 50}));
    // An icon of the button drawn beside it, over the window's background.
    noRaycasts(MakeBox("Icon", ok.GetGameObject(), {0, 250}, {50, 50}));
    Step();
    ASSERT_TRUE(TapObject("Label"));
    EXPECT_EQ(clicks, 1);
    platform::Status s = InputDriver::TapObject("Icon");
    ASSERT_FALSE(s.Ok());
    EXPECT_NE(s.Message().find("the press goes to 'Canvas/Window'"), std::string::npos) << s.Message();
    // A panel whose centre is a button of its own: the button, not the panel, gets the press.
    auto& card = MakeBox("Card", window, {0, -250}, {300, 200});
    int deletes = 0;
    MakeButton("Delete", card, {0, 0}, {100, 100}, deletes);
    Step();
    s = InputDriver::TapObject("Card");
    ASSERT_FALSE(s.Ok());
    EXPECT_NE(s.Message().find("the press goes to 'Canvas/Window/Card/Delete'"), std::string::npos)
        << s.Message();
    Frames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(deletes, 0);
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
    auto* disabledBox = disabled.GetComponent<uitest::Box>();
    ASSERT_NE(disabledBox, nullptr);
    EXPECT_EQ(disabledBox->StateTint(), disabled.DisabledColor());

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
    // A cancelled touch ends the press over the button without a click.
    Touches({{InputEvent::Down(0, Centre({0, -500}))}, {InputEvent::Cancel(0, Centre({0, -500}))}});
    EXPECT_EQ(clicks, 1);
    auto* plainButton = plain.GetComponent<Button>();
    ASSERT_NE(plainButton, nullptr);
    EXPECT_FALSE(plainButton->IsPressed());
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
    auto [outer, inner, pagerContent, listContent] = MakePagerWithList<NestedScroll>();
    inner.parent = &outer;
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

// The other way to hand a drag over: the nested view keeps the drag and forwards each
// event to the handlers of its ancestors when the drag began across its own axis.
class ForwardingScroll : public ScrollRect {
    PF_COMPONENT(ForwardingScroll, ScrollRect)
public:
    ForwardingScroll() = default;
    bool routeToParent = false;
    template <class H>
    void ForParents(void (H::*fn)(PointerEventData&), PointerEventData& e) {
        for (auto* t = GetTransform().Parent(); t; t = t->Parent())
            for (H* h : t->GetGameObject().GetComponents<H>()) (h->*fn)(e);
    }
    void OnInitializePotentialDrag(PointerEventData& e) override {
        ForParents(&platform::ui::IInitializePotentialDragHandler::OnInitializePotentialDrag, e);
        ScrollRect::OnInitializePotentialDrag(e);
    }
    void OnBeginDrag(PointerEventData& e) override {
        const float dx = std::abs(e.Delta.x), dy = std::abs(e.Delta.y);
        routeToParent = (!Horizontal() && dx > dy) || (!Vertical() && dx < dy);
        if (routeToParent) ForParents(&platform::ui::IBeginDragHandler::OnBeginDrag, e);
        else ScrollRect::OnBeginDrag(e);
    }
    void OnDrag(PointerEventData& e) override {
        if (routeToParent) ForParents(&platform::ui::IDragHandler::OnDrag, e);
        else ScrollRect::OnDrag(e);
    }
    void OnEndDrag(PointerEventData& e) override {
        if (routeToParent) ForParents(&platform::ui::IEndDragHandler::OnEndDrag, e);
        else ScrollRect::OnEndDrag(e);
        routeToParent = false;
    }
};

TEST_F(UiEvents, NestedScrollForwardsCrossAxisDragsToItsAncestors) {
    struct Case {
        glm::vec2 drag;
        float pagerX, listY;  // content positions after the drag
    };
    // The content follows the finger from where the drag began: one step of five in.
    const Case cases[] = {
        {{-200, 20}, -460, 200},  // mostly sideways: the pager
        {{20, 150}, -300, 320},   // mostly vertical: the list
        {{100, 100}, -300, 280},  // exactly diagonal: stays with the list
    };
    auto [outer, inner, pagerContent, listContent] = MakePagerWithList<ForwardingScroll>();
    for (const Case& c : cases) {
        Rect(pagerContent).SetAnchoredPosition({-300, 0});
        Rect(listContent).SetAnchoredPosition({0, 200});
        Step();
        Drag(Centre(), Centre(c.drag), 5);
        Frames(2);
        EXPECT_NEAR(Rect(pagerContent).AnchoredPosition().x, c.pagerX, 1e-3f) << c.drag.x << "," << c.drag.y;
        EXPECT_NEAR(Rect(listContent).AnchoredPosition().y, c.listY, 1e-3f) << c.drag.x << "," << c.drag.y;
        EXPECT_FALSE(outer.IsDragging());
        EXPECT_FALSE(inner.IsDragging());
    }
}

TEST_F(UiEvents, CanvasGroupsDecideWhatTheTapReachesUnlessAChildGroupIgnoresThem) {
    struct Case {
        bool parentBlocks, parentInteractable, childIgnoresParents;
        const char* clicked;  // "front", "behind" or "none"
    };
    const Case cases[] = {
        {false, true, false, "behind"},  // the ray passes through the whole panel
        {false, true, true, "front"},    // the child group blocks on its own
        {true, false, false, "none"},    // hit, but not interactable: the press is swallowed
        {true, false, true, "front"},
    };
    auto& canvas = MakeCanvas();
    int behind = 0, front = 0;
    MakeButton("Behind", canvas, {0, 0}, {300, 300}, behind);
    auto& panel = MakeStretch("Panel", canvas);
    auto& parentGroup = panel.AddComponent<CanvasGroup>();
    auto& inner = MakeStretch("Inner", panel);
    auto& childGroup = inner.AddComponent<CanvasGroup>();
    MakeButton("Front", inner, {0, 0}, {200, 200}, front);
    for (const Case& c : cases) {
        parentGroup.SetBlocksRaycasts(c.parentBlocks);
        parentGroup.SetInteractable(c.parentInteractable);
        childGroup.SetIgnoreParentGroups(c.childIgnoresParents);
        behind = front = 0;
        Step();
        TapScreen(Centre());
        const std::string got = front ? "front" : (behind ? "behind" : "none");
        EXPECT_EQ(got, c.clicked) << c.parentBlocks << c.parentInteractable << c.childIgnoresParents;
        EXPECT_LE(front + behind, 1);
    }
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
    auto* highCanvas = high.GetComponent<platform::ui::Canvas>();
    ASSERT_NE(highCanvas, nullptr);
    highCanvas->SetSortingOrder(-1);
    TapScreen(Centre());
    EXPECT_EQ(lowClicks, 1);
}

TEST_F(UiEvents, CameraCanvasesOrderByTheirPlaneWhateverTheDepthOfSingleGraphics) {
    auto& camObj = CreateObject("UICamera");
    auto& cam = camObj.AddComponent<platform::render::Camera>();
    cam.SetOrthographicSize(9.6f);
    auto cameraCanvas = [&](const std::string& name, float plane) -> GameObject& {
        GameObject& obj = MakeCanvas(name);
        auto* canvas = obj.GetComponent<platform::ui::Canvas>();
        if (canvas == nullptr) {
            ADD_FAILURE() << name << " has no canvas";
            return obj;
        }
        canvas->SetRenderMode(platform::ui::RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(&cam);
        canvas->SetPlaneDistance(plane);
        return obj;
    };
    int backClicks = 0, frontClicks = 0, farClicks = 0;
    auto& farCanvas = cameraCanvas("Far", 10.2f);
    MakeButton("FarButton", farCanvas, {0, 0}, {400, 400}, farClicks);
    auto& nearCanvas = cameraCanvas("Near", 10);
    MakeButton("Back", nearCanvas, {0, 0}, {400, 400}, backClicks);
    // Drawn over Back in the near canvas, but pushed back past the far canvas's plane.
    auto& front = MakeButton("Front", nearCanvas, {0, 0}, {200, 200}, frontClicks);
    Step();  // the canvases take their places in front of the camera
    const glm::vec3 at = front.GetTransform().Position();
    front.GetTransform().SetPosition({at.x, at.y, at.z + 0.5f});
    Step();
    ASSERT_GT(cam.DistanceAlongView(front.GetTransform().Position()), 10.2f);

    TapScreen(Centre());
    EXPECT_EQ(frontClicks, 1) << "the near canvas is in front, and Front is drawn last in it";
    EXPECT_EQ(backClicks + farClicks, 0);
    TapScreen(Centre({150, 150}));
    EXPECT_EQ(backClicks, 1);
    EXPECT_EQ(farClicks, 0);
}

TEST_F(UiEvents, NestedCanvasWithItsOwnRaycasterIsHitInDrawOrder) {
    auto& root = MakeCanvas("Root");
    int backClicks = 0, rowClicks = 0, coverClicks = 0;
    MakeButton("Back", root, {0, 0}, {600, 600}, backClicks);
    // A nested canvas (no sorting of its own) with its own raycaster, drawn over Back.
    auto& inner = MakeStretch("Inner", root);
    inner.AddComponent<platform::ui::Canvas>();
    inner.AddComponent<platform::ui::GraphicRaycaster>();
    MakeButton("Row", inner, {0, 0}, {200, 200}, rowClicks);
    Step();
    TapScreen(Centre());
    EXPECT_EQ(rowClicks, 1);
    EXPECT_EQ(backClicks, 0);
    // A root graphic drawn after the nested canvas covers its row.
    MakeButton("Cover", root, {0, 0}, {100, 100}, coverClicks);
    Step();
    TapScreen(Centre());
    EXPECT_EQ(coverClicks, 1);
    EXPECT_EQ(rowClicks, 1);
    const auto& overlays = LastDrawList().Overlays;
    ASSERT_EQ(overlays.size(), 3u);
    EXPECT_EQ(overlays[1].Name, "Row");
    EXPECT_EQ(overlays[2].Name, "Cover");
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

TEST_F(UiEvents, HandlerThatDisablesTheEventSystemEndsTheOtherPressesAfterItsOwnEvent) {
    auto& canvas = MakeCanvas();
    int clicks = 0;
    auto& stop = MakeButton("Stop", canvas, {-300, 0}, {200, 200}, clicks);
    stop.OnClick.Add([] { EventSystem::Current()->SetEnabled(false); });
    auto& other = MakeBox("Other", canvas, {300, 0}, {200, 200});
    auto& rec = other.AddComponent<Recorder>();
    Step();
    // The second finger holds "Other" while the first one's click switches input off.
    Touches({{InputEvent::Down(1, Centre({300, 0}))}, {InputEvent::Down(0, Centre({-300, 0}))},
             {InputEvent::Up(0, Centre({-300, 0})), InputEvent::Move(1, Centre({300, 5}))}});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(EventSystem::Current()->Enabled());
    EXPECT_EQ(rec.Count("down"), 1);
    EXPECT_EQ(rec.Count("up"), 1);
    EXPECT_EQ(EventSystem::Current()->PointerData(1), nullptr);
    Touches({{InputEvent::Up(1, Centre({300, 5}))}});
    EXPECT_EQ(rec.Count("click"), 0);
    EventSystem::Current()->SetEnabled(true);
    ASSERT_TRUE(TapObject("Other"));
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

// A graphic and a button keep what they read from their parents (canvas, raycaster, canvas
// groups, masks) from frame to frame; each change of the tree above them must reach the
// next frame's draw and raycast, not just new elements.
TEST_F(UiEvents, DrawAndRaycastFollowChangesAboveAnElement) {
    struct Tree {
        GameObject& a;
        GameObject& b;
        GameObject& panel;
        GameObject& inner;
        GameObject& item;
    };
    struct Seen {
        int sortingOrder = 0;
        int alpha = 0;  // a group's 0.5 and, when it stops interaction, the button's disabled tint's 0.5
        bool clipped = false;
        std::string hitModule;  // the raycaster's object when the ray hits the item; "" otherwise
        bool interactable = false;
    };
    auto text = [](const Seen& s) {
        return "order " + std::to_string(s.sortingOrder) + ", alpha " + std::to_string(s.alpha) +
               (s.clipped ? ", clipped" : "") + ", hit by \"" + s.hitModule + "\"" +
               (s.interactable ? ", interactable" : "");
    };
    struct Case {
        const char* name;
        std::function<void(Tree&)> before;  // applied and drawn, so the element has read it
        std::function<void(Tree&)> change;
        Seen seen;
    };
    auto group = [](GameObject& o) -> CanvasGroup& {
        auto& g = o.AddComponent<CanvasGroup>();
        g.SetAlpha(0.5f);
        g.SetBlocksRaycasts(false);
        g.SetInteractable(false);
        return g;
    };
    auto nestedCanvas = [](GameObject& o) -> platform::ui::Canvas& {
        auto& c = o.AddComponent<platform::ui::Canvas>();
        c.SetOverrideSorting(true);
        c.SetSortingOrder(9);
        return c;
    };
    auto nothing = [](Tree&) {};
    const Case cases[] = {
        {"moved to another canvas",
         nothing,
         [](Tree& t) { t.item.GetTransform().SetParent(&t.b.GetTransform()); },
         {5, 255, false, "B", true}},
        {"its panel moved to another canvas",
         nothing,
         [](Tree& t) { t.panel.GetTransform().SetParent(&t.b.GetTransform()); },
         {5, 255, false, "B", true}},
        {"canvas group added between it and its canvas",
         nothing,
         [&](Tree& t) { group(t.inner); },
         {0, 64, false, "", false}},
        {"that group removed",
         [&](Tree& t) { group(t.inner); },
         [](Tree& t) { platform::scene::Destroy(*t.inner.GetComponent<CanvasGroup>()); },
         {0, 255, false, "A", true}},
        {"that group disabled",
         [&](Tree& t) { group(t.inner); },
         [](Tree& t) { t.inner.GetComponent<CanvasGroup>()->SetEnabled(false); },
         {0, 255, false, "A", true}},
        {"that group enabled again",
         [&](Tree& t) { group(t.inner).SetEnabled(false); },
         [](Tree& t) { t.inner.GetComponent<CanvasGroup>()->SetEnabled(true); },
         {0, 64, false, "", false}},
        {"nested canvas inserted",
         nothing,
         [&](Tree& t) { nestedCanvas(t.inner); },
         {9, 255, false, "A", true}},
        {"nested canvas with its own raycaster inserted",
         nothing,
         [&](Tree& t) {
             nestedCanvas(t.inner);
             t.inner.AddComponent<platform::ui::GraphicRaycaster>();
         },
         {9, 255, false, "Inner", true}},
        {"nested canvas disabled",
         [&](Tree& t) { nestedCanvas(t.inner); },
         [](Tree& t) { t.inner.GetComponent<platform::ui::Canvas>()->SetEnabled(false); },
         {0, 255, false, "A", true}},
        {"raycaster of the nested canvas disabled",
         [&](Tree& t) {
             nestedCanvas(t.inner);
             t.inner.AddComponent<platform::ui::GraphicRaycaster>();
         },
         [](Tree& t) { t.inner.GetComponent<platform::ui::GraphicRaycaster>()->SetEnabled(false); },
         {9, 255, false, "A", true}},
        {"mask added above it",
         nothing,
         [](Tree& t) { t.panel.AddComponent<platform::ui::RectMask>(); },
         {0, 255, true, "A", true}},
        {"that mask removed",
         [](Tree& t) { t.panel.AddComponent<platform::ui::RectMask>(); },
         [](Tree& t) { platform::scene::Destroy(*t.panel.GetComponent<platform::ui::RectMask>()); },
         {0, 255, false, "A", true}},
    };
    for (const Case& c : cases) {
        auto& a = MakeCanvas("A", 0);
        auto& b = MakeCanvas("B", 5);
        auto& panel = MakeStretch("Panel", a);
        auto& inner = MakeStretch("Inner", panel);
        auto& item = MakeBox("Item", inner, {0, 0}, {200, 200});
        auto& button = item.AddComponent<Button>();
        Tree tree{a, b, panel, inner, item};
        auto look = [&] {
            Seen seen;
            if (const auto* draw = LastDrawList().FindDraw("Item")) {
                seen.sortingOrder = draw->Key.SortingOrder;
                seen.alpha = LastDrawList().VerticesOf(*draw)[0].Color.a;
                seen.clipped = draw->ClipRect.has_value();
            }
            std::vector<platform::ui::RaycastResult> hits;
            PointerEventData at;
            at.Position = Centre();
            EventSystem::Current()->RaycastAll(at, hits);
            if (!hits.empty() && hits.front().GameObject.Get() == &item)
                seen.hitModule = hits.front().Module->GetGameObject().Name();
            seen.interactable = button.IsInteractable();
            return seen;
        };
        c.before(tree);
        Step();
        look();
        c.change(tree);
        Step();
        Step();  // components destroyed in the change are gone after the first frame
        EXPECT_EQ(text(look()), text(c.seen)) << c.name;
        platform::scene::World::Current().DestroyImmediate(a);
        platform::scene::World::Current().DestroyImmediate(b);
    }
}

// The canvas keeps its graphics and the raycasters their targets between frames; each
// change of what is below the canvas must reach the next draw and raycast.
TEST_F(UiEvents, DrawAndRaycastFollowChangesBelowTheCanvas) {
    struct Tree {
        GameObject& canvas;
        GameObject& back;   // under front, drawn first
        GameObject& front;  // over back, same place
        GameObject& other;  // beside them, elsewhere
    };
    struct Case {
        const char* name;
        std::function<void(Tree&)> change;
        std::string draws;  // overlay draw names in order
        std::string top;    // the front-most hit at the centre
    };
    const Case cases[] = {
        {"nothing", [](Tree&) {}, "Back Front Other", "Front"},
        {"front's graphic disabled", [](Tree& t) { t.front.GetComponent<uitest::Box>()->SetEnabled(false); },
         "Back Other", "Back"},
        {"front deactivated", [](Tree& t) { t.front.SetActive(false); }, "Back Other", "Back"},
        {"front no raycast target",
         [](Tree& t) { t.front.GetComponent<uitest::Box>()->SetRaycastTarget(false); }, "Back Front Other",
         "Back"},
        {"front moved first", [](Tree& t) { t.front.GetTransform().SetAsFirstSibling(); }, "Front Back Other",
         "Back"},
        {"front destroyed", [](Tree& t) { platform::scene::World::Current().DestroyImmediate(t.front); },
         "Back Other", "Back"},
        {"front's graphic destroyed",
         [](Tree& t) { platform::scene::Destroy(*t.front.GetComponent<uitest::Box>()); }, "Back Other",
         "Back"},
        {"graphic added on top",
         [&](Tree& t) {
             MakeBox("Late", t.canvas, {0, 0}, {100, 100});
         },
         "Back Front Other Late", "Late"},
        {"other moved over the centre, inside front",
         [](Tree& t) {
             t.other.GetTransform().SetParent(&t.front.GetTransform(), false);
             Rect(t.other).SetAnchoredPosition({0, 0});
         },
         "Back Front Other", "Other"},
        {"canvas raycaster disabled",
         [](Tree& t) { t.canvas.GetComponent<platform::ui::GraphicRaycaster>()->SetEnabled(false); },
         "Back Front Other", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& canvas = MakeCanvas("Canvas");
        Tree tree{canvas, MakeBox("Back", canvas, {0, 0}, {300, 300}),
                  MakeBox("Front", canvas, {0, 0}, {200, 200}),
                  MakeBox("Other", canvas, {400, 600}, {50, 50})};
        auto draws = [&] {
            std::string out;
            for (const auto& d : LastDrawList().Overlays) out += (out.empty() ? "" : " ") + d.Name;
            return out;
        };
        auto top = [&] {
            std::vector<platform::ui::RaycastResult> hits;
            PointerEventData at;
            at.Position = Centre();
            EventSystem::Current()->RaycastAll(at, hits);
            return hits.empty() ? std::string() : hits.front().GameObject->Name();
        };
        Step();
        ASSERT_EQ(draws(), "Back Front Other");
        ASSERT_EQ(top(), "Front");
        c.change(tree);
        Step();
        Step();  // components destroyed in the change are gone after the first frame
        EXPECT_EQ(draws(), c.draws);
        EXPECT_EQ(top(), c.top);
        platform::scene::World::Current().DestroyImmediate(canvas);
    }
}

// The raycasters keep where their targets are; a move since the last raycast, of the target
// or anything above it, must reach the next raycast at once, without a frame between.
TEST_F(UiEvents, RaycastFollowsMovesMadeSinceTheLastOne) {
    struct Case {
        const char* name;
        void (*change)(GameObject& panel, GameObject& item);
        glm::vec2 hit;   // offset from the centre where the item is now hit
        glm::vec2 miss;  // where it was, now empty
    };
    const Case cases[] = {
        {"item moved",
         [](GameObject&, GameObject& item) {
             Rect(item).SetAnchoredPosition({300, 0});
         },
         {300, 0},
         {0, 0}},
        {"panel moved",
         [](GameObject& panel, GameObject&) {
             Rect(panel).SetAnchoredPosition({0, -400});
         },
         {0, -400},
         {0, 0}},
        {"panel scaled",
         [](GameObject& panel, GameObject&) {
             panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
         },
         {40, 0},
         {80, 0}},
        {"item shrunk",
         [](GameObject&, GameObject& item) {
             Rect(item).SetSizeDelta({10, 10});
         },
         {0, 0},
         {40, 0}},
        {"panel turned",
         [](GameObject& panel, GameObject&) {
             panel.GetTransform().SetLocalEulerAngles({0, 0, 90});
         },
         {0, 90},
         {90, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& canvas = MakeCanvas("Canvas");
        auto& panel = MakeStretch("Panel", canvas);
        // 200 wide, 20 high: only a quarter turn puts it on the vertical axis.
        auto& item = MakeBox("Item", panel, {0, 0}, {200, 20});
        auto topAt = [&](glm::vec2 offset) {
            std::vector<platform::ui::RaycastResult> hits;
            PointerEventData at;
            at.Position = Centre(offset);
            EventSystem::Current()->RaycastAll(at, hits);
            return hits.empty() ? std::string() : hits.front().GameObject->Name();
        };
        Step();
        ASSERT_EQ(topAt(c.miss), "Item");
        c.change(panel, item);
        EXPECT_EQ(topAt(c.hit), "Item");
        EXPECT_EQ(topAt(c.miss), "");
        platform::scene::World::Current().DestroyImmediate(canvas);
    }
}

}  // namespace

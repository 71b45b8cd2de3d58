// The tap detector on a full-screen tap area: only the object hit at the press counts, the
// ignore list lets hits through (also with one entry or none), TouchCancel cancels only a
// press in progress, and the game screen's own tap area takes taps that no window covers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/TapEvent.h"
#include "platform/loop/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"

using game::TapEvent;
using platform::loop::InputEvent;
using platform::scene::GameObject;

namespace {

// Screen points (pixels from the bottom-left of the 1080 x 1920 screen).
constexpr glm::vec2 kOpen{540, 300};      // only the tap area
constexpr glm::vec2 kWindow{270, 1500};   // a window in front of the tap area
constexpr glm::vec2 kLog{810, 1500};      // the ignored log, in front of the tap area
constexpr glm::vec2 kLogLine{810, 1700};  // a line inside the log

class TapEventTest : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        GameObject& canvas = CreateObject("Canvas", true);
        canvas.AddComponent<platform::ui::Canvas>();
        canvas.AddComponent<platform::ui::GraphicRaycaster>();
        GameObject& area = Box("TapArea", canvas, {540, 960}, {1080, 1920});
        area.AddComponent<platform::ui::Button>().SetInteractable(false);
        tap = &area.AddComponent<TapEvent>();
        Box("Window", canvas, {270, 1500}, {400, 400});
        log = &Box("Log", canvas, {810, 1500}, {400, 800});
        Box("Line", *log, {0, 200}, {300, 100});
        area.GetComponent<platform::ui::Button>()->OnClick.Add([this] { ++clicks; });
        tap->OnTap.Add([this] {
            ++taps;
            tappedSeen = tap->Tapped();
        });
    }

    // An image of `size` centred at `at` (screen pixels for a child of the canvas, else
    // relative to the parent's centre).
    GameObject& Box(const std::string& name, GameObject& parent, glm::vec2 at, glm::vec2 size) {
        GameObject& o = CreateObject(name, true, &parent.GetTransform());
        auto* rect = o.GetTransform().AsRect();
        const bool onCanvas = parent.GetComponent<platform::ui::Canvas>() != nullptr;
        rect->SetAnchorMin(onCanvas ? glm::vec2(0, 0) : glm::vec2(0.5f, 0.5f));
        rect->SetAnchorMax(rect->AnchorMin());
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(at);
        o.AddComponent<platform::ui::Image>();
        return o;
    }

    // Presses at `from`, holds a frame, moves to `to` and releases there; the clicks it made.
    int PressAndRelease(glm::vec2 from, glm::vec2 to) {
        const int before = clicks;
        Touches({{InputEvent::Down(0, from)}, {}, {InputEvent::Move(0, to)}, {InputEvent::Up(0, to)}});
        Frames(2);
        return clicks - before;
    }

    TapEvent* tap = nullptr;
    GameObject* log = nullptr;
    int clicks = 0, taps = 0;
    bool tappedSeen = false;
};

TEST_F(TapEventTest, OnlyTheObjectHitAtThePressCounts) {
    struct Case {
        const char* name;
        glm::vec2 from, to;
        bool ignoreLog;
        int clicks;
    };
    const Case cases[] = {
        // With nothing ignored, a plain tap still fires.
        {"a tap on the open screen, empty ignore list", kOpen, kOpen, false, 1},
        {"released over a window: the press counts", kOpen, kWindow, false, 1},
        {"pressed over a window, released over the open screen", kWindow, kOpen, false, 0},
        {"pressed over the log while it is not ignored", kLog, kLog, false, 0},
        {"the ignored log in front lets the tap through", kLog, kLog, true, 1},
        {"so does a line inside the ignored log", kLogLine, kLogLine, true, 1},
        {"the window still blocks with the log ignored", kWindow, kWindow, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tap->IgnoreTouchObject.clear();
        if (c.ignoreLog) tap->AddIgnore(*log);
        EXPECT_EQ(PressAndRelease(c.from, c.to), c.clicks);
        EXPECT_FALSE(tap->Tapping());
    }
    EXPECT_EQ(taps, clicks) << "OnTap follows each click";
    EXPECT_TRUE(tappedSeen) << "Tapped holds in the frame of the tap";
    // With two entries the ignored window lets the tap through; removing it blocks again.
    tap->IgnoreTouchObject.clear();
    tap->AddIgnore(*log);
    tap->AddIgnore(*Ui().Find("Window"));
    EXPECT_EQ(PressAndRelease(kWindow, kWindow), 1);
    tap->RemoveIgnore(*Ui().Find("Window"));
    EXPECT_EQ(PressAndRelease(kWindow, kWindow), 0);
}

TEST_F(TapEventTest, TouchCancelStopsOnlyThePressInProgress) {
    tap->SetTouchCancel(true);
    EXPECT_FALSE(tap->TouchCancel()) << "no press runs, so nothing is cancelled";
    EXPECT_EQ(PressAndRelease(kOpen, kOpen), 1);

    // Cancelled while held: no click on release, and the release ends the cancel.
    Touches({{InputEvent::Down(0, kOpen)}, {}});
    ASSERT_TRUE(tap->Tapping());
    tap->SetTouchCancel(true);
    EXPECT_TRUE(tap->TouchCancel());
    Touches({{InputEvent::Up(0, kOpen)}});
    Frames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(tap->TouchCancel());

    // Cancelled and cleared again within the press: the tap goes through.
    Touches({{InputEvent::Down(0, kOpen)}, {}});
    tap->SetTouchCancel(true);
    tap->SetTouchCancel(false);
    Touches({{InputEvent::Up(0, kOpen)}});
    Frames(2);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(taps, 2);
}

TEST_F(TapEventTest, AnObjectGoneSinceThePressTapsNothing) {
    tap->AddIgnore(*log);
    Touches({{InputEvent::Down(0, kWindow)}, {}});
    platform::scene::World::Current().DestroyImmediate(*Ui().Find("Window"));
    Touches({{InputEvent::Up(0, kWindow)}});
    Frames(2);
    EXPECT_EQ(clicks, 0) << "the press hit the window, not the tap area";
}

// The game screen's own tap area, made with its layers.
class GameScreenTapTest : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        auto& root = CreateObject("GameUIManager", true);
        ui = &root.AddComponent<game::GameUIManager>();
        ui->BuildScreen();
        ASSERT_TRUE(ui->TapEvent);
        ui->TapEvent->OnTap.Add([this] { ++taps; });
    }
    game::GameUIManager* ui = nullptr;
    int taps = 0;
};

TEST_F(GameScreenTapTest, TheTapAreaLiesBehindEveryCanvasAndTakesTapsNothingCovers) {
    TapScreen({540, 200});
    Step();
    EXPECT_EQ(taps, 1);

    // A window of the game canvas takes its own taps.
    GameObject& window = CreateObject("Window", true, ui->UIWrap.Get());
    window.GetTransform().AsRect()->SetSizeDelta({400, 400});
    window.AddComponent<platform::ui::Image>();
    TapScreen({540, 960});
    Step();
    EXPECT_EQ(taps, 1);

    // So does a button of another canvas drawn below the game canvas, as out-game screens are.
    GameObject& screen = CreateObject("OutGameCanvas", true);
    screen.AddComponent<platform::ui::Canvas>().SetSortingOrder(0);
    screen.AddComponent<platform::ui::GraphicRaycaster>();
    GameObject& button = CreateObject("Next", true, &screen.GetTransform());
    auto* rect = button.GetTransform().AsRect();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetSizeDelta({200, 100});
    rect->SetAnchoredPosition({270, 240});
    button.AddComponent<platform::ui::Image>();
    int nexts = 0;
    button.AddComponent<platform::ui::Button>().OnClick.Add([&] { ++nexts; });
    ASSERT_TRUE(TapObject("OutGameCanvas/Next"));
    Step();
    EXPECT_EQ(nexts, 1);
    EXPECT_EQ(taps, 1);

    TapScreen({540, 200});
    Step();
    EXPECT_EQ(taps, 2);
}

}  // namespace

// The fixture's probes: RunUntil's frame cap, failing taps and what their failures show,
// and the UI tree dump that goes with them.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/drive/InputDriver.h"
#include "platform/drive/UiQuery.h"
#include "platform/log/Log.h"
#include "platform/tests/ui/UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

using platform::drive::UiQuery;
using platform::ui::Button;
using platform::ui::CanvasGroup;
using uitest::UiTest;

namespace {

// Provokes the fixture's own helpers into failing and checks that the report is useful.
// EXPECT_NONFATAL_FAILURE catches the failure a helper raises and matches part of its message, so
// the surrounding test still passes. A test builds a small canvas, calls a helper that cannot
// succeed, then checks its return value and that frames or input moved no further than they
// should.
class UiProbes : public UiTest {};

TEST_F(UiProbes, RunUntilStopsOnTheFrameThePredicateHoldsAndFailsPastItsCap) {
    const int start = platform::loop::Time::FrameCount();
    auto reached = [start](int n) {
        return [start, n] { return platform::loop::Time::FrameCount() - start >= n; };
    };
    // The cap is inclusive: a predicate that first holds after the third frame passes with a cap
    // of 3.
    EXPECT_TRUE(RunUntil(reached(3), 3));
    EXPECT_EQ(platform::loop::Time::FrameCount() - start, 3);
    EXPECT_TRUE(RunUntil(reached(3), 0));  // already true: no frame runs
    EXPECT_EQ(platform::loop::Time::FrameCount() - start, 3);

    auto& canvas = MakeCanvas();
    MakeBox("Waiting", canvas, {0, 0}, {10, 10});
    platform::log::Log::Warning("still loading");
    bool ok = true;
    // Three frames have run, so five more reach 8, far short of the 100 the predicate wants.
    EXPECT_NONFATAL_FAILURE(ok = RunUntil(reached(100), 5), "condition not met within 5 frames");
    EXPECT_FALSE(ok);
    EXPECT_EQ(platform::loop::Time::FrameCount() - start, 8);
    // The message carries the UI tree and the last log lines.
    EXPECT_NONFATAL_FAILURE(RunUntil([] { return false; }, 1), "  Waiting");
    EXPECT_NONFATAL_FAILURE(RunUntil([] { return false; }, 1), "still loading");
}

TEST_F(UiProbes, FailingTapReportsWhyWithTheTreeAndInjectsNothing) {
    auto& canvas = MakeCanvas();
    int clicks = 0;
    auto& ok = MakeBox("Ok", canvas, {0, 0}, {200, 100});
    ok.AddComponent<Button>().OnClick.Add([&clicks] { ++clicks; });
    // Added after Ok and stretched over the canvas, so it takes the hit at the button's position.
    MakeStretch("Modal", canvas).AddComponent<uitest::Box>();
    Step();
    // Starts true so that the false below must come from TapObject.
    bool tapped = true;
    EXPECT_NONFATAL_FAILURE(tapped = TapObject("Ok"), "covered by 'Canvas/Modal'");
    EXPECT_FALSE(tapped);
    EXPECT_NONFATAL_FAILURE(TapObject("Missing"), "no object 'Missing'");
    EXPECT_NONFATAL_FAILURE(TypeText("Ok", "abc"), "'Ok' has no input field");
    EXPECT_EQ(platform::drive::InputDriver::QueuedFrames(), 0);
    // Gives any press that was queued after all the frames to reach the button before clicks is
    // read.
    Frames(2);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiProbes, TreeDumpShowsNamesActiveFlagsTextsAndGroups) {
    auto& canvas = MakeCanvas();
    auto& panel = MakeStretch("Panel", canvas);
    auto& group = panel.AddComponent<CanvasGroup>();
    group.SetAlpha(0.5f);
    group.SetBlocksRaycasts(false);
    MakeBox("Title", panel, {0, 0}, {10, 10}).GetComponent<uitest::Box>()->text = "Hello";
    auto& hidden = MakeBox("Hidden", panel, {0, 0}, {10, 10});
    MakeBox("Inner", hidden, {0, 0}, {10, 10});
    hidden.SetActive(false);
    // Inner's own flag is still set, so it is marked by its parent's state, not as inactive
    // itself.
    EXPECT_EQ(UiQuery::DumpTree(),
              "Canvas\n"
              "  Panel group(alpha=0.5, no raycasts)\n"
              "    Title text=\"Hello\"\n"
              "    Hidden [inactive] text=\"\"\n"
              "      Inner [parent inactive] text=\"\"\n");
}

}  // namespace

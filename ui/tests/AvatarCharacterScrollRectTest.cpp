// The avatar carousel's scroll view on a small template of five 400-wide pages, driven by
// drags and flicks: how far a drag must go to change the page, the flick-only mode's 10-pixel
// rule, the ends with and without the loop, the loop's jump over the sentinel pages and the
// report once the view has come to rest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "platform/drive/UiQuery.h"
#include "platform/loop/Input.h"
#include "platform/storage/Resources.h"
#include "platform/templates/Instantiate.h"
#include "ui/AvatarCharacterScrollRect.h"
#include "ui/testing/LayoutChecks.h"

namespace {

using game::AvatarCharacterScrollRect;
using platform::drive::UiQuery;

// A 400 x 300 view over five pages of 400.
std::string CarouselTemplate(bool loop, bool flickOnly, float smoothness) {
    return std::string(R"({
  "name": "Carousel",
  "rect": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "size": [1000, 700] },
  "children": [
    { "name": "Scroll View",
      "rect": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "size": [400, 300] },
      "components": [ { "type": "Image", "Color": "#202020FF" },
                      { "type": "AvatarCharacterScrollRect", "Content": { "ref": "Content" }, "Vertical": false,
                        "hPageNum": 5, "IsLoop": )") +
           (loop ? "true" : "false") + R"(, "m_FlickOnly": )" + (flickOnly ? "true" : "false") +
           R"(, "m_Smoothness": )" + std::to_string(smoothness) + R"( } ],
      "children": [ { "name": "Content",
                      "rect": { "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "size": [2000, 300] } } ] } ]
})";
}

class CarouselScroll : public game::testing::GameTestEngine {
protected:
    void Make(bool loop, bool flickOnly, float smoothness = 15) {
        const std::string path = std::string("Prefabs/Testing/Carousel") + (loop ? "L" : "") +
                                 (flickOnly ? "F" : "") + std::to_string(static_cast<int>(smoothness));
        platform::storage::Resources::AddVirtual(path + ".json",
                                                 CarouselTemplate(loop, flickOnly, smoothness));
        auto& canvas = CreateObject("Canvas", true);
        ui_test::MakeGameCanvas(canvas);
        auto made = platform::templates::Instantiate(path, &canvas.GetTransform());
        EXPECT_TRUE(made) << (made ? "" : made.Message());
        if (!made) std::abort();
        (*made)->SetActive(true);
        Scroll = UiQuery::Find("Scroll View")->GetComponent<AvatarCharacterScrollRect>();
        if (!Scroll) std::abort();
        Scroll->OnScrollEnd.Add([this] { Ends.push_back(Scroll->HorizontalNormalizedPosition()); });
        Step();
    }
    // Frames until the view stands on its target, then one more for the report.
    void Settle() {
        Step();
        RunUntil([this] { return Scroll->NormalizedPosition() == Scroll->TargetPosition(); }, 300);
        Step();
    }
    void GoTo(int page) {
        Scroll->ScrollImmediatelyTo(page);
        Settle();
        Ends.clear();
    }
    glm::vec2 Centre() { return UiQuery::ScreenRect("Scroll View")->center(); }
    // The finger moves this many screen pixels to the right over the frames.
    void DragBy(float dx, int frames = 20) { Drag(Centre(), Centre() + glm::vec2(dx, 0), frames); }

    AvatarCharacterScrollRect* Scroll = nullptr;
    std::vector<float> Ends;  // the position at each OnScrollEnd
};

TEST_F(CarouselScroll, ADragChangesThePageByOneOnceItCoversATenth) {
    Make(false, false);
    struct DragCase {
        const char* name;
        int from;
        float pages;  // positive: toward the next page (the finger moves left)
        int index;
    };
    const DragCase cases[] = {
        {"5 % snaps back", 1, 0.05f, 1},        {"15 % moves on", 1, 0.15f, 2},
        {"250 % moves one page", 1, 2.5f, 2},   {"15 % back", 3, -0.15f, 2},
        {"5 % back snaps back", 3, -0.05f, 3},  {"past the last page", 4, 0.5f, 4},
        {"before the first page", 0, -0.5f, 0},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        GoTo(c.from);
        DragBy(-400 * c.pages);
        Settle();
        EXPECT_EQ(Scroll->hIndex(), c.index);
        EXPECT_NEAR(Scroll->HorizontalNormalizedPosition(), c.index / 4.0f, 1e-5f) << "at rest on the page";
        EXPECT_EQ(Ends.size(), 1u) << "one report once at rest";
    }
}

TEST_F(CarouselScroll, FlickOnlyCountsTheWholeMovementAndJumpsStraightToThePage) {
    Make(false, true);
    struct FlickCase {
        const char* name;
        float dx;  // screen pixels of the finger's movement
        int index;
    };
    const FlickCase cases[] = {
        {"10 px right changes nothing", 10, 2},    {"11 px right is the next page", 11, 3},
        {"11 px left is the page before", -11, 1}, {"a long drag left still one page", -300, 1},
        {"10 px left changes nothing", -10, 2},
    };
    for (const FlickCase& c : cases) {
        SCOPED_TRACE(c.name);
        GoTo(2);
        const float before = Scroll->HorizontalNormalizedPosition();
        // Down, the whole movement in one frame, up: the drag begins at the event system's
        // 10-pixel threshold, measured from where the finger went down.
        Drag(Centre(), Centre() + glm::vec2(c.dx, 0), 1);
        EXPECT_EQ(Scroll->hIndex(), c.index);
        Step();
        Step();
        EXPECT_FLOAT_EQ(Scroll->HorizontalNormalizedPosition(), c.index / 4.0f)
            << "no glide: on the page two frames after the release";
        if (c.index == 2) {
            EXPECT_FLOAT_EQ(before, Scroll->HorizontalNormalizedPosition());
        }
        EXPECT_EQ(Ends.size(), c.index == 2 ? 0u : 1u);
    }
    // The content does not follow the finger.
    GoTo(2);
    const float before = Scroll->HorizontalNormalizedPosition();
    platform::loop::Input::QueueFrame({platform::loop::InputEvent::Down(0, Centre())});
    for (int i = 1; i <= 5; ++i)
        platform::loop::Input::QueueFrame(
            {platform::loop::InputEvent::Move(0, Centre() - glm::vec2(30.0f * i, 0))});
    RunQueuedInput();
    EXPECT_FLOAT_EQ(Scroll->HorizontalNormalizedPosition(), before) << "held 150 px away";
    platform::loop::Input::QueueFrame({platform::loop::InputEvent::Up(0, Centre() - glm::vec2(150, 0))});
    RunQueuedInput();
}

TEST_F(CarouselScroll, AFlickThatLandsAndJumpsInOneFrameIsReportedOnce) {
    // An approach fast enough to land in one frame: the landing and the flick-only jump are
    // one movement.
    Make(false, true, 120);
    GoTo(1);
    Scroll->FlickR();
    Frames(4);
    EXPECT_EQ(Scroll->hIndex(), 2);
    EXPECT_EQ(Ends.size(), 1u);
}

TEST_F(CarouselScroll, AtTheEndsTheFlicksGoRoundOnlyWhenLooping) {
    Make(false, false);
    GoTo(0);
    Scroll->FlickL();
    EXPECT_EQ(Scroll->hIndex(), 0);
    Settle();
    EXPECT_TRUE(Ends.empty()) << "nothing moved, nothing reported";
    GoTo(4);
    Scroll->FlickR();
    EXPECT_EQ(Scroll->hIndex(), 4);
    Settle();
    EXPECT_TRUE(Ends.empty());

    Scroll->SetIsLoop(true);
    Scroll->ScrollImmediatelyTo(0);
    Scroll->FlickL();
    EXPECT_EQ(Scroll->hIndex(), 4) << "round to the last page";
    Scroll->ScrollImmediatelyTo(4);
    Scroll->FlickR();
    EXPECT_EQ(Scroll->hIndex(), 0) << "round to the first page";
}

TEST_F(CarouselScroll, TheLoopJumpsOverTheSentinelPageAndReportsOnceAtRest) {
    // Three entries: pages 0 and 4 are copies of entries 3 and 1 (pages 3 and 1).
    Make(true, false);
    struct LoopCase {
        const char* name;
        int from;
        bool right;
        int settles;
    };
    const LoopCase cases[] = {{"page 1 to 0 settles on 3", 1, false, 3},
                              {"page 3 to 4 settles on 1", 3, true, 1}};
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        GoTo(c.from);
        ASSERT_EQ(Scroll->hIndex(), c.from);
        c.right ? Scroll->FlickR() : Scroll->FlickL();
        float last = Scroll->HorizontalNormalizedPosition();
        bool jumped = false;
        for (int frame = 0; frame < 300 && !(jumped && Ends.size() == 1u); ++frame) {
            Step();
            const float now = Scroll->HorizontalNormalizedPosition();
            if (std::abs(now - last) > 0.5f) {
                jumped = true;
                // The jump comes as soon as the position passed 0.1 (or 0.9), before the sentinel page.
                EXPECT_NEAR(std::abs(now - last), 0.75f, 0.1f);
                EXPECT_EQ(Scroll->hIndex(), c.settles);
                EXPECT_TRUE(Ends.empty()) << "nothing reported on the way";
            }
            last = now;
        }
        EXPECT_TRUE(jumped);
        ASSERT_EQ(Ends.size(), 1u);
        EXPECT_FLOAT_EQ(Ends[0], c.settles * 0.25f) << "reported at rest on the real page";
        Frames(5);
        EXPECT_EQ(Ends.size(), 1u) << "once";
        EXPECT_EQ(Scroll->hIndex(), c.settles);
    }
}

TEST_F(CarouselScroll, AScrollMovesFromTheNextFrameAndLandsExactly) {
    Make(false, false);
    GoTo(0);
    Scroll->ScrollTo(3);
    Step();
    EXPECT_FLOAT_EQ(Scroll->HorizontalNormalizedPosition(), 0) << "the new target counts from the next frame";
    Step();
    EXPECT_GT(Scroll->HorizontalNormalizedPosition(), 0);
    Settle();
    EXPECT_FLOAT_EQ(Scroll->HorizontalNormalizedPosition(), 0.75f);
    EXPECT_EQ(Ends.size(), 1u);

    Scroll->SetHPageNum(3);
    Scroll->ScrollImmediatelyTo(2);
    EXPECT_FLOAT_EQ(Scroll->TargetPosition().x, 1.0f) << "the step follows the page count";
}

}  // namespace

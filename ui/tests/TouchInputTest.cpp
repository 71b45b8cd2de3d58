// The touch input components through the real input path: the swipe detector's thresholds
// (exclusive 100 px, the dominant axis, equal axes none), a long touch drag raising one swipe
// per 100 px while a release-only detector raises one, the quiet first second, and events
// switched off still moving the reference point; the touch effect placed under the finger and
// gone after its start lifetime; the pointer listener's pressed and hover flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "platform/loop/Input.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/Resources.h"
#include "platform/templates/TemplateLoader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "ui/PointerListener.h"
#include "ui/SwipeDetector.h"
#include "ui/TouchParticles.h"

namespace {

using platform::loop::InputEvent;

// Counts of the raised swipes. The order up, down, left, right matters, because the tests write
// expected values as bare lists: {0, 0, 0, 1} is one swipe to the right. The defaulted == lets
// EXPECT_EQ compare all four at once.
struct SwipeCounts {
    int up = 0, down = 0, left = 0, right = 0;
    friend bool operator==(const SwipeCounts&, const SwipeCounts&) = default;
};

// Spells the counts out for failure messages, since gtest can print a struct without a printer of
// its own only as raw bytes.
std::string Describe(const SwipeCounts& c) {
    return "up " + std::to_string(c.up) + ", down " + std::to_string(c.down) + ", left " +
           std::to_string(c.left) + ", right " + std::to_string(c.right);
}

// Attaches a listener to each of the detector's four events and feeds it touches frame by frame.
// Counts add up over a whole test, so a test with several gestures resets them in between.
class SwipeTest : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        detector = &CreateObject("SwipeDetector").AddComponent<game::SwipeDetector>();
        detector->onSwipeUp.Add([this] {
            ++counts.up;
            // The points are copied while the event is being raised, because the detector's
            // reference point moves on afterwards and a later read would show other values.
            seen.push_back({detector->FingerUp(), detector->FingerDown()});
        });
        detector->onSwipeDown.Add([this] { ++counts.down; });
        detector->onSwipeLeft.Add([this] { ++counts.left; });
        detector->onSwipeRight.Add([this] { ++counts.right; });
    }
    // The extra 0.1 s keeps the tests clear of the exact end of the quiet time.
    void PastQuietSecond() { Seconds(game::SwipeDetector::QuietSeconds + 0.1); }
    // A press at `from` and, a frame later, its release at from + by.
    void PressRelease(glm::vec2 from, glm::vec2 by) {
        // Three frames of input: the press, the release, and one without events. No move is sent,
        // so the whole distance arrives with the release.
        Touches({{InputEvent::Down(0, from)}, {InputEvent::Up(0, from + by)}, {}});
    }
    // One frame of input.
    void Frame(InputEvent e) { Touches({{e}}); }

    struct Points {
        glm::vec2 up, down;
    };
    game::SwipeDetector* detector = nullptr;
    SwipeCounts counts;
    std::vector<Points> seen;  // FingerUp and FingerDown as each swipe-up listener saw them
};

TEST_F(SwipeTest, AReleaseRaisesTheSwipeOfItsDominantAxisPastTheThreshold) {
    // Waited out once for all cases, as the quiet time is not repeated for each touch.
    PastQuietSecond();
    struct Case {
        const char* name;
        glm::vec2 by;
        SwipeCounts expected;
    };
    // Positive y is up. The threshold is exclusive, so 100 raises nothing and 101 does. For {140,
    // -90} the x distance is the larger and right wins; {150, 150} passes the threshold on both
    // axes but has no larger one, so nothing is raised.
    const Case cases[] = {
        {"100 px up is not enough", {0, 100}, {}},  {"101 px up", {0, 101}, {1, 0, 0, 0}},
        {"101 px down", {0, -101}, {0, 1, 0, 0}},   {"101 px right", {101, 0}, {0, 0, 0, 1}},
        {"101 px left", {-101, 0}, {0, 0, 1, 0}},   {"equal axes", {150, 150}, {}},
        {"mostly right", {140, -90}, {0, 0, 0, 1}}, {"mostly up", {-60, 130}, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, the swipes of earlier cases would be counted again.
        counts = {};
        PressRelease({500, 800}, c.by);
        EXPECT_EQ(counts, c.expected) << Describe(counts);
    }
}

TEST_F(SwipeTest, ALongTouchDragRaisesOneSwipePerThresholdUnlessOnlyReleasesCount) {
    PastQuietSecond();
    // 350 px up in 10 px steps.
    std::vector<std::vector<InputEvent>> drag{{InputEvent::Down(0, {500, 400})}};
    // Finger 0 moves from 410 to 750, one step a frame, and is then released where it already is,
    // so the release adds no distance.
    for (int y = 410; y <= 750; y += 10) drag.push_back({InputEvent::Move(0, {500, static_cast<float>(y)})});
    drag.push_back({InputEvent::Up(0, {500, 750})});
    drag.push_back({});

    Touches(drag);
    // A distance of exactly 100 does not count, so each swipe takes 110 px at this step: they come
    // at 510, 620 and 730. The 20 px left at 750 are too few for a fourth.
    EXPECT_EQ(counts, (SwipeCounts{3, 0, 0, 0})) << Describe(counts);
    // Stops the test here if a swipe is missing, before the list is indexed.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].up, glm::vec2(500, 400)) << "the listener sees where the swipe began";
    EXPECT_EQ(seen[0].down, glm::vec2(500, 510)) << "and where it was recognised";
    EXPECT_EQ(seen[1].up, glm::vec2(500, 510)) << "the next one is measured from there";

    counts = {};
    detector->detectSwipeOnlyAfterRelease = true;
    // The same drag again. Its press sets the reference back to 400, so the release at 750
    // measures 350 px and raises one swipe however far that is past the threshold. Measured from
    // the last swipe at 730 it would raise none.
    Touches(drag);
    EXPECT_EQ(counts, (SwipeCounts{1, 0, 0, 0})) << "only the release is tested: " << Describe(counts);
}

TEST_F(SwipeTest, NothingIsRaisedInTheFirstSecond) {
    // 300 px is far past the threshold, so only the quiet time can hold this swipe back. The same
    // gesture is repeated after it and raises one.
    PressRelease({500, 800}, {0, 300});
    EXPECT_EQ(counts, SwipeCounts{}) << Describe(counts);
    PastQuietSecond();
    PressRelease({500, 800}, {0, 300});
    EXPECT_EQ(counts, (SwipeCounts{1, 0, 0, 0})) << Describe(counts);
}

TEST_F(SwipeTest, ASwipeWithEventsOffRaisesNothingButMovesTheReferencePoint) {
    PastQuietSecond();
    detector->IsEnableSwipeEvent = false;
    Frame(InputEvent::Down(0, {500, 100}));
    // 150 px from the press, enough for a swipe. The finger stays down from one Frame call to the
    // next, so these calls form a single drag.
    Frame(InputEvent::Move(0, {500, 250}));
    EXPECT_EQ(counts, SwipeCounts{}) << "recognised, not raised";
    EXPECT_EQ(detector->FingerUp(), glm::vec2(500, 250)) << "the reference point moved all the same";

    detector->IsEnableSwipeEvent = true;
    Frame(InputEvent::Move(0, {500, 300}));
    EXPECT_EQ(counts, SwipeCounts{}) << "50 px from the moved reference, 200 px from the press";
    // 110 px from the reference at 250, so this one is raised.
    Frame(InputEvent::Move(0, {500, 360}));
    EXPECT_EQ(counts, (SwipeCounts{1, 0, 0, 0})) << Describe(counts);
    Frame(InputEvent::Up(0, {500, 360}));
}

// A full-screen overlay canvas for the touch effect and the pointer listener.
class CanvasInputTest : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        auto& root = CreateObject("Canvas", true);
        canvas = &root.AddComponent<platform::ui::Canvas>();
        root.AddComponent<platform::ui::GraphicRaycaster>();
    }
    platform::ui::Canvas* canvas = nullptr;
};

TEST_F(CanvasInputTest, ATouchPlacesTheEffectUnderTheFingerUntilItsStartLifetimeHasPassed) {
    platform::storage::Resources::AddVirtual(
        "Prefabs/Test/Sparkle.json",
        R"({"name": "Sparkle", "components": [{"type": "ParticleSystem", "StartLifetime": 1.5, "Loop": false}]})");
    auto sparkle = platform::templates::TemplateLoader::Load("Prefabs/Test/Sparkle");
    ASSERT_TRUE(sparkle) << sparkle.Message();
    auto& touches = CreateObject("TouchParticles").AddComponent<game::TouchParticles>();
    touches.myCanvas = platform::Ref<platform::ui::Canvas>(canvas);
    touches.particlesAsset = *sparkle;
    Step();

    // The finger goes down here and is lifted only at the end of the test, so the effect must
    // disappear by its lifetime and not by the release.
    Touches({{InputEvent::Down(0, {300, 700})}});
    auto* effect = platform::scene::GameObject::Find("Sparkle");
    ASSERT_NE(effect, nullptr) << "a press makes one effect";
    EXPECT_EQ(touches.LiveCount(), 1);
    // Compared in screen pixels, the units of the touch, because the effect's world position
    // depends on how the canvas is placed and scaled.
    const glm::vec2 onScreen = canvas->WorldToScreen(effect->GetTransform().Position());
    EXPECT_NEAR(onScreen.x, 300, 0.5f);
    EXPECT_NEAR(onScreen.y, 700, 0.5f);
    // A Ref turns false once its object is destroyed, which the raw pointer could not tell.
    const platform::Ref<platform::scene::GameObject> live(effect);
    Frames(5);
    EXPECT_EQ(touches.LiveCount(), 1) << "held, the finger makes no second effect";

    // With the five frames before, about 1.4 s since the press; the next 0.25 s bring it to about
    // 1.65 s, so the 1.5 s limit falls between the two checks.
    Seconds(1.3);
    EXPECT_TRUE(live) << "still there before 1.5 s";
    Seconds(0.25);
    EXPECT_FALSE(live) << "gone once 1.5 s have passed";
    EXPECT_EQ(touches.LiveCount(), 0);
    Touches({{InputEvent::Up(0, {300, 700})}, {}});
}

TEST_F(CanvasInputTest, ThePointerListenerTellsPressedAndHover) {
    auto& panel = CreateObject("Panel", true, &canvas->GetTransform());
    auto* rect = panel.GetTransform().AsRect();
    rect->SetAnchoredPosition({0, 0});
    rect->SetSizeDelta({200, 200});
    // The raycaster finds graphics, so the panel needs an Image to be hit by the pointer.
    panel.AddComponent<platform::ui::Image>();
    auto& listener = panel.AddComponent<game::PointerListener>();
    Step();
    // The rectangle is taken after a frame of layout, so the touch lands on the panel's centre at
    // whatever scale the canvas has.
    const auto box = Ui().ScreenRect("Panel");
    ASSERT_TRUE(box);
    const glm::vec2 centre = box->center();

    Touches({{InputEvent::Down(0, centre)}, {}});
    EXPECT_TRUE(listener.Pressed);
    EXPECT_TRUE(listener.Hover);
    // 400 px to the side is well outside a panel 200 wide, whose edge lies 100 from its centre.
    // The two flags part here: Hover follows the position, Pressed the finger.
    Touches({{InputEvent::Move(0, centre + glm::vec2(400, 0))}, {}});
    EXPECT_TRUE(listener.Pressed) << "pressed until the pointer goes up";
    EXPECT_FALSE(listener.Hover) << "no longer over it";
    // Released away from the panel, which must still clear Pressed; otherwise a press dragged off
    // the panel would stay set.
    Touches({{InputEvent::Up(0, centre + glm::vec2(400, 0))}, {}});
    EXPECT_FALSE(listener.Pressed);
    EXPECT_FALSE(listener.Hover);
}

}  // namespace

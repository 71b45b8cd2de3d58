// Tweens on the test clock (1/60 s frames): the easing formulas, the frame a tween starts and
// ends on, delays, stop versus complete, destroyed targets, unscaled time, sequences,
// punches and shakes.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/loop/Time.h"
#include "platform/scene/World.h"
#include "platform/testing/TestEngine.h"
#include "platform/tween/Tweens.h"

using platform::Random;
using platform::Ref;
using platform::log::LogType;
using platform::loop::Time;
using platform::scene::Behaviour;
using platform::scene::GameObject;
using platform::scene::RectTransform;
using platform::tween::Ease;
using platform::tween::LoopType;
using platform::tween::Tween;
using platform::tween::Tweens;

namespace {

// Pins down curves, tweens and random numbers by exact frame and value. The curve tests evaluate
// Ease directly, mostly from a table. The tween tests share a fixture: a test creates objects,
// starts tweens on the engine's Tweens through chained setters, advances the clock with Step or
// Frames, and compares what the callbacks recorded. Expected frames follow from the durations, so
// 0.1 s is six frames and 0.05 s is three. Shakes draw from the shared Random, which is why their
// test seeds it again between runs.
struct EaseCase {
    Ease::Type ease;
    float t;
    // May lie outside 0 to 1, since back and elastic curves overshoot: InBack at 0.5 gives about
    // -0.088.
    float expected;
};

// Hand-computed from the standard formulas (back overshoot 1.70158, elastic periods 1/3 and 0.45).
// clang-format off
constexpr EaseCase kEaseCases[] = {
    {Ease::Linear, 0.25f, 0.25f}, {Ease::InQuad, 0.5f, 0.25f}, {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f}, {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f}, {Ease::InOutQuart, 0.25f, 0.03125f}, {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f}, {Ease::InOutQuint, 0.75f, 0.984375f},
    {Ease::InSine, 0.5f, 0.29289322f}, {Ease::OutSine, 0.5f, 0.70710678f},
    {Ease::InOutSine, 0.25f, 0.14644661f}, {Ease::InExpo, 0.5f, 0.03125f}, {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f}, {Ease::InCirc, 0.5f, 0.1339746f},
    {Ease::OutCirc, 0.5f, 0.8660254f}, {Ease::InOutCirc, 0.25f, 0.0669873f},
    {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.25f, -0.0996818f}, {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::InOutElastic, 0.25f, 0.0119694f},
    {Ease::InBounce, 0.5f, 0.234375f}, {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::OutBounce, 0.2f, 0.3025f},
    {Ease::OutBounce, 0.8f, 0.94f}, {Ease::InOutBounce, 0.25f, 0.1171875f},
};
// clang-format on

}  // namespace

TEST(Ease, KnownValuesOfTheStandardFormulas) {
    for (const auto& c : kEaseCases)
        EXPECT_NEAR(Ease(c.ease).Evaluate(c.t), c.expected, 1e-5f) << Ease(c.ease).Name() << " at " << c.t;
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsItsInput) {
    // Walks the enum by number up to Count, so a curve added before Count is covered here without
    // a table row.
    for (int i = 0; i < Ease::Count; ++i) {
        Ease e(static_cast<Ease::Type>(i));
        EXPECT_EQ(e.Evaluate(0), 0.0f) << e.Name();
        // Compared exactly, not nearly: other tests expect a finished tween to sit precisely on
        // its target, which needs a curve that returns exactly 1 at the end.
        EXPECT_EQ(e.Evaluate(1), 1.0f) << e.Name();
        EXPECT_EQ(e.Evaluate(-0.5f), 0.0f) << e.Name();
        EXPECT_EQ(e.Evaluate(2), 1.0f) << e.Name();
        EXPECT_EQ(Ease::Parse(e.Name()), e) << e.Name();
    }
    EXPECT_EQ(Ease(), Ease(Ease::OutExpo));
}

TEST(Ease, FromNameTakesContentNamesAndFallsBackToTheDefault) {
    platform::testing::LogCapture log;
    EXPECT_EQ(Ease::FromName("easeOutBack"), Ease(Ease::OutBack));
    EXPECT_EQ(Ease::FromName("linear"), Ease(Ease::Linear));
    EXPECT_EQ(Ease::FromName("EASEINOUTQUAD"), Ease(Ease::InOutQuad));
    EXPECT_EQ(Ease::FromName("OutBounce"), Ease(Ease::OutBounce));
    EXPECT_EQ(Ease::FromName(""), Ease());
    // Must stay ahead of the unknown name below, which does log a warning. Up to here it shows
    // that the prefixed, bare and oddly cased spellings are accepted silently.
    EXPECT_EQ(log.Count(LogType::Warning), 0);
    EXPECT_EQ(Ease::FromName("easeWobble"), Ease());
    EXPECT_TRUE(log.Contains("easeWobble", LogType::Warning));
    // The prefix alone names no curve. Parse reports that as an empty optional, where FromName
    // would substitute the default.
    EXPECT_FALSE(Ease::Parse("ease").has_value());
}

namespace {

class Tweening : public platform::testing::TestEngine {
protected:
    Tweens& T() { return Engine().GetTweens(); }
};

// Starts tweens from its Update, the way game behaviours do.
class Starter : public Behaviour {
    PF_COMPONENT(Starter, Behaviour)
public:
    std::function<void()> onFirstUpdate;
    void Update() override {
        // The exchange empties the member before the call, so the function runs on the first
        // Update and not again. The function being called lives in the temporary until it returns.
        if (onFirstUpdate) std::exchange(onFirstUpdate, nullptr)();
    }
};

}  // namespace

TEST_F(Tweening, ValueStepsEveryFrameAndCompletesOnTheFrameItReachesTheEnd) {
    auto& go = CreateObject("a");
    std::vector<float> values;
    int completedAtFrame = -1;
    T().Value(go, 0, 1, 0.1f)
        .SetEase(Ease::Linear)
        .OnUpdate([&](float v) { values.push_back(v); })
        .OnComplete([&] { completedAtFrame = Time::FrameCount(); });
    std::vector<float> outExpo;
    T().Value(go, 0, 1, 0.1f).OnUpdate([&](float v) { outExpo.push_back(v); });

    // 0.1 s is six frames, so after five the tween has to be still running.
    Frames(5);
    EXPECT_EQ(completedAtFrame, -1);
    Step();
    EXPECT_EQ(completedAtFrame, 6);
    ASSERT_EQ(values.size(), 6u);
    // Linear over six frames gives 1/6, 2/6 and so on. The sixth value is checked on its own below
    // because it must be exactly 1.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(values[i], (i + 1) / 6.0f, 1e-5f);
    EXPECT_EQ(values.back(), 1.0f);
    ASSERT_GE(outExpo.size(), 3u);
    EXPECT_NEAR(outExpo[2], 0.96875f, 1e-4f);  // the default ease at half time
    // Frames past the end must add no further update, and both tweens must be gone from the active
    // count.
    Frames(2);
    EXPECT_EQ(values.size(), 6u);
    EXPECT_EQ(T().ActiveCount(), 0);
}

TEST_F(Tweening, MadeInUpdateStepsThatFrameMadeInACallbackWaitsForTheNext) {
    auto& go = CreateObject("a");
    auto& starter = go.AddComponent<Starter>();
    std::vector<float> first;
    bool zeroDone = false;
    int secondStartedAt = -1;
    // Runs inside the object's Update, before the tweens step in the same frame. The zero-length
    // tween then completes during that step, and its completion creates another tween while
    // stepping is under way.
    starter.onFirstUpdate = [&] {
        T().Value(go, 0, 1, 0.5f).SetEase(Ease::Linear).OnUpdate([&](float v) { first.push_back(v); });
        T().Value(go, 3, 7, 0).OnComplete([&] {
            zeroDone = true;
            T().Value(go, 0, 1, 1).OnUpdate([&] {
                // The guard keeps the first update's frame, as later updates would overwrite it.
                if (secondStartedAt < 0) secondStartedAt = Time::FrameCount();
            });
        });
    };
    Step();
    ASSERT_EQ(first.size(), 1u);
    // One frame of 1/60 s out of 0.5 s is 1/30, so the tween made in Update has already moved in
    // frame 1.
    EXPECT_NEAR(first[0], (1 / 60.0f) / 0.5f, 1e-5f);
    EXPECT_TRUE(zeroDone);  // duration 0 completes at its first step, in that frame
    // The tween made by the completion is not stepped in the pass that created it. Its first
    // update comes in frame 2.
    EXPECT_EQ(secondStartedAt, -1);
    Step();
    EXPECT_EQ(secondStartedAt, 2);
}

TEST_F(Tweening, ZeroOrNegativeDurationAppliesTheEndOnceAtTheFirstStep) {
    for (float duration : {0.0f, -1.0f}) {
        auto& go = CreateObject("a");
        std::vector<int> values;
        int completions = 0;
        T().IntValue(go, 3, 7, duration).OnUpdate([&](int v) { values.push_back(v); }).OnComplete([&] {
            ++completions;
        });
        // A tween without length is still queued like any other: nothing is applied inside the
        // creating call, and it counts as running until the next step.
        EXPECT_TRUE(T().IsRunning(go, ""));
        Step();
        // A single 7 means the start value 3 is not reported first and the end is not reported
        // twice. A negative duration behaves like zero.
        EXPECT_EQ(values, std::vector<int>{7}) << duration;
        EXPECT_EQ(completions, 1) << duration;
        EXPECT_FALSE(T().IsRunning(go, ""));
    }
}

TEST_F(Tweening, DelayCountsBeforeTheStartAndTheStartIsReadWhenItEnds) {
    auto& go = CreateObject("a");
    std::vector<int> updateFrames;
    int completedAt = -1;
    // The delay of 0.05 s takes three frames and the move six more, so the expected end is frame
    // 9.
    T().LocalMoveTo(go, {10, 0, 0}, 0.1f)
        .SetEase(Ease::Linear)
        .SetDelay(0.05f)
        .SetName("move")
        .OnUpdate([&] { updateFrames.push_back(Time::FrameCount()); })
        .OnComplete([&] { completedAt = Time::FrameCount(); });
    Frames(2);
    EXPECT_TRUE(updateFrames.empty());
    EXPECT_TRUE(T().IsRunning(go, "move"));
    go.GetTransform().SetLocalPosition({4, 0, 0});  // moved during the delay: the tween starts here
    Step();
    EXPECT_EQ(updateFrames, std::vector<int>{3});
    // The frame on which the delay runs out updates at progress zero, so the object is still at
    // the start just read, 4.
    EXPECT_NEAR(go.GetTransform().LocalPosition().x, 4.0f, 1e-4f);
    Frames(3);
    // Three frames later the move is half done: 4 + (10 - 4) * 0.5 = 7. A start read at creation
    // would have been 0 and given 5.
    EXPECT_NEAR(go.GetTransform().LocalPosition().x, 7.0f, 1e-4f);
    Frames(2);
    EXPECT_EQ(completedAt, -1);
    Step();
    EXPECT_EQ(completedAt, 9);  // 0.05 s of delay + 0.1 s
    EXPECT_EQ(go.GetTransform().LocalPosition(), glm::vec3(10, 0, 0));
}

TEST_F(Tweening, StopNeverCompletesCompleteJumpsToTheEndInsideTheCall) {
    auto& a = CreateObject("a");
    auto& b = CreateObject("b");
    float stoppedValue = -1, completedValue = -1, otherValue = -1;
    int stoppedDone = 0, completedDone = 0, otherDone = 0;
    T().Value(a, 0, 1, 1).SetName("x").OnUpdate([&](float v) { stoppedValue = v; }).OnComplete([&] {
        ++stoppedDone;
    });
    // The 2 s delay is 120 frames, longer than this test runs, so no update can reach
    // completedValue except through Complete.
    T().Value(a, 0, 5, 1)
        .SetName("y")
        .SetDelay(2)
        .OnUpdate([&](float v) { completedValue = v; })
        .OnComplete([&] { ++completedDone; });
    // Shares the name x with a tween on the other object, to show that a stop with a target leaves
    // other targets alone. It needs 12 frames to finish.
    T().Value(b, 0, 1, 0.2f).SetName("x").OnUpdate([&](float v) { otherValue = v; }).OnComplete([&] {
        ++otherDone;
    });
    Frames(3);
    // Kept to prove that the stopped tween leaves its value where it was, neither jumping to the
    // end nor going back.
    float before = stoppedValue;
    T().Stop(a, "x");  // b's tween of the same name runs on
    EXPECT_FALSE(T().IsRunning(a, "x"));
    EXPECT_TRUE(T().IsRunning(b, "x"));
    T().Complete(a, "y");  // still in its delay: jumps straight to the end
    // Read without a step in between, so both the final update and the completion have run by the
    // time Complete returns.
    EXPECT_EQ(completedValue, 5.0f);
    EXPECT_EQ(completedDone, 1);
    EXPECT_FALSE(T().IsRunning(a, "y"));
    // Long enough for b's tween to finish and for a second completion of y, if there were one, to
    // show up in the count.
    Frames(30);
    EXPECT_EQ(stoppedValue, before);
    EXPECT_EQ(stoppedDone, 0);
    EXPECT_EQ(completedDone, 1);
    EXPECT_EQ(otherValue, 1.0f);
    EXPECT_EQ(otherDone, 1);
}

TEST_F(Tweening, StopByNameAndStopAllReachOnlyTheirTweens) {
    auto& a = CreateObject("a");
    auto& b = CreateObject("b");
    T().Value(a, 0, 1, 1).SetName("screenFade");
    T().Value(b, 0, 1, 1).SetName("screenFade");
    // The instance id in the name makes it differ per object, so stopping by a plain name cannot
    // hit it.
    T().Value(b, 0, 1, 1).SetName("typeLetters" + std::to_string(b.InstanceId()));
    T().Value(a, 0, 1, 1).SetName("one");
    T().Value(a, 0, 1, 1).SetName("two");
    // Without a target the stop reaches the name on every object, here both a and b.
    T().Stop("screenFade");
    EXPECT_FALSE(T().IsRunning(a, "screenFade"));
    EXPECT_FALSE(T().IsRunning(b, "screenFade"));
    EXPECT_TRUE(T().IsRunning(b, "typeLetters" + std::to_string(b.InstanceId())));
    T().StopAll(a);
    EXPECT_FALSE(T().IsRunning(a, "one"));
    EXPECT_FALSE(T().IsRunning(a, "two"));
    Step();
    // Of five tweens, two ended by name and two by target, which leaves the typeLetters one on b.
    EXPECT_EQ(T().ActiveCount(), 1);
}

TEST_F(Tweening, CallbacksMayStopOrRestartTheirOwnTween) {
    auto& go = CreateObject("a");
    // A move that ends itself from its update, as a list item's log move does.
    int selfStopDone = 0, updatesAfterStop = 0;
    bool stopped = false;
    T().Value(go, 0, 1, 1)
        .SetName("log")
        .OnUpdate([&](float v) {
            // Adds 1 for an update that arrives after the stop, so the sum must remain 0.
            updatesAfterStop += stopped;
            // The default OutExpo curve is at 0.5 after 0.1 s of this 1 s tween, so the stop falls
            // around frame 7, inside the ten frames run below.
            if (v > 0.5f && !stopped) {
                stopped = true;
                T().Stop(go, "log");
            }
        })
        .OnComplete([&] { ++selfStopDone; });
    // A fade whose completion starts the next fade of the same name, as a flash does.
    std::vector<std::string> events;
    T().Value(go, 0, 1, 0.05f).SetName("screenFade").OnComplete([&] {
        events.push_back("out done");
        // Has to come before the new fade is created, because a stop by name afterwards would end
        // that one too. At this point it may find the tween whose completion is running, and must
        // leave this callback able to continue.
        T().Stop("screenFade");
        T().Value(go, 1, 0, 0.05f).SetName("screenFade").OnComplete([&] { events.push_back("in done"); });
    });
    // The first fade ends at frame 3 and its successor starts stepping on frame 4 and ends at 6,
    // so ten frames cover both.
    Frames(10);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(T().IsRunning(go, "log"));
    EXPECT_EQ(updatesAfterStop, 0);
    EXPECT_EQ(selfStopDone, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"out done", "in done"}));
}

TEST_F(Tweening, ClearInsideACompletionEndsEveryTweenSafely) {
    auto& go = CreateObject("a");
    int after = 0, otherDone = 0;
    // The callback reads its captures after Clear, as a scene change followed by a flag does.
    T().Value(go, 0, 1, 1).SetName("x").OnComplete([&] {
        T().Clear();
        ++after;
    });
    T().Value(go, 0, 1, 1).SetName("x").OnComplete([&] { ++otherDone; });
    // Both tweens match the name. The first completion clears everything while Complete is still
    // working through the matches, so the second must be dropped without its callback.
    T().Complete(go, "x");
    EXPECT_EQ(after, 1);
    EXPECT_EQ(otherDone, 0);
    EXPECT_EQ(T().ActiveCount(), 0);
    Frames(2);
    EXPECT_EQ(otherDone, 0);
}

TEST_F(Tweening, DestroyedTargetEndsItsTweensSilently) {
    auto& parent = CreateObject("parent");
    auto& child = CreateObject("child", false, &parent.GetTransform());
    // Turns empty once the object is gone, which lets the test confirm that destroying the parent
    // took the child with it.
    Ref<GameObject> childRef(child);
    int updatesAfterDestroy = 0, completions = 0;
    bool destroyed = false;
    T().ScaleTo(child, {2, 2, 2}, 1).OnUpdate([&] { updatesAfterDestroy += destroyed; }).OnComplete([&] {
        ++completions;
    });
    T().Value(parent, 0, 1, 1).OnComplete([&] { ++completions; });
    Frames(3);
    platform::scene::Destroy(parent);
    Step();  // the objects live until the end of this frame
    ASSERT_FALSE(childRef);
    // Set after the object is really gone, so updates during the frame in which Destroy was
    // requested are not counted as errors.
    destroyed = true;
    // Drops earlier messages so that the final check sees just what the orphaned tweens might log.
    Log().Clear();
    // Both tweens last 60 frames and four have passed, so a tween that had survived would reach
    // its end within this run and complete.
    Frames(60);
    EXPECT_EQ(updatesAfterDestroy, 0);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(T().ActiveCount(), 0);
    EXPECT_TRUE(Log().Messages().empty()) << Log().Tail();
}

TEST_F(Tweening, UnscaledTweensRunWhileTimeScaleIsZero) {
    auto& go = CreateObject("a");
    float scaledValue = -1;
    bool scaledDone = false, unscaledDone = false;
    T().Value(go, 0, 1, 0.1f).OnUpdate([&](float v) { scaledValue = v; }).OnComplete([&] {
        scaledDone = true;
    });
    T().Value(go, 0, 1, 0.1f).SetUnscaled().OnComplete([&] { unscaledDone = true; });
    Time::SetTimeScale(0);
    Frames(6);
    EXPECT_TRUE(unscaledDone);
    EXPECT_FALSE(scaledDone);
    // Zero rather than the initial -1: the scaled tween is still updated while time stands still,
    // but with no progress.
    EXPECT_EQ(scaledValue, 0.0f);
    Time::SetTimeScale(1);
    // It has its full six frames left to play, since the frozen ones did not count.
    Frames(6);
    EXPECT_TRUE(scaledDone);
}

TEST_F(Tweening, IntValueRoundsToTheNearestInteger) {
    struct Case {
        int from, to;
        std::vector<int> expected;  // six frames over 0.1 s, linear
    };
    // Halves round away from zero. From 0 to 3 the raw values are 0.5, 1, 1.5, 2, 2.5 and 3,
    // giving 1, 1, 2, 2, 3, 3, and the negative case mirrors it. From 10 to 4 each step is a whole
    // number.
    const Case cases[] = {
        {0, 3, {1, 1, 2, 2, 3, 3}},
        {0, -3, {-1, -1, -2, -2, -3, -3}},
        {10, 4, {9, 8, 7, 6, 5, 4}},
    };
    for (const auto& c : cases) {
        auto& go = CreateObject("a");
        std::vector<int> values;
        T().IntValue(go, c.from, c.to, 0.1f).SetEase(Ease::Linear).OnUpdate([&](int v) {
            values.push_back(v);
        });
        // Two frames more than the tween needs, so an extra update after the end would lengthen
        // the list and fail the comparison.
        Frames(8);
        EXPECT_EQ(values, c.expected) << c.from << " to " << c.to;
    }
}

TEST_F(Tweening, TransformTweensEndExactlyOnTheirTargets) {
    auto& parent = CreateObject("parent");
    // Offsets the parent so that world and local positions differ: the mover begins at world x
    // 100, and a MoveTo that wrote local values would land at 210 instead of 110.
    parent.GetTransform().SetLocalPosition({100, 0, 0});
    auto& mover = CreateObject("mover", false, &parent.GetTransform());
    auto& local = CreateObject("local");
    auto& rect = CreateObject("rect", true);
    auto& plain = CreateObject("plain");
    auto& grower = CreateObject("grower");
    grower.GetTransform().SetLocalScale({2, 2, 2});

    T().MoveTo(mover, {110, 20, 0}, 0.1f).SetEase(Ease::Linear);
    T().LocalMoveTo(local, {0, -5, 3}, 0.1f);
    T().AnchoredMoveTo(rect, {30, -40}, 0.1f);
    bool plainDone = false;
    // An object without a RectTransform logs an error during the call itself. The tween still runs
    // and completes without moving anything, so code waiting on the completion is not left
    // hanging.
    T().AnchoredMoveTo(plain, {30, -40}, 0.1f).OnComplete([&] { plainDone = true; });
    EXPECT_TRUE(Log().Contains("has no RectTransform", LogType::Error));
    // Goes from the given scale to the one the object had at the call, here from 0 back to 2.
    T().ScaleFrom(grower, {0, 0, 0}, 0.1f).SetEase(Ease::OutBack);
    EXPECT_EQ(grower.GetTransform().LocalScale(), glm::vec3(0));  // at once, before any step

    Frames(3);
    glm::vec3 mid = mover.GetTransform().Position();
    // Half way from world x 100 to 110.
    EXPECT_NEAR(mid.x, 105, 1e-3f);
    EXPECT_NEAR(mid.y, 10, 1e-3f);
    Frames(3);
    glm::vec3 end = mover.GetTransform().Position();
    EXPECT_NEAR(end.x, 110, 1e-4f);
    EXPECT_NEAR(end.y, 20, 1e-4f);
    // World 110 minus the parent's 100.
    EXPECT_NEAR(mover.GetTransform().LocalPosition().x, 10, 1e-4f);
    EXPECT_EQ(local.GetTransform().LocalPosition(), glm::vec3(0, -5, 3));
    EXPECT_EQ(dynamic_cast<RectTransform&>(rect.GetTransform()).AnchoredPosition(), glm::vec2(30, -40));
    EXPECT_EQ(plain.GetTransform().LocalPosition(), glm::vec3(0));
    EXPECT_TRUE(plainDone);
    EXPECT_EQ(grower.GetTransform().LocalScale(), glm::vec3(2));
}

TEST_F(Tweening, LoopsRepeatAndCompleteOnceAfterTheLast) {
    auto& go = CreateObject("a");
    std::vector<float> yoyo;
    int yoyoDone = 0, restartDone = 0, restartDoneAt = -1;
    // Each loop lasts three frames. The values run 1/3, 2/3, 1 and then 2/3, 1/3, 0, so after an
    // even number of yoyo loops the tween rests on its start value.
    T().Value(go, 0, 1, 0.05f)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo)
        .OnUpdate([&](float v) { yoyo.push_back(v); })
        .OnComplete([&] { ++yoyoDone; });
    T().Value(go, 0, 1, 0.05f).SetLoops(3).OnComplete([&] {
        ++restartDone;
        restartDoneAt = Time::FrameCount();
    });
    Frames(12);
    ASSERT_EQ(yoyo.size(), 6u);
    EXPECT_NEAR(yoyo[1], 2 / 3.0f, 1e-4f);
    EXPECT_NEAR(yoyo[3], 2 / 3.0f, 1e-4f);  // on its way back
    EXPECT_EQ(yoyo.back(), 0.0f);
    EXPECT_EQ(yoyoDone, 1);
    EXPECT_EQ(restartDone, 1);
    // Three loops of three frames, with a single completion after the last one.
    EXPECT_EQ(restartDoneAt, 9);
}

TEST_F(Tweening, SequencePlacesTweensWaitsAndCallbacksOnOneTimeline) {
    auto& go = CreateObject("a");
    std::vector<std::string> events;
    auto mark = [&](const char* what) {
        // Copies the pointer, because the parameter is gone when the returned callback finally
        // runs. The events list outlives the callbacks, so a reference is enough for it.
        return [&events, what] {
            events.push_back(std::string(what) + "@" + std::to_string(Time::FrameCount()));
        };
    };
    auto& seq = T().Sequence();
    seq.Append(T().LocalMoveTo(go, {10, 0, 0}, 0.1f).SetEase(Ease::Linear).OnComplete(mark("move")));
    // Join starts together with the tween appended before it, at 0 s, and is the shorter of the
    // two, so it completes at frame 3 while the move completes at 6.
    seq.Join(T().Value(go, 0, 1, 0.05f).OnComplete(mark("value")));
    seq.AppendInterval(0.05f);
    // Sits after the move and the wait, at 0.1 + 0.05 = 0.15 s, which is frame 9. The scale
    // appended next starts there and ends at 0.25 s, frame 15.
    seq.AppendCallback(mark("callback"));
    seq.Append(T().ScaleTo(go, {2, 2, 2}, 0.1f).OnComplete(mark("scale")));
    // Placed at an absolute 0.2 s, frame 12, while the scale is playing. Ending before the scale
    // does, it leaves the total at 0.25 s.
    seq.Insert(0.2f, T().Value(go, 0, 1, 0).OnComplete(mark("inserted")));
    seq.SetName("guide").OnComplete(mark("sequence"));
    EXPECT_EQ(T().ActiveCount(), 1);  // the children play only inside the sequence
    EXPECT_NEAR(seq.Duration(), 0.25f, 1e-6f);

    Frames(3);
    EXPECT_NEAR(go.GetTransform().LocalPosition().x, 5.0f, 1e-4f);
    // Stops at frame 14, one short of the end, so the scale and the sequence must both still be
    // open.
    Frames(11);
    EXPECT_EQ(events, (std::vector<std::string>{"value@3", "move@6", "callback@9", "inserted@12"}));
    Step();
    EXPECT_EQ(events.size(), 6u);
    EXPECT_EQ(events[4], "scale@15");
    // On the shared last frame the child completes before the sequence that holds it.
    EXPECT_EQ(events[5], "sequence@15");
    EXPECT_EQ(go.GetTransform().LocalScale(), glm::vec3(2));
}

TEST_F(Tweening, StoppedSequenceRunsNoMoreChildrenOrCallbacks) {
    auto& go = CreateObject("a");
    bool called = false, childDone = false;
    auto& seq = T().Sequence();
    seq.AppendInterval(0.1f).AppendCallback([&] { called = true; });
    seq.Append(T().Value(go, 0, 1, 0.1f).OnComplete([&] { childDone = true; }));
    seq.SetName("guide");
    // Two frames are about 0.033 s, well before the callback at 0.1 s. The 30 frames after the
    // stop go past the point at 0.2 s where the sequence would have ended.
    Frames(2);
    T().Stop("guide");
    Frames(30);
    EXPECT_FALSE(called);
    EXPECT_FALSE(childDone);
    EXPECT_EQ(T().ActiveCount(), 0);
}

TEST_F(Tweening, PunchesSwingAroundTheStartAndEndOnIt) {
    auto& scaled = CreateObject("scaled");
    auto& turned = CreateObject("turned");
    // Starts from a turned pose, so a punch that ended on the identity rotation instead of the
    // start would be noticed.
    turned.GetTransform().SetLocalEulerAngles({0, 30, 0});
    const glm::quat startRotation = turned.GetTransform().LocalRotation();
    float maxScale = 1, minScale = 1, maxAngle = 0;
    T().PunchScale(scaled, {0.2f, 0.1f, 0}, 0.4f).OnUpdate([&] {
        maxScale = std::max(maxScale, scaled.GetTransform().LocalScale().x);
        minScale = std::min(minScale, scaled.GetTransform().LocalScale().x);
    });
    T().PunchRotation(turned, {50, 0, 0}, 0.8f).SetDelay(0.1f).SetName("tr").OnUpdate([&] {
        // Undoes the start rotation first, which leaves the angle of the punch alone, without the
        // initial 30 degrees.
        float angle =
            glm::degrees(glm::angle(turned.GetTransform().LocalRotation() * glm::inverse(startRotation)));
        maxAngle = std::max(maxAngle, angle);
    });
    // The longer punch takes 0.1 s of delay plus 0.8 s, 54 frames, so both have finished.
    Frames(66);
    // The loose tolerance allows for the peak falling between two frames.
    EXPECT_NEAR(maxScale, 1.2f, 0.03f);
    EXPECT_LT(minScale, 0.95f);  // elasticity 1 swings back past the start
    EXPECT_GE(minScale, 0.8f - 1e-4f);
    EXPECT_GT(maxAngle, 40.0f);
    EXPECT_LE(maxAngle, 50.0f + 1e-3f);
    EXPECT_EQ(scaled.GetTransform().LocalScale(), glm::vec3(1));
    EXPECT_EQ(turned.GetTransform().LocalRotation(), startRotation);
    EXPECT_FALSE(T().IsRunning(turned, "tr"));
}

namespace {

// Shakes a fresh object and returns its position after each update. The caller supplies the frame
// stepping, since Frames belongs to the fixture and this is a free function.
std::vector<glm::vec3> RunShake(Tweens& tweens, const std::function<void(int)>& frames) {
    auto& go = GameObject::Create("quake");
    go.GetTransform().SetLocalPosition({1, 2, 3});
    std::vector<glm::vec3> positions;
    tweens.ShakePosition(go, {5, 0, 0}, 0.5f).OnUpdate([&] {
        positions.push_back(go.GetTransform().LocalPosition());
    });
    // Must outlast the 0.5 s shake, which takes 30 frames: the callback refers to locals of this
    // function and may not run after the return.
    frames(40);
    return positions;
}

}  // namespace

TEST_F(Tweening, ShakeIsDeterministicUnderASeedStaysInBoundsAndEndsAtTheStart) {
    auto frames = [this](int n) { Frames(n); };
    std::vector<glm::vec3> first = RunShake(T(), frames);  // the fixture seeds 1
    ASSERT_EQ(first.size(), 30u);
    float reach = 0;
    for (const glm::vec3& p : first) {
        EXPECT_LE(std::abs(p.x - 1), 5.0f + 1e-4f);
        // The strength on y and z is 0, so those axes must not move at all.
        EXPECT_EQ(p.y, 2.0f);
        EXPECT_EQ(p.z, 3.0f);
        reach = std::max(reach, std::abs(p.x - 1));
    }
    // Guards against a shake that passes the bounds check by hardly moving.
    EXPECT_GT(reach, 1.0f);
    EXPECT_EQ(first.back(), glm::vec3(1, 2, 3));

    // Restarts the shared sequence. Any other draw from it between the seeding and the shake would
    // shift the path and break the comparison.
    Random::Shared().Seed(1);
    EXPECT_EQ(RunShake(T(), frames), first);
    Random::Shared().Seed(2);
    EXPECT_NE(RunShake(T(), frames), first);
}

TEST_F(Tweening, ExceptionInACallbackEndsThatTweenOnly) {
    auto& go = CreateObject("thrower");
    bool throwerDone = false, otherDone = false;
    T().Value(go, 0, 1, 0.1f)
        .SetName("bad")
        .OnUpdate([](float v) {
            // With the default ease the first frame already gives about 0.69, so this throws at
            // once and the tween has no later update.
            if (v > 0.3f) throw std::runtime_error("boom");
        })
        .OnComplete([&] { throwerDone = true; });
    T().Value(go, 0, 1, 0.1f).OnComplete([&] { otherDone = true; });
    // Covers the other place a callback can throw: the completion of a tween that ends on its
    // first step.
    T().Value(go, 0, 1, 0).OnComplete([] { throw std::runtime_error("late boom"); });
    Frames(10);
    EXPECT_FALSE(throwerDone);
    EXPECT_TRUE(otherDone);
    EXPECT_FALSE(T().IsRunning(go, "bad"));
    EXPECT_TRUE(Log().Contains("'bad' on 'thrower': boom", LogType::Exception));
    EXPECT_TRUE(Log().Contains("late boom", LogType::Exception));
    // Two messages for two throws: the failing tween is not stepped again, and neither exception
    // is logged twice.
    EXPECT_EQ(Log().Count(LogType::Exception), 2);
}

TEST(Random, OneSeedGivesOneSequenceAndRangesKeepTheirBounds) {
    Random a(7), b(7), c(8);
    std::vector<float> fa, fb, fc;
    // All three generators advance by one draw per turn, so equal positions in the lists can be
    // compared.
    for (int i = 0; i < 8; ++i) fa.push_back(a.Value()), fb.push_back(b.Value()), fc.push_back(c.Value());
    EXPECT_EQ(fa, fb);
    EXPECT_NE(fa, fc);

    std::vector<int> seen(5, 0);
    for (int i = 0; i < 2000; ++i) {
        float v = a.Value();
        ASSERT_TRUE(v >= 0 && v < 1) << v;
        float r = a.Range(0.1f, 0.9f);
        ASSERT_TRUE(r >= 0.1f && r < 0.9f) << r;
        // The upper bound is exclusive, so n is one of -2, -1, 0, 1 and 2, and n + 2 is a valid
        // index into the five counters.
        int n = a.Range(-2, 3);
        ASSERT_TRUE(n >= -2 && n < 3) << n;
        ++seen[n + 2];
    }
    // The seed is fixed, so these counts are the same on every run, and the margin below 400 is
    // for the generator's unevenness.
    for (int count : seen) EXPECT_GT(count, 300);  // about 400 each
    EXPECT_EQ(a.Range(4, 4), 4);
    // Reversed bounds yield the first argument, just as an empty integer range does above.
    EXPECT_EQ(a.Range(2.5f, 1.0f), 2.5f);
    // The width of this range does not fit in an int, so subtracting the bounds as ints would
    // overflow.
    int extremes = a.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(extremes, std::numeric_limits<int>::max());
}

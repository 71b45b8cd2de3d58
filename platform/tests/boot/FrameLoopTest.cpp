// The frame-loop contract: hook order, start points, one-frame delays, end-of-frame
// destruction. Game screens rely on these exact frames.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/loop/Time.h"
#include "platform/scene/World.h"
#include "platform/testing/Recorder.h"
#include "platform/testing/TestEngine.h"

using platform::Ref;
using platform::loop::Time;
using platform::scene::Behaviour;
using platform::scene::GameObject;

namespace {

using platform::testing::Recorder;

// Records every hook call as "tag.Hook@frame" in one shared list, so a test can compare the order
// across several objects with a single expectation.
class FrameLoop : public platform::testing::TestEngine {
protected:
    // The object is active when the component is added, so Awake and OnEnable are recorded before
    // this returns. Only Start and the later hooks wait for a frame.
    Recorder& Make(const std::string& tag, platform::scene::Transform* parent = nullptr) {
        auto& go = CreateObject(tag, false, parent);
        return go.AddComponent<Recorder>();
    }
    // This must stay above log, which is built from a reference to it. Members are destroyed in
    // reverse order, so the list also outlives the log.
    std::vector<std::string> events;
    platform::testing::EventLog log{events};
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(FrameLoop, HooksRunInOrderWithStartBeforeFirstUpdate) {
    Make("a");
    Frames(2);
    EXPECT_EQ(events, (Events{"a.Awake@0", "a.OnEnable@0", "a.Start@1", "a.Update@1", "a.LateUpdate@1",
                              "a.Update@2", "a.LateUpdate@2"}));
}

TEST_F(FrameLoop, BehaviourCreatedInUpdateStartsAtNextStartPointAndUpdatesNextFrame) {
    auto& a = Make("a");
    a.onUpdate = [&](Recorder&) {
        // Without the check on the frame number, every Update of a would create one more b.
        if (Time::FrameCount() == 1) Make("b");
    };
    Frames(2);
    // b is created inside a.Update@1, after the updates of frame 1 have begun. It still gets Start
    // and LateUpdate in that frame, but its first Update comes in frame 2.
    EXPECT_EQ(events, (Events{"a.Awake@0", "a.OnEnable@0", "a.Start@1", "a.Update@1", "b.Awake@1", "b.OnEnable@1",
                              "b.Start@1", "a.LateUpdate@1", "b.LateUpdate@1", "a.Update@2", "b.Update@2",
                              "a.LateUpdate@2", "b.LateUpdate@2"}));
}

TEST_F(FrameLoop, InactiveObjectAwakesOnActivationAndStartsAfterward) {
    auto& go = CreateObject("a");
    // Deactivating before the component is added is what holds Awake back. Swapped, the two lines
    // would record Awake and OnEnable at frame 0.
    go.SetActive(false);
    go.AddComponent<Recorder>();
    Frames(1);
    EXPECT_TRUE(events.empty());
    go.SetActive(true);
    Frames(1);
    go.SetActive(false);
    // SetActive runs its hooks at once, stamped with the last frame that ran: activation after
    // frame 1 gives Awake@1, and deactivation after frame 2 gives OnDisable@2. Start waits for the
    // next frame.
    EXPECT_EQ(events, (Events{"a.Awake@1", "a.OnEnable@1", "a.Start@2", "a.Update@2", "a.LateUpdate@2",
                              "a.OnDisable@2"}));
}

TEST_F(FrameLoop, DestroyKeepsObjectUntilEndOfFrameThenChildrenGoFirst) {
    auto& parent = Make("p");
    Make("c", &parent.GetTransform());
    Frames(1);
    events.clear();
    // The plain reference parent dangles once the object is gone, so the check after the frame has
    // to go through this Ref.
    Ref<GameObject> ref(&parent.GetGameObject());
    bool aliveAfterDestroyInSameFrame = false;
    parent.onUpdate = [&](Recorder& self) {
        platform::scene::Destroy(self.GetGameObject());
        aliveAfterDestroyInSameFrame = static_cast<bool>(ref);
    };
    Frames(1);
    EXPECT_TRUE(aliveAfterDestroyInSameFrame);
    EXPECT_FALSE(ref);
    // Destroy is called in p.Update@2, yet both objects still finish Update and LateUpdate. The
    // teardown then completes the child before it touches the parent.
    EXPECT_EQ(events, (Events{"p.Update@2", "c.Update@2", "p.LateUpdate@2", "c.LateUpdate@2", "c.OnDisable@2",
                              "c.OnDestroy@2", "p.OnDisable@2", "p.OnDestroy@2"}));
}

TEST_F(FrameLoop, ThrowingHookIsLoggedAndTheFrameGoesOn) {
    auto& a = Make("a");
    Make("b");
    a.onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    Frames(1);
    EXPECT_TRUE(Log().Contains("boom", platform::log::LogType::Exception));
    // b was created after a and so updates after it. Its entry proves that the loop went on past
    // the exception.
    EXPECT_NE(std::find(events.begin(), events.end(), "b.Update@1"), events.end());
}

TEST_F(FrameLoop, DetachChildrenEmptiesAtOnceAndKeepsWorldPlacement) {
    auto& parent = CreateObject("p");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    auto& child = CreateObject("c", false, &parent.GetTransform());
    child.GetTransform().SetLocalPosition({1, 2, 0});
    parent.GetTransform().DetachChildren();
    EXPECT_EQ(parent.GetTransform().ChildCount(), 0);
    EXPECT_EQ(child.GetTransform().Parent(), nullptr);
    // Neither object has rotation or scale, so the world x is 10 + 1 = 11. Keeping the local
    // position instead would give 1.
    EXPECT_FLOAT_EQ(child.GetTransform().Position().x, 11.0f);
}

TEST_F(FrameLoop, StepHandlerMayAddHandlersAndTheyRunFromTheirOwnStepOn) {
    // A module installed from inside a step (a posted call, a due call) adds its handlers
    // while the step's handler is still running; that handler must stay intact.
    using Phase = platform::boot::Engine::Phase;
    struct Runs {
        int due = 0, tweens = 0;
    } runs;
    Runs* r = &runs;
    Engine().AddPhaseHandler(Phase::DueCalls, [this, r] {
        if (r->due == 0)
            for (int i = 0; i < 64; ++i) Engine().AddPhaseHandler(Phase::Tweens, [r] { ++r->tweens; });
        // This reads the captured r after 64 additions. If adding handlers moved or destroyed the
        // one that is running, the capture would be gone by now.
        ++r->due;
    });
    Frames(2);
    EXPECT_EQ(runs.due, 2);
    // The 64 handlers are added once, in frame 1, and run in both frames, which makes 128.
    // Starting only with the next frame would give 64.
    EXPECT_EQ(runs.tweens, 2 * 64);  // the later step of the same frame runs them already
}

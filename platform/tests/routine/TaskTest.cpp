// Tasks on the TestClock: when each kind of await resumes, results and failures, owner
// cancellation, unobserved errors, and promises settled from callbacks.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/loop/Time.h"
#include "platform/routine/Task.h"
#include "platform/scene/World.h"
#include "platform/testing/HookHost.h"
#include "platform/testing/TestEngine.h"

using platform::Error;
using platform::ErrorCode;
using platform::Ref;
using platform::Status;
using platform::log::LogType;
using platform::loop::Time;
using platform::routine::Delay;
using platform::routine::DelayRealtime;
using platform::routine::NextFrame;
using platform::routine::Promise;
using platform::routine::Routine;
using platform::routine::RoutineHandle;
using platform::routine::Task;
using platform::routine::Wait;

namespace {

using Host = platform::testing::HookHost;

// Stamps an event with the current frame: At("late") in frame 2 gives "late@2".
std::string At(const char* what) { return std::string(what) + "@" + std::to_string(Time::FrameCount()); }

enum class Await { NextFrame, Delay, DelayRealtime, ChildTask, FinishedTask, Routine };

Task<void> OneFrame() { co_await NextFrame(); }
// Finishes during the call, because a task runs eagerly up to its first real wait.
Task<int> Immediate(int v) { co_return v; }
Routine OneFrameRoutine() { co_yield Wait::NextFrame(); }

// Notes the frame before and after one await of the given kind. The parameters taken by value live
// in the coroutine and stay valid across the wait; frames is a plain pointer and must outlive the
// task. The host is needed only by the Routine kind.
Task<void> Record(std::vector<int>* frames, Await kind, double seconds, Ref<Host> host) {
    frames->push_back(Time::FrameCount());
    if (kind == Await::NextFrame) {
        co_await NextFrame();
    } else if (kind == Await::Delay) {
        co_await Delay(seconds);
    } else if (kind == Await::DelayRealtime) {
        co_await DelayRealtime(seconds);
    } else if (kind == Await::ChildTask) {
        Status s = co_await OneFrame();
        // Awaiting a task hands back its failure as a Status and does not throw. Throwing here
        // turns it into a failure of this task, which the test sees through Result.
        if (!s) throw std::runtime_error(s.Message());
    } else if (kind == Await::FinishedTask) {
        Task<int> done = Immediate(3);
        // The task is already complete, so the await goes straight on and both entries carry the
        // same frame.
        platform::Result<int> r = co_await done;
        if (!r || *r != 3) throw std::runtime_error("finished task gave the wrong result");
    } else {
        RoutineHandle h = host->StartRoutine(OneFrameRoutine());
        Status s = co_await h;
        if (!s) throw std::runtime_error(s.Message());
    }
    frames->push_back(Time::FrameCount());
}

// The first step runs in the call itself, so the counter is 1 before any frame has passed.
Task<void> Forever(int* steps) {
    for (;;) {
        ++*steps;
        co_await NextFrame();
    }
}

// The message is taken by value so that the coroutine owns it. A reference to the caller's
// temporary would dangle by the time the throw runs, a frame later.
Task<int> FailsAfterAFrame(std::string message) {
    co_await NextFrame();
    throw std::runtime_error(message);
}

Task<int> FailsAtOnce() {
    throw std::runtime_error("failed before any wait");
    // Never reached, but the co_return is what makes this function a coroutine. Without it the
    // exception would go straight to the caller instead of being stored in the task.
    co_return 0;
}

Task<int> ValueAfterAFrame(int v) {
    co_await NextFrame();
    co_return v;
}

// Awaits `t` and writes what it got: the value, or "error: <message>".
Task<void> Observe(Task<int> t, std::string* out) {
    // Awaiting counts as reading the result, so a failure seen here is not reported as unobserved.
    // The task is held by value, which keeps it alive while this coroutine waits.
    platform::Result<int> r = co_await t;
    *out = r ? std::to_string(*r) : "error: " + r.Message();
}

Task<void> ObserveVoid(Task<void> t, std::string* out) {
    Status s = co_await t;
    *out = s ? "ok" : "error: " + s.Message();
}

class Tasks : public platform::testing::TestEngine {
protected:
    Host& MakeHost() { return CreateObject("host").AddComponent<Host>(); }
};

}  // namespace

struct AwaitCase {
    const char* name;
    Await kind;
    // Used by the two delay kinds only; the other rows pass 0.
    double seconds;
    float timeScale;
    bool startInUpdate;  // else in LateUpdate
    int framesLater;     // resume frame minus start frame
};

TEST_F(Tasks, EachAwaitResumesOnItsFrame) {
    // At half time scale a frame adds 1/120 s of scaled time, so 0.5 s takes 60 frames. For the
    // child task, the child ends one frame after the start and the parent goes on in the pass
    // after that, which gives 2. A routine ends before the task pass of the same frame, so
    // awaiting its handle costs only the routine's own frame.
    const AwaitCase cases[] = {
        {"next frame from Update", Await::NextFrame, 0, 1, true, 1},
        {"next frame from LateUpdate", Await::NextFrame, 0, 1, false, 1},
        {"delay zero waits one frame", Await::Delay, 0, 1, true, 1},
        // 0.5 s at 1/60 s steps
        {"delay", Await::Delay, 0.5, 1, true, 30},
        {"delay at half time scale", Await::Delay, 0.5, 0.5f, true, 60},
        {"realtime delay ignores time scale", Await::DelayRealtime, 0.5, 0.5f, true, 30},
        {"child task: the pass after the child finished", Await::ChildTask, 0, 1, true, 2},
        {"finished task: no wait", Await::FinishedTask, 0, 1, true, 0},
        {"routine ending in step 8: the same frame's task pass", Await::Routine, 0, 1, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Time::SetTimeScale(c.timeScale);
        auto& host = MakeHost();
        std::vector<int> frames;
        Task<void> task;
        auto start = [&](Host& h) {
            // A default-made task is not valid, so this starts Record on the first call of the
            // hook and never again.
            if (!task.IsValid()) task = Record(&frames, c.kind, c.seconds, Ref<Host>(h));
        };
        if (c.startInUpdate) host.onUpdate = start;
        else host.onLateUpdate = start;
        // The limit of 80 covers the longest case, 60 frames, and keeps a lost continuation from
        // looping forever.
        for (int i = 0; i < 80 && frames.size() < 2; ++i) Step();
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[1] - frames[0], c.framesLater);
        EXPECT_TRUE(task.IsDone());
        // Record throws when an awaited child fails or gives a wrong value, so this check covers
        // more than the timing.
        EXPECT_TRUE(task.Result().Ok());
        // The scale is global state and is put back before the host is removed and the next case
        // begins.
        Time::SetTimeScale(1);
        platform::scene::Destroy(host.GetGameObject());
        Step();
    }
}

Routine RecordRoutine(std::vector<std::string>* events) {
    co_yield Wait::NextFrame();
    events->push_back(At("routine"));
}

Task<void> RecordTask(std::vector<std::string>* events) {
    co_await NextFrame();
    events->push_back(At("task"));
}

TEST_F(Tasks, ContinuationsRunAfterRoutinesAndBeforeLateUpdate) {
    auto& host = MakeHost();
    std::vector<std::string> events;
    // The hooks are installed after this frame, so they log only frame 2, the frame in which both
    // waits are due. The task is started before the routine yet logs after it, which shows that
    // the order comes from the passes of a frame and not from the order of starting.
    Frames(1);
    Task<void> task = RecordTask(&events);
    host.StartRoutine(RecordRoutine(&events));
    host.onUpdate = [&](Host&) { events.push_back(At("update")); };
    host.onLateUpdate = [&](Host&) { events.push_back(At("late")); };
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"update@2", "routine@2", "task@2", "late@2"}));
}

TEST_F(Tasks, AwaitedFailureBecomesAnErrorResult) {
    std::string seen, seenAtOnce, seenValue;
    Task<void> observer = Observe(FailsAfterAFrame("download failed"), &seen);
    Task<int> atOnce = FailsAtOnce();
    Task<void> observerAtOnce = Observe(atOnce, &seenAtOnce);
    Task<void> observerValue = Observe(ValueAfterAFrame(7), &seenValue);
    // The failed task was finished before it was observed, so Observe ran to its end inside the
    // call and no frame was needed.
    EXPECT_EQ(seenAtOnce, "error: failed before any wait");
    Task<int> pending = FailsAfterAFrame("still running");
    EXPECT_FALSE(pending.IsDone());
    // Asking too early gives an error result and does not use up the real one, which is read
    // below.
    EXPECT_FALSE(pending.Result().Ok());  // not finished yet
    // The tasks end in the first frame and their observers resume in the second.
    Frames(2);
    EXPECT_EQ(seen, "error: download failed");
    EXPECT_EQ(seenValue, "7");
    ASSERT_TRUE(pending.IsDone());
    EXPECT_EQ(pending.Result().Message(), "still running");
    EXPECT_TRUE(observer.IsDone());
    // An unread failure is reported when the last handle goes, so the handles are dropped before
    // the log is checked. Otherwise the check could pass just because a task was still held.
    observer = {};
    atOnce = {};
    pending = {};
    // Every failure was read, so none is reported as unobserved.
    EXPECT_FALSE(Log().Contains("Unobserved"));
}

struct StopCase {
    const char* name;
    std::function<void(Host&)> stop;
    int framesUntilCancelled;  // a destroy takes effect at the end of the frame (step 15)
    // Total runs of the body: one in the call and two in the first two frames make 3. A destroyed
    // host lives to the end of its frame, so its task gets one more step, 4.
    int steps;
};

TEST_F(Tasks, OwnerStopCancelsItsTasks) {
    const StopCase cases[] = {
        {"deactivated", [](Host& h) { h.GetGameObject().SetActive(false); }, 0, 3},
        {"disabled", [](Host& h) { h.SetEnabled(false); }, 0, 3},
        {"destroyed", [](Host& h) { platform::scene::Destroy(h.GetGameObject()); }, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& host = MakeHost();
        // Becomes empty once the host is destroyed, so the cleanup below can tell whether the host
        // still exists.
        Ref<Host> ref(host);
        int steps = 0;
        Task<void> task = Forever(&steps);
        task.SetOwner(host);
        std::string seen;
        Task<void> observer = ObserveVoid(task, &seen);
        Frames(2);
        EXPECT_EQ(steps, 3);
        c.stop(host);
        Frames(c.framesUntilCancelled);
        EXPECT_TRUE(task.IsCancelled());
        // These frames show that the count no longer grows, and they give the observer time to
        // resume with the cancellation error.
        Frames(3);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(seen, "error: The task was cancelled");
        if (ref) platform::scene::Destroy(ref->GetGameObject());
        Step();
    }
    EXPECT_FALSE(Log().Contains("Unobserved"));  // cancelling is not a failure to report
}

// Stops its own owner in the middle of a step. Code up to the next co_await still runs, because a
// running coroutine is ended only where it suspends, so "never" is not logged.
Task<void> DeactivatesOwner(Ref<Host> host, std::vector<std::string>* events) {
    co_await NextFrame();
    host->GetGameObject().SetActive(false);
    events->push_back("rest of the step");
    co_await NextFrame();
    events->push_back("never");
}

TEST_F(Tasks, TaskThatStopsItsOwnerFinishesItsStepThenEnds) {
    auto& host = MakeHost();
    std::vector<std::string> events;
    Task<void> task = DeactivatesOwner(Ref<Host>(host), &events);
    // The owner is set after the first step has already run in the call above.
    task.SetOwner(host);
    Frames(3);
    EXPECT_EQ(events, (std::vector<std::string>{"rest of the step"}));
    EXPECT_TRUE(task.IsCancelled());
}

TEST_F(Tasks, InactiveOwnerCancelsAtOnceWithALoggedError) {
    auto& host = MakeHost();
    host.GetGameObject().SetActive(false);
    int steps = 0;
    Task<void> task = Forever(&steps);
    task.SetOwner(host);
    EXPECT_TRUE(task.IsCancelled());
    EXPECT_TRUE(Log().Contains("inactive", LogType::Error));
    Frames(2);
    // The one step ran in the call, before there was an owner to refuse. Nothing runs after the
    // cancellation.
    EXPECT_EQ(steps, 1);
}

struct UnobservedCase {
    const char* name;
    bool readResult;
    bool dropAtOnce;  // fire and forget
    bool logged;
};

TEST_F(Tasks, FailureNobodyReadIsLoggedWhenTheTaskGoes) {
    const UnobservedCase cases[] = {
        {"fire and forget", false, true, true},
        {"held, dropped unread", false, false, true},
        {"result read", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so a line logged by an earlier one cannot satisfy the check.
        Log().Clear();
        Task<int> task = FailsAfterAFrame("lost reply");
        // Dropping the only handle does not stop the task. It runs on, throws in the next frame,
        // and is reported then since nobody is left to read it.
        if (c.dropAtOnce) task = {};
        Frames(2);
        if (!c.dropAtOnce) {
            // Held: reported only once the last handle goes.
            EXPECT_FALSE(Log().Contains("Unobserved"));
            if (c.readResult) {
                // Reading the result marks the failure as observed, so dropping the handle
                // afterwards logs nothing.
                EXPECT_FALSE(task.Result().Ok());
            }
            task = {};
        }
        EXPECT_EQ(Log().Contains("Unobserved exception in a task: lost reply", LogType::Exception), c.logged);
    }
}

Task<void> AwaitPromise(Task<int> t, std::vector<std::string>* events) {
    platform::Result<int> r = co_await t;
    std::string what = r ? "value " + std::to_string(*r) : "error " + r.Message();
    events->push_back(what + "@" + std::to_string(Time::FrameCount()));
}

struct PromiseCase {
    const char* name;
    bool settleInUpdate;  // else in LateUpdate, after step 8
    bool fail;
    // Update comes before step 8, so a promise settled there completes in the same frame, 1.
    // LateUpdate comes after it, so completion waits for frame 2.
    int resumeFrame;  // frames after the start of the case
};

TEST_F(Tasks, PromiseSettledFromACallbackCompletesInTheNextStep8) {
    const PromiseCase cases[] = {
        {"value in Update", true, false, 1},
        {"value in LateUpdate", false, false, 2},
        {"error in Update", true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& host = MakeHost();
        Promise<int> promise;
        std::vector<std::string> events;
        Task<int> task = promise.Task();
        Task<void> awaiter = AwaitPromise(task, &events);
        // The frame count runs on from case to case, so expected frames are relative to this. Each
        // case takes 4 frames: the second starts at 4, settles at 5 and resumes at 6.
        const int start = Time::FrameCount();
        bool doneInsideTheCallback = true;
        auto settle = [&](Host&) {
            // The hook runs in all three frames, but only the first call may settle and log.
            if (promise.IsSettled()) return;
            EXPECT_TRUE(c.fail ? promise.SetError(Error{ErrorCode::Io, "no network"}) : promise.SetResult(42));
            EXPECT_FALSE(promise.SetResult(1));  // settles once
            // Settling only stores the outcome. The task must still be pending here, so awaiting
            // code never runs inside the callback that settles the promise.
            doneInsideTheCallback = task.IsDone();
            events.push_back("settled@" + std::to_string(Time::FrameCount()));
        };
        if (c.settleInUpdate) host.onUpdate = settle;
        else host.onLateUpdate = settle;
        Frames(3);
        std::string outcome = c.fail ? "error no network@" : "value 42@";
        EXPECT_EQ(events, (std::vector<std::string>{"settled@" + std::to_string(start + 1),
                                                    outcome + std::to_string(start + c.resumeFrame)}));
        EXPECT_FALSE(doneInsideTheCallback);
        ASSERT_TRUE(task.IsDone());
        EXPECT_EQ(task.Result().Ok(), !c.fail);
        platform::scene::Destroy(host.GetGameObject());
        Step();
    }
}

TEST_F(Tasks, DroppedPromiseFailsItsTask) {
    std::vector<std::string> events;
    Task<void> awaiter;
    {
        Promise<int> promise;
        // The promise dies unsettled at the end of this block while the awaiter, declared outside,
        // still waits on its task. The loss arrives as an ordinary error result, so the awaiter
        // itself runs to its end.
        awaiter = AwaitPromise(promise.Task(), &events);
    }
    Frames(2);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("error The promise was dropped before it completed"), std::string::npos);
    EXPECT_TRUE(awaiter.IsDone());
}

TEST_F(Tasks, VoidPromiseAndExplicitCancel) {
    Promise<void> promise;
    Task<void> task = promise.Task();
    // Even when settled outside a frame, the task completes only in the next Step.
    EXPECT_TRUE(promise.SetResult());
    EXPECT_FALSE(task.IsDone());
    Step();
    EXPECT_TRUE(task.IsDone());
    EXPECT_TRUE(task.Result().Ok());

    int steps = 0;
    Task<void> forever = Forever(&steps);
    std::string seen;
    Task<void> observer = ObserveVoid(forever, &seen);
    // Cancel, unlike settling a promise, takes effect at once: the task is done before any frame
    // runs. The observer still needs a frame to resume and read the error.
    forever.Cancel();
    EXPECT_TRUE(forever.IsDone());
    Frames(2);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(seen, "error: The task was cancelled");
}

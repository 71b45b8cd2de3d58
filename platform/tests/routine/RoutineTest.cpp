// Routines on the TestClock: when each kind of wait resumes, ownership, failure.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/loop/Time.h"
#include "platform/routine/Scheduler.h"
#include "platform/scene/World.h"
#include "platform/testing/HookHost.h"
#include "platform/testing/TestEngine.h"

using platform::loop::Time;
using platform::routine::Routine;
using platform::routine::RoutineHandle;
using platform::routine::Wait;

namespace {

using Host = platform::testing::HookHost;

// Notes the frame before and after one wait, so the difference between the two entries is the
// length of the wait in frames, and a size of 1 means the routine is still waiting. It writes
// through a plain pointer, so the vector must outlive the routine.
Routine Record(std::vector<int>* frames, Wait w) {
    frames->push_back(Time::FrameCount());
    co_yield std::move(w);
    frames->push_back(Time::FrameCount());
}

class Routines : public platform::testing::TestEngine {
protected:
    Host& MakeHost() { return CreateObject("host").AddComponent<Host>(); }
};

}  // namespace

TEST_F(Routines, FirstStepRunsInsideStart) {
    auto& host = MakeHost();
    std::vector<int> frames;
    // StartRoutine runs the body up to its first co_yield before it returns. No frame is stepped
    // here, so the only entry is frame 0 and the second push never happens.
    host.StartRoutine(Record(&frames, Wait::NextFrame()));
    EXPECT_EQ(frames, (std::vector<int>{0}));
}

struct WaitCase {
    const char* name;
    // A factory, so each routine gets a wait built at the moment it starts, inside the hook.
    std::function<Wait()> wait;
    bool startInUpdate;  // else in LateUpdate
    int framesLater;     // resume frame minus start frame
};

TEST_F(Routines, EachWaitResumesOnItsFrame) {
    const WaitCase cases[] = {
        {"next frame from Update", [] { return Wait::NextFrame(); }, true, 1},
        {"next frame from LateUpdate", [] { return Wait::NextFrame(); }, false, 1},
        {"value waits one frame", [] { return Wait::Value(5); }, true, 1},
        {"end of frame, same frame", [] { return Wait::EndOfFrame(); }, true, 0},
        // 0.5 s at 1/60 s steps
        {"seconds", [] { return Wait::Seconds(0.5); }, true, 30},
        {"realtime seconds", [] { return Wait::SecondsRealtime(0.5); }, true, 30},
        {"until already true is checked from the next frame", [] { return Wait::Until([] { return true; }); }, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& host = MakeHost();
        std::vector<int> frames;
        bool started = false;
        auto start = [&](Host& h) {
            // The hook runs every frame, so without this flag a new Record would start each time
            // and add extra entries to frames.
            if (started) return;
            started = true;
            h.StartRoutine(Record(&frames, c.wait()));
        };
        if (c.startInUpdate) host.onUpdate = start;
        else host.onLateUpdate = start;
        // The limit of 40 leaves room for the longest case, 30 frames. A wait that never resumes
        // then ends in the size check below instead of hanging the test.
        for (int i = 0; i < 40 && frames.size() < 2; ++i) Step();
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[1] - frames[0], c.framesLater);
        // The hook captures locals of this loop pass by reference, so the host has to be gone
        // before they are. The extra Step lets the destroy take effect.
        platform::scene::Destroy(host.GetGameObject());
        Step();
    }
}

TEST_F(Routines, FixedUpdateWaitResumesAfterTheNextFixedStep) {
    // 0.01 s frames: a 0.02 s fixed step runs on every second frame (2, 4, ...).
    Clock().SetStep(0.01);
    auto& host = MakeHost();
    std::vector<int> frames;
    // Two frames of 0.01 s bring the clock to 0.02 s, so the routine starts at frame 2, just after
    // a fixed step. Frame 3 reaches only 0.03 s and has none; frame 4 reaches 0.04 s and resumes
    // it.
    Frames(2);
    host.StartRoutine(Record(&frames, Wait::FixedUpdate()));
    Frames(2);
    EXPECT_EQ(frames, (std::vector<int>{2, 4}));
}

TEST_F(Routines, SecondsUnderTimeScaleZeroWaitsButRealtimeDoesNot) {
    auto& host = MakeHost();
    std::vector<int> scaled, real;
    Time::SetTimeScale(0);
    host.StartRoutine(Record(&scaled, Wait::Seconds(0.1)));
    host.StartRoutine(Record(&real, Wait::SecondsRealtime(0.1)));
    // 0.1 s is 6 frames of 1/60 s, so ten frames are ample for the realtime wait. Scaled time
    // stands still at scale 0, which leaves that routine with its first entry only.
    Frames(10);
    EXPECT_EQ(scaled.size(), 1u);
    EXPECT_EQ(real.size(), 2u);
}

Routine Child(std::vector<std::string>* log) {
    log->push_back("child0@" + std::to_string(Time::FrameCount()));
    co_yield Wait::NextFrame();
    log->push_back("child1@" + std::to_string(Time::FrameCount()));
}

Routine Parent(std::vector<std::string>* log) {
    log->push_back("parent0@" + std::to_string(Time::FrameCount()));
    // Yielding a routine runs the child's first step at once, hence child0@0 within the same
    // start. The child ends in frame 1, and the parent goes on in the next pass, in frame 2.
    co_yield Child(log);
    log->push_back("parent1@" + std::to_string(Time::FrameCount()));
}

TEST_F(Routines, ParentResumesInThePassAfterItsChildFinished) {
    auto& host = MakeHost();
    std::vector<std::string> log;
    host.StartRoutine(Parent(&log));
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"parent0@0", "child0@0", "child1@1", "parent1@2"}));
}

// Counts a step before each wait, so the counter shows how often the body was resumed. It has no
// end of its own and stops only when something ends it from outside.
Routine Forever(int* steps) {
    for (;;) {
        ++*steps;
        co_yield Wait::NextFrame();
    }
}

TEST_F(Routines, DeactivatingTheOwnerEndsItsRoutinesAndInactiveOwnerIsRefused) {
    auto& host = MakeHost();
    int steps = 0;
    RoutineHandle h = host.StartRoutine(Forever(&steps));
    Frames(2);
    // One step inside StartRoutine and one in each of the two frames make 3.
    EXPECT_EQ(steps, 3);
    host.GetGameObject().SetActive(false);
    Frames(2);
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(h.IsDone());
    // Starting on an inactive owner still returns a usable handle, but one that is already done.
    // The body does not run even its first step, so the count stays at 3.
    RoutineHandle refused = host.StartRoutine(Forever(&steps));
    EXPECT_TRUE(refused.IsDone());
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(Log().Contains("inactive", platform::log::LogType::Error));
}

Routine Throws() {
    co_yield Wait::NextFrame();
    // Thrown on the second step, so the exception comes up while a frame is being run and not
    // inside StartRoutine.
    throw std::runtime_error("step failed");
}

TEST_F(Routines, FailingStepIsLoggedAndReportedByTheHandle) {
    auto& host = MakeHost();
    RoutineHandle h = host.StartRoutine(Throws());
    Frames(2);
    // The exception does not leave Frames. It ends the routine, and the handle tells this apart
    // from a normal end through Failed.
    EXPECT_TRUE(h.IsDone());
    EXPECT_TRUE(h.Failed());
    EXPECT_TRUE(Log().Contains("step failed", platform::log::LogType::Exception));
}

TEST_F(Routines, ManualMoveNextStepsByHand) {
    std::vector<int> frames;
    Routine r = Record(&frames, Wait::Seconds(1));
    // No scheduler is involved. Creating the routine runs nothing; the first MoveNext takes it to
    // the co_yield and Current then holds the wait. The second MoveNext does not check that the
    // second has passed, so honouring a wait is up to whoever steps the routine.
    EXPECT_EQ(r.MoveNext(), Routine::StepResult::Suspended);
    EXPECT_EQ(r.Current().kind, Wait::Kind::Seconds);
    EXPECT_EQ(r.MoveNext(), Routine::StepResult::Finished);
    EXPECT_EQ(frames.size(), 2u);
}

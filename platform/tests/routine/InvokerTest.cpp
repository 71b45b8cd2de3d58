// Call by name: when queued calls run, how methods are found through the class chain, how
// arguments convert, and what is logged when a call cannot be made.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "platform/core/Value.h"
#include "platform/loop/Time.h"
#include "platform/routine/Invoker.h"
#include "platform/scene/World.h"
#include "platform/testing/Recorder.h"
#include "platform/testing/TestEngine.h"

using platform::Value;
using platform::log::LogType;
using platform::loop::Time;
using platform::routine::Routine;
using platform::routine::Wait;
using platform::scene::ArgList;
using platform::scene::Behaviour;
using platform::scene::Schema;
namespace routine = platform::routine;

namespace {

// Each event is kept as its name, an @ and the frame number, the form FrameOf parses. Calls made
// before the first Step count as frame 0.
void Rec(const std::string& what) { platform::testing::EventLog::RecordAt(what); }

// Its methods either record an event or keep their argument, so a test can tell when a call ran
// and also which value arrived.
class Target : public Behaviour {
    PF_COMPONENT(Target, Behaviour)
public:
    // Calls look methods up by these strings, not by the C++ names, so a string changed here must
    // change in the tests too.
    static void Describe(Schema<Target>& s) {
        s.Method("Ping", &Target::Ping)
            .Method("SetCount", &Target::SetCount)
            .Method("SetScale", &Target::SetScale)
            .Method("SetFlag", &Target::SetFlag)
            .Method("SetLabel", &Target::SetLabel)
            .Method("Fail", &Target::Fail)
            .Method("Chain", &Target::Chain);
    }
    void Ping() { Rec("Ping"); }
    void SetCount(int v) { count = v; }
    void SetScale(float v) { scale = v; }
    void SetFlag(bool v) { flag = v; }
    void SetLabel(const std::string& v) { label = v; }
    // The tests search the log for this message, so the text must match theirs.
    void Fail() { throw std::runtime_error("target failed"); }
    // Re-queues itself: each call must land one frame after the one before.
    void Chain() {
        Rec("Chain");
        // Queued while the due calls are being run. If a zero delay were served in the same pass,
        // this would never end.
        routine::Invoker::Invoke(*this, "Chain", 0);
    }

    void Update() override {
        Rec("Update");
        // Runs after "Update" is recorded, so a test can queue calls from inside the update phase
        // of a frame.
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Rec("LateUpdate"); }

    // Empty unless a test sets it, and calling an empty std::function throws, hence the check in
    // Update.
    std::function<void(Target&)> onUpdate;
    int count = -1;
    float scale = -1;
    bool flag = false;
    std::string label;
};

// Registers only Extra itself. Ping and SetCount are reachable by name only by searching on into
// Target.
class Derived : public Target {
    PF_COMPONENT(Derived, Target)
public:
    static void Describe(Schema<Derived>& s) { s.Method("Extra", &Derived::Extra); }
    void Extra() { Rec("Extra"); }
};

// The body up to the first co_yield records nothing, so "Routine" marks the resumption: started in
// frame 1, it is recorded in frame 2.
Routine AfterOneFrame() {
    co_yield Wait::NextFrame();
    Rec("Routine");
}

class Invoker : public platform::testing::TestEngine {
protected:
    // Events of one frame, in order.
    std::vector<std::string> At(int frame) const {
        return platform::testing::EventLog::OfFrame(events, frame);
    }
    // Gives the frame of the first matching event, or -1 if there is none: "Ping@2" gives 2.
    // Including the @ in the prefix keeps one name from matching a longer one that starts with it.
    int FrameOf(const std::string& what) const {
        for (const auto& e : events)
            if (e.rfind(what + "@", 0) == 0) return std::stoi(e.substr(what.size() + 1));
        return -1;
    }
    // Must be declared before log, which is built with a reference to it. Members are destroyed in
    // reverse, so the vector also outlives the log.
    std::vector<std::string> events;
    platform::testing::EventLog log{events};
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(Invoker, ZeroDelayRunsInStepEightOfTheNextFrameBeforeRoutines) {
    auto& t = CreateObject("t").AddComponent<Target>();
    t.onUpdate = [](Target& self) {
        // Update runs every frame. Without this guard frames 2 and 3 would queue more calls and
        // the pending count would not end at 0.
        if (Time::FrameCount() != 1) return;
        routine::Invoker::Invoke(self, "Ping", 0);
        self.StartRoutine(AfterOneFrame());
    };
    Frames(3);
    // Both were requested during this frame's Update, yet neither may run in what is left of it.
    EXPECT_EQ(At(1), (Strings{"Update", "LateUpdate"}));
    EXPECT_EQ(At(2), (Strings{"Update", "Ping", "Routine", "LateUpdate"}));
    EXPECT_EQ(FrameOf("Ping"), 2);
    EXPECT_EQ(Engine().GetInvoker().PendingCount(), 0);
}

TEST_F(Invoker, DelayedCallRunsOnTheFirstFrameTheScaledDelayHasPassed) {
    struct Case {
        const char* name;
        double delay;
        float timeScale;
        int framesLater;  // call frame minus the frame of Invoke, at 1/60 s a frame
    };
    // At full speed 0.5 s is 30 frames of 1/60 s. At half speed a frame adds only 1/120 s of
    // scaled time, so the same delay takes 60.
    const Case cases[] = {
        {"zero", 0, 1, 1},
        {"negative is like zero", -2, 1, 1},
        {"half a second", 0.5, 1, 30},
        {"less than a frame", 0.001, 1, 1},
        {"half a second at half speed", 0.5, 0.5f, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An old Ping event would make FrameOf succeed at once and end the wait below before the
        // new call ran.
        events.clear();
        Time::SetTimeScale(c.timeScale);
        auto& t = CreateObject("t").AddComponent<Target>();
        Step();
        // The call is queued between frames, so the earliest it can run is the next Step, a
        // difference of 1.
        int invokedAt = Time::FrameCount();
        routine::Invoker::Invoke(t, "Ping", c.delay);
        // The bound keeps a call that never arrives from hanging the test. The slowest case needs
        // 60 steps.
        for (int i = 0; i < 200 && FrameOf("Ping") < 0; ++i) Step();
        EXPECT_EQ(FrameOf("Ping") - invokedAt, c.framesLater);
        platform::scene::Destroy(t.GetGameObject());
        Step();
        // The scale is global, so it is put back for whatever runs next.
        Time::SetTimeScale(1);
    }
}

TEST_F(Invoker, CallsQueuedByADueCallWaitForTheNextFrame) {
    auto& t = CreateObject("t").AddComponent<Target>();
    // Queued before any frame, so the first Chain falls in frame 1. One Chain in each frame shows
    // that the call it re-queues is held back.
    routine::Invoker::Invoke(t, "Chain", 0);
    Frames(3);
    EXPECT_EQ(At(1), (Strings{"Update", "Chain", "LateUpdate"}));
    EXPECT_EQ(At(2), (Strings{"Update", "Chain", "LateUpdate"}));
    EXPECT_EQ(At(3), (Strings{"Update", "Chain", "LateUpdate"}));
}

TEST_F(Invoker, MethodsAreFoundThroughTheRunTimeClassAndItsBases) {
    auto& d = CreateObject("d").AddComponent<Derived>();
    // The static type is now Component, so Extra can be found only through the object's run-time
    // class.
    platform::scene::Component& asComponent = d;
    EXPECT_TRUE(routine::Invoker::CallByName(asComponent, "Extra"));
    EXPECT_TRUE(routine::Invoker::CallByName(asComponent, "Ping"));
    // Invoke only queues, so the error for the missing argument appears at the Step below, not
    // here.
    routine::Invoker::Invoke(asComponent, "SetCount", 0);  // found, but needs an argument
    EXPECT_TRUE(routine::Invoker::CallByName(d, "SetCount", {Value(4)}));
    EXPECT_EQ(d.count, 4);
    EXPECT_EQ(At(0), (Strings{"Extra", "Ping"}));
    Step();
    // The message names the run-time class, although SetCount is declared in Target.
    EXPECT_TRUE(Log().Contains("Derived.SetCount", LogType::Error));
    EXPECT_TRUE(Log().Contains("()", LogType::Error));
}

TEST_F(Invoker, MissingMethodIsLoggedWithClassAndMethodNames) {
    auto& d = CreateObject("d").AddComponent<Derived>();
    auto& t = CreateObject("t").AddComponent<Target>();
    EXPECT_FALSE(routine::Invoker::CallByName(d, "Nope"));
    EXPECT_TRUE(Log().Contains("Derived.Nope", LogType::Error));
    // A base class does not see its subclasses' methods.
    EXPECT_FALSE(routine::Invoker::CallByName(t, "Extra"));
    EXPECT_TRUE(Log().Contains("Target.Extra", LogType::Error));

    // Cleared so that the next checks see only what the queued call logs.
    Log().Clear();
    routine::Invoker::Invoke(t, "Missing", 0);
    EXPECT_FALSE(Log().Contains("Missing"));  // resolved when the call runs, not when queued
    Step();
    EXPECT_TRUE(Log().Contains("Target.Missing", LogType::Error));
}

TEST_F(Invoker, ArgumentsConvertOnlyWhereTheValueFits) {
    struct Case {
        const char* method;
        ArgList args;
        bool ok;
    };
    // A number fits if the target type can hold it: 3.0 is whole and becomes an int, 2.5 is
    // refused. 1 << 40 is too large for an int but fine as a float, while 1e300 exceeds the float
    // range. Bools, strings and numbers never convert into one another.
    const Case cases[] = {
        {"SetCount", {Value(std::int32_t{5})}, true},
        {"SetCount", {Value(std::uint8_t{200})}, true},
        {"SetCount", {Value(std::int16_t{-3})}, true},
        {"SetCount", {Value(std::int64_t{42})}, true},
        {"SetCount", {Value(std::int64_t{1} << 40)}, false},
        {"SetCount", {Value(3.0)}, true},
        {"SetCount", {Value(-7.0f)}, true},
        {"SetCount", {Value(2.5f)}, false},
        {"SetCount", {Value(1e12)}, false},
        {"SetCount", {Value(std::numeric_limits<double>::quiet_NaN())}, false},
        {"SetCount", {Value("5")}, false},
        {"SetCount", {Value(true)}, false},
        {"SetCount", {}, false},
        {"SetCount", {Value(9), Value("extra arguments are ignored")}, true},
        {"SetScale", {Value(2)}, true},
        {"SetScale", {Value(0.25)}, true},
        {"SetScale", {Value(std::int64_t{1} << 40)}, true},
        {"SetScale", {Value(1e300)}, false},
        {"SetScale", {Value(false)}, false},
        {"SetScale", {Value()}, false},
        {"SetFlag", {Value(true)}, true},
        {"SetFlag", {Value(1)}, false},
        {"SetLabel", {Value("hello")}, true},
        {"SetLabel", {Value(12)}, false},
        {"SetLabel", {}, false},
        {"Ping", {Value(1)}, true},
    };
    auto& t = CreateObject("t").AddComponent<Target>();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " with " + Value(c.args).ToString());
        // Many cases share a method name, so an error left from an earlier case would be taken for
        // this one's.
        Log().Clear();
        EXPECT_EQ(routine::Invoker::CallByName(t, c.method, c.args), c.ok);
        EXPECT_EQ(Log().Contains(std::string("Target.") + c.method, LogType::Error), !c.ok);
    }
}

TEST_F(Invoker, ConvertedArgumentsKeepTheirValue) {
    auto& t = CreateObject("t").AddComponent<Target>();
    // 200 has the top bit of its byte set. Read as signed it would arrive as -56.
    ASSERT_TRUE(routine::Invoker::CallByName(t, "SetCount", {Value(std::uint8_t{200})}));
    EXPECT_EQ(t.count, 200);
    ASSERT_TRUE(routine::Invoker::CallByName(t, "SetCount", {Value(-7.0f)}));
    EXPECT_EQ(t.count, -7);
    ASSERT_TRUE(routine::Invoker::CallByName(t, "SetScale", {Value(std::int16_t{3})}));
    EXPECT_FLOAT_EQ(t.scale, 3.0f);
    ASSERT_TRUE(routine::Invoker::CallByName(t, "SetScale", {Value(0.25)}));
    EXPECT_FLOAT_EQ(t.scale, 0.25f);
    ASSERT_TRUE(routine::Invoker::CallByName(t, "SetFlag", {Value(true)}));
    EXPECT_TRUE(t.flag);
    ASSERT_TRUE(routine::Invoker::CallByName(t, "SetLabel", {Value("hello")}));
    EXPECT_EQ(t.label, "hello");
    // A refused argument leaves the target as it was.
    EXPECT_FALSE(routine::Invoker::CallByName(t, "SetCount", {Value(2.5)}));
    // Still the -7 stored earlier. A conversion that cut off the fraction would have left 2.
    EXPECT_EQ(t.count, -7);
}

TEST_F(Invoker, ThrowingMethodIsLoggedAsExceptionAndTheFrameGoesOn) {
    auto& t = CreateObject("t").AddComponent<Target>();
    // The exception does not reach the caller. The result is false, as for a missing method, and
    // only the log type tells the two apart.
    EXPECT_FALSE(routine::Invoker::CallByName(t, "Fail"));
    EXPECT_TRUE(Log().Contains("target failed", LogType::Exception));
    EXPECT_TRUE(Log().Contains("Target.Fail", LogType::Exception));

    Log().Clear();
    // Fail is queued ahead of Ping, so Ping in frame 1 shows that the rest of the queue survives
    // the throw.
    routine::Invoker::Invoke(t, "Fail", 0);
    routine::Invoker::Invoke(t, "Ping", 0);
    Step();
    EXPECT_EQ(Log().Count(LogType::Exception), 1);
    EXPECT_EQ(At(1), (Strings{"Update", "Ping", "LateUpdate"}));
}

TEST_F(Invoker, DestroyedTargetIsSkippedSilently) {
    auto& a = CreateObject("a").AddComponent<Target>();
    auto& b = CreateObject("b").AddComponent<Target>();
    auto& keep = CreateObject("keep").AddComponent<Target>();
    routine::Invoker::Invoke(a, "Ping", 0);
    routine::Invoker::Invoke(b, "Ping", 0.5);
    routine::Invoker::Invoke(keep, "SetLabel", 0.5);  // fails when due, so it shows the queue still ran
    platform::scene::Destroy(a.GetGameObject());
    // Carries out the destruction now, so the target is already gone when its call comes due in
    // the next Step.
    platform::scene::World::Current().DrainDestroyQueue();
    Step();
    platform::scene::Destroy(b);  // the component alone, while its call waits
    // Long enough for both half-second calls to come due.
    Seconds(1);
    EXPECT_EQ(FrameOf("Ping"), -1);
    // The single error is SetLabel's missing argument on keep. The two skipped calls add none.
    EXPECT_EQ(Log().Count(LogType::Error), 1);
    EXPECT_TRUE(Log().Contains("Target.SetLabel", LogType::Error));
    // Skipped calls must leave the queue as well, not stay pending.
    EXPECT_EQ(Engine().GetInvoker().PendingCount(), 0);
}

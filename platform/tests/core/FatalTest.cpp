// The fatal path: misuse of a Result, a dead Ref and a broken engine contract abort with the
// message and a stack trace, and the log's file sinks get a copy before the abort.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/core/Fatal.h"
#include "platform/core/Object.h"
#include "platform/core/Result.h"
#include "platform/log/Log.h"
#include "platform/boot/Engine.h"
#include "platform/loop/Clock.h"
#include "platform/scene/World.h"
#include "platform/testing/TempDirs.h"
#include "platform/testing/TestEngine.h"

using platform::ErrorCode;
using platform::MakeError;
using platform::Result;
using platform::Status;

namespace {

// One wrong read and the message it must die with. The text is matched as a regular expression, so
// literal parentheses need escaping.
struct Misuse {
    const char* name;
    std::function<void()> use;
    const char* expected;  // regex on stderr
};

// Both helpers return by value, so a direct call reads from a temporary. The rows that name a
// variable first cover the const and non-const lvalue reads.
Result<int> Failed() { return MakeError(ErrorCode::Format, "bad header"); }
Result<int> Succeeded() { return 7; }

TEST(Fatal, ResultReadInTheWrongStateAborts) {
    const char* valueOfFailed = "fatal: Result::Value\\(\\) read from a failed result: bad header";
    const char* errOfResult = "fatal: Result::Err\\(\\) read from a successful result";
    const char* errOfStatus = "fatal: Result::Err\\(\\) read from a successful status";
    const Misuse cases[] = {
        {"Value", [] { (void)Failed().Value(); }, valueOfFailed},
        {"const Value",
         [] {
             const auto r = Failed();
             (void)r.Value();
         },
         valueOfFailed},
        {"lvalue Value",
         [] {
             auto r = Failed();
             (void)r.Value();
         },
         valueOfFailed},
        {"operator*",
         [] {
             auto r = Failed();
             (void)*r;
         },
         valueOfFailed},
        {"operator->",
         [] {
             // The payload is a string here because operator-> needs a type with members to reach.
             const Result<std::string> r = MakeError(ErrorCode::Io, "bad header");
             (void)r->size();
         },
         valueOfFailed},
        {"Err of a value", [] { (void)Succeeded().Err(); }, errOfResult},
        {"Message of a value", [] { (void)Succeeded().Message(); }, errOfResult},
        {"Err of a status", [] { (void)Status().Err(); }, errOfStatus},
        {"Message of a status", [] { (void)Status().Message(); }, errOfStatus},
    };
    for (const Misuse& c : cases) {
        SCOPED_TRACE(c.name);
        // The statement runs in a child process, so the abort ends only the child and the loop
        // goes on to the next row.
        EXPECT_DEATH(c.use(), c.expected);
    }
    // The right-state reads stay plain reads.
    EXPECT_EQ(Succeeded().Value(), 7);
    EXPECT_EQ(Failed().Message(), "bad header");
    EXPECT_EQ(Status(MakeError(ErrorCode::Io, "disk")).Err().Code, ErrorCode::Io);
}

TEST(Fatal, MessageAndTraceReachTheLogFileSinks) {
    platform::testing::TempDirs dirs;
    const auto path = dirs.Root() / "fatal.log";
    // The sink is added inside the death statement, so the child process writes the file and the
    // parent reads what was left on disk after the abort. The file holds the message only if the
    // fatal path writes to the sinks before it aborts.
    EXPECT_DEATH(
        {
            platform::log::Log::AddFileSink(path.string());
            platform::Fatal("the {} is gone ({})", "save slot", 3);
        },
        "fatal: the save slot is gone \\(3\\)");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    const std::string line = "[fatal] the save slot is gone (3)\n";
    const auto at = log.find(line);
    ASSERT_NE(at, std::string::npos) << log;
    // Everything after the message line counts as the trace, and two line breaks are the least
    // accepted. The frames themselves vary by platform and build, so their text is not compared.
    const std::string trace = log.substr(at + line.size());
    EXPECT_GE(std::count(trace.begin(), trace.end(), '\n'), 2) << "no stack trace after the message:\n"
                                                               << log;
}

// A minimal component whose one field gives the test something to write through a Ref.
class Probe : public platform::scene::Behaviour {
    PF_COMPONENT(Probe, platform::scene::Behaviour)
public:
    int hits = 0;
};

class FatalInEngine : public platform::testing::TestEngine {};

TEST_F(FatalInEngine, DestroyedComponentDereferencedThroughItsRefAborts) {
    auto& probe = CreateObject("probe").AddComponent<Probe>();
    platform::Ref<Probe> ref(probe);
    // Destroying the object takes its components with it, so the Ref to the component must notice
    // even though only the object was named. The probe reference must not be used after the step.
    platform::scene::Destroy(probe.GetGameObject());
    Step();  // the destroy queue drains at the end of the frame
    ASSERT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
    // The type name may carry a namespace in front, hence the wildcard before Probe. The increment
    // is never reached, because the dereference aborts first.
    EXPECT_DEATH(ref->hits++, "fatal: dereferenced a destroyed or empty Ref \\(.*Probe\\)");
    // A Ref that never pointed at anything fails with the same message as one whose target has
    // died.
    EXPECT_DEATH((void)*platform::Ref<Probe>(), "fatal: dereferenced a destroyed or empty Ref");
}

TEST_F(FatalInEngine, SecondEngineAbortsWithAStackTrace) {
    // The trace lines of backtrace_symbols_fd end in "[0x<address>]".
    EXPECT_DEATH(platform::boot::Engine second(std::make_unique<platform::loop::TestClock>()),
                 "fatal: a second Engine in one process\n.*\\[0x[0-9a-f]+\\]");
}

}  // namespace

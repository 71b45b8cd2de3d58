// Handing work to the main thread: posts from another thread run in step 2 of the next
// frame, and logs written on another thread reach MessageReceived on the main thread.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "platform/core/MainThreadDispatcher.h"
#include "platform/log/Log.h"
#include "platform/scene/World.h"
#include "platform/testing/Recorder.h"
#include "platform/testing/TestEngine.h"

using platform::MainThreadDispatcher;
using platform::log::Log;
using platform::log::LogType;

namespace {

using platform::testing::EventLog;
using platform::testing::Recorder;

class Dispatcher : public platform::testing::TestEngine {
protected:
    std::vector<std::string> events;
    EventLog log{events};
};

}  // namespace

TEST_F(Dispatcher, PostFromAnotherThreadRunsOnTheMainThreadInStep2OfTheNextFrame) {
    const auto mainId = std::this_thread::get_id();
    CreateObject("r").AddComponent<Recorder>();
    events.clear();  // its Awake and OnEnable
    bool workerSawMainThread = true;
    std::thread::id ranOn;
    std::thread worker([&] {
        workerSawMainThread = MainThreadDispatcher::Instance().IsMainThread();
        MainThreadDispatcher::Instance().Post([&] {
            ranOn = std::this_thread::get_id();
            EventLog::RecordAt("posted");
            // Posted while draining: waits for the next drain.
            MainThreadDispatcher::Instance().Post([] { EventLog::RecordAt("reposted"); });
        });
    });
    worker.join();
    EXPECT_FALSE(workerSawMainThread);
    EXPECT_TRUE(MainThreadDispatcher::Instance().IsMainThread());
    EXPECT_TRUE(events.empty());  // nothing runs before a frame
    Frames(2);
    EXPECT_EQ(ranOn, mainId);
    // Step 2 comes before the start point (step 4) and Update (step 7).
    EXPECT_EQ(events, (std::vector<std::string>{"posted@1", "r.Start@1", "r.Update@1", "r.LateUpdate@1",
                                                "reposted@2", "r.Update@2", "r.LateUpdate@2"}));
}

TEST_F(Dispatcher, ThrowingPostIsLoggedAndTheRestStillRun) {
    std::thread worker([&] {
        MainThreadDispatcher::Instance().Post([] { throw std::runtime_error("bad handover"); });
        MainThreadDispatcher::Instance().Post([] { EventLog::RecordAt("after"); });
    });
    worker.join();
    Step();
    EXPECT_TRUE(Log().Contains("bad handover", LogType::Exception));
    EXPECT_EQ(events, (std::vector<std::string>{"after@1"}));
}

TEST_F(Dispatcher, LogFromAnotherThreadReachesMessageReceivedOnTheMainThread) {
    const auto mainId = std::this_thread::get_id();
    std::vector<std::thread::id> listenerThreads;
    auto id = Log::MessageReceived().Add(
        [&](const std::string&, const std::string&, LogType) { listenerThreads.push_back(std::this_thread::get_id()); });
    std::thread worker([] {
        Log::Warning("listener port {} busy", 5555);
        Log::Error("listener stopped");
    });
    worker.join();
    EXPECT_FALSE(Log().Contains("listener port"));  // queued until the main thread drains
    Step();
    Log::MessageReceived().Remove(id);
    EXPECT_TRUE(Log().Contains("listener port 5555 busy", LogType::Warning));
    EXPECT_TRUE(Log().Contains("listener stopped", LogType::Error));
    ASSERT_EQ(listenerThreads.size(), 2u);
    for (auto t : listenerThreads) EXPECT_EQ(t, mainId);
}

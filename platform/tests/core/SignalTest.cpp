/*
 * Checks that a signal copes with listeners that change its list while it is being invoked, and
 * that log calls reach their listeners with formatted text and type.
 */
#include <gtest/gtest.h>

#include "platform/core/Signal.h"
#include "platform/log/Log.h"

using platform::Signal;

TEST(Signal, ListenerRemovedDuringInvokeIsSkippedAndAddedOneWaits) {
    Signal<int> s;
    std::vector<std::string> calls;
    // Declared ahead of the first listener, which captures it by reference, because the id is
    // known only after the second Add.
    Signal<int>::Id second = 0;
    s.Add([&](int v) {
        calls.push_back("a" + std::to_string(v));
        s.Remove(second);
        s.Add([&](int w) { calls.push_back("c" + std::to_string(w)); });
    });
    second = s.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    s.Invoke(1);
    s.Invoke(2);
    // The second Invoke adds another c, which also has to wait, so c2 appears once.
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2", "c2"}));
}

TEST(Log, MessageReceivedSeesTypeAndText) {
    using platform::log::Log;
    using platform::log::LogType;
    std::vector<std::pair<std::string, LogType>> seen;
    auto id = Log::MessageReceived().Add(
        [&](const std::string& m, const std::string&, LogType t) { seen.emplace_back(m, t); });
    Log::Warning("low disk: {} MB", 12);
    Log::Error("bad {}", "file");
    Log::MessageReceived().Remove(id);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, "low disk: 12 MB");
    EXPECT_EQ(seen[0].second, LogType::Warning);
    EXPECT_EQ(seen[1].second, LogType::Error);
}

// Waiting in tests of code on real sockets: each round steps the parts (polls, sends,
// dispatches), then checks the condition, with a millisecond's sleep between rounds. A real-time
// cap ends the wait with false, so a test fails instead of hanging.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace platform::testing {

inline bool PollUntil(const std::function<bool()>& done, const std::function<void()>& step,
                      std::chrono::steady_clock::duration cap) {
    const auto until = std::chrono::steady_clock::now() + cap;
    while (std::chrono::steady_clock::now() < until) {
        step();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace platform::testing

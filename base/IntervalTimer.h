// IntervalTimer: tells whether more than an interval has passed since its last Restart, on the
// platform's 64-bit millisecond tick (MonotonicMilliseconds), which never wraps. Paces room
// writes of group play and the shared event countdown.
#pragma once

#include <cstdint>

#include "platform/loop/Time.h"

namespace game {

// Real milliseconds since the engine started, as of this frame.
inline std::int64_t MonotonicMilliseconds() { return platform::loop::Time::TickCount64(); }

class IntervalTimer {
public:
    explicit IntervalTimer(std::int64_t intervalMs)
        : m_intervalMs(intervalMs), m_last(MonotonicMilliseconds()) {}

    bool IsEnabled = true;
    bool IsElapsed() const { return IsEnabled && MonotonicMilliseconds() - m_last > m_intervalMs; }
    void Restart() { m_last = MonotonicMilliseconds(); }
    // A new interval, counted from the last Restart.
    void SetInterval(std::int64_t intervalMs) { m_intervalMs = intervalMs; }
    std::int64_t Interval() const { return m_intervalMs; }

private:
    std::int64_t m_intervalMs;
    std::int64_t m_last;
};

}  // namespace game

/*
 * Measures frame time from the steady clock, or returns a fixed step that also advances a
 * simulated UTC.
 */
#include "platform/loop/Clock.h"

#include <algorithm>

namespace platform::loop {

RealClock::RealClock() : m_last(std::chrono::steady_clock::now()) {}

double RealClock::Tick() {
    auto now = std::chrono::steady_clock::now();
    // Steady time never runs backwards, so a change of the system's wall clock cannot make this
    // negative.
    double dt = std::chrono::duration<double>(now - m_last).count();
    m_last = now;
    return dt;
}

double RealClock::UtcNow() const {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

TestClock::TestClock(double step, double utcStart) : m_step(std::clamp(step, 0.0, 1.0 / 3.0)), m_utc(utcStart) {}

double TestClock::Tick() {
    m_utc += m_step;
    return m_step;
}

void TestClock::SetStep(double seconds) { m_step = std::clamp(seconds, 0.0, 1.0 / 3.0); }

}  // namespace platform::loop

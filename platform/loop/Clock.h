// Clocks: where the frame's elapsed time comes from. RealClock reads the steady clock;
// TestClock advances by a fixed step so tests are exact. Both carry a UTC wall clock.
#pragma once

#include <chrono>

namespace platform::loop {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the previous Tick (the first Tick returns one step or 0).
    virtual double Tick() = 0;
    // Current UTC time in Unix seconds.
    virtual double UtcNow() const = 0;
    virtual bool IsReal() const { return false; }
};

class RealClock : public Clock {
public:
    RealClock();
    double Tick() override;
    double UtcNow() const override;
    bool IsReal() const override { return true; }

private:
    std::chrono::steady_clock::time_point m_last;
};

class TestClock : public Clock {
public:
    explicit TestClock(double step = 1.0 / 60.0, double utcStart = 1767225600.0);  // 2026-01-01
    double Tick() override;
    double UtcNow() const override { return m_utc; }

    // Steps above 1/3 s are clamped there, as the engine caps its delta anyway.
    void SetStep(double seconds);
    double Step() const { return m_step; }
    // Jumps UTC only; game time is unaffected.
    void AdvanceWallClock(double seconds) { m_utc += seconds; }

private:
    double m_step;
    double m_utc;
};

}  // namespace platform::loop

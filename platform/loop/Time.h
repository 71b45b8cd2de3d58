// Time: the frame's clock values as game code reads them. Written by the engine in step 1
// of each frame.
#pragma once

#include <cstdint>

namespace platform::loop {

class Time {
public:
    static float DeltaTime() { return s_deltaTime; }          // scaled, capped
    static float UnscaledDeltaTime() { return s_unscaledDeltaTime; }
    static double TimeSinceStart() { return s_time; }         // scaled game time
    static double UnscaledTime() { return s_unscaledTime; }
    static double RealtimeSinceStartup() { return s_unscaledTime; }
    static int FrameCount() { return s_frameCount; }
    static float TimeScale() { return s_timeScale; }
    static void SetTimeScale(float scale) { s_timeScale = scale < 0 ? 0 : scale; }
    static float MaximumDeltaTime() { return s_maximumDeltaTime; }
    static float FixedDeltaTime() { return 0.02f; }
    // Milliseconds since start, wrapping like a 32-bit signed tick counter.
    static std::int32_t TickCount() { return s_tickCount; }
    // Milliseconds since start on the same real clock as TickCount, as a count that never wraps.
    static std::int64_t TickCount64() { return static_cast<std::int64_t>(s_tickMs); }

    // Engine use: advances by one frame of `realSeconds`.
    static void Advance(double realSeconds);
    static void Reset();

private:
    static inline float s_deltaTime = 0;
    static inline float s_unscaledDeltaTime = 0;
    static inline double s_time = 0;
    static inline double s_unscaledTime = 0;
    static inline int s_frameCount = 0;
    static inline float s_timeScale = 1;
    static inline float s_maximumDeltaTime = 1.0f / 3.0f;
    static inline std::int32_t s_tickCount = 0;
    static inline double s_tickMs = 0;
};

// UTC wall clock of the running engine, in Unix seconds.
class WallClock {
public:
    static double UtcNow();
};

}  // namespace platform::loop

/*
 * Turns each frame's real duration into scaled, unscaled and tick clocks, and reads UTC time from
 * the current FrameHost.
 */
#include "platform/loop/Time.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/FrameHost.h"

namespace platform::loop {

void Time::Advance(double realSeconds) {
    // A 0.5 s frame at scale 2 adds about 0.333 to the unscaled time and 0.667 to the game time,
    // but the full 500 to the ticks, which take the uncapped duration.
    double capped = std::min(realSeconds, static_cast<double>(s_maximumDeltaTime));
    s_unscaledDeltaTime = static_cast<float>(capped);
    s_deltaTime = static_cast<float>(capped * s_timeScale);
    s_unscaledTime += capped;
    s_time += capped * s_timeScale;
    ++s_frameCount;
    s_tickMs += realSeconds * 1000.0;
    // Wraps through the unsigned range so the signed counter rolls over like a device tick.
    s_tickCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(std::floor(s_tickMs))));
}

void Time::Reset() {
    s_deltaTime = s_unscaledDeltaTime = 0;
    s_time = s_unscaledTime = 0;
    s_frameCount = 0;
    s_timeScale = 1;
    s_tickCount = 0;
    s_tickMs = 0;
}

double WallClock::UtcNow() {
    return FrameHost::HasCurrent() ? FrameHost::Current().GetClock().UtcNow() : 0.0;
}

}  // namespace platform::loop

// The 0.15 s linear fades of the timing QTE's gauge and result images: each frame the elapsed
// time grows by the frame time and the rate r = elapsed / 0.15 is applied (clamped: r fading
// in, 1 - r fading out); once r reaches 1 the end value is applied a last time and `done` runs.
#pragma once

#include <algorithm>
#include <functional>

#include "platform/loop/Time.h"
#include "platform/routine/Routine.h"

namespace game::qte_timing {

inline constexpr float FadeSeconds = 0.15f;

inline platform::routine::Routine Fade(bool fadeIn, std::function<void(float)> apply, std::function<void()> done) {
    float elapsed = 0;
    for (;;) {
        elapsed += platform::loop::Time::DeltaTime();
        const float rate = elapsed / FadeSeconds;
        if (apply) apply(std::clamp(fadeIn ? rate : 1 - rate, 0.0f, 1.0f));
        co_yield platform::routine::Wait::NextFrame();
        if (rate >= 1) break;
    }
    if (apply) apply(fadeIn ? 1.0f : 0.0f);
    if (done) done();
}

}  // namespace game::qte_timing

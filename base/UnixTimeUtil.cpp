/*
 * Gives the current Unix time, turns time points and calendar values into whole Unix seconds, and
 * formats countdowns, with no state kept between calls.
 */
#include "base/UnixTimeUtil.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>

#include "platform/loop/FrameHost.h"
#include "platform/loop/Time.h"

namespace game {

double UnixTimeUtil::GetUnixTimeNow() {
    // While a frame host is current its clock answers; otherwise the system clock does, with the
    // fraction of a second kept.
    if (platform::loop::FrameHost::HasCurrent()) return platform::loop::WallClock::UtcNow();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double UnixTimeUtil::ToUnixTime(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // A cast alone would round times before 1970 up: half a second before the epoch must give -1,
    // not 0.
    return static_cast<double>(floor<seconds>(time).time_since_epoch().count());
}

double UnixTimeUtil::ToUnixTime(const CivilTime& t) {
    using namespace std::chrono;
    const sys_days day{year{t.Year} / month{static_cast<unsigned>(t.Month)} / std::chrono::day{static_cast<unsigned>(t.Day)}};
    const double seconds = static_cast<double>(day.time_since_epoch().count()) * 86400.0 + t.Hour * 3600.0 +
                           t.Minute * 60.0 + t.Second;
    return std::floor(seconds);
}

std::string UnixTimeUtil::FormatCountdown(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

}  // namespace game

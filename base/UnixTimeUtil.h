// UnixTimeUtil: the current UTC time in Unix seconds, from the engine's wall clock (so tests
// control it).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace game {

// A calendar date and clock time with no time zone attached.
struct CivilTime {
    int Year = 1970;
    int Month = 1;  // 1..12
    int Day = 1;    // 1..31
    int Hour = 0;
    int Minute = 0;
    double Second = 0;
};

class UnixTimeUtil {
public:
    static double GetUnixTimeNow();
    // Whole seconds, rounded down, from 1970-01-01 00:00:00 to the time.
    static double ToUnixTime(std::chrono::system_clock::time_point time);
    // The clock value is read as it is, without converting between time zones.
    static double ToUnixTime(const CivilTime& time);
    // A countdown as whole hours (not wrapped at a day), minutes and seconds, each at least two
    // digits ("25:03:04"); a negative time shows as 00:00:00.
    static std::string FormatCountdown(std::int64_t seconds);
};

}  // namespace game

// UnixTimeUtil: the current UTC time in Unix seconds, from the engine's wall clock (so tests
// control it).
#pragma once

#include <chrono>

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
};

}  // namespace game

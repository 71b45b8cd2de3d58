// UnixTimeUtil: the current UTC time in Unix seconds, from the engine's wall clock (so tests
// control it).
#pragma once

namespace game {

class UnixTimeUtil {
public:
    static double GetUnixTimeNow();
};

}  // namespace game

/*
 * Gives the current UTC time in fractional seconds, from the engine's clock while an engine is
 * current, else from the system clock.
 */
#include "app/UnixTimeUtil.h"

#include <chrono>

#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"

namespace game {

double UnixTimeUtil::GetUnixTimeNow() {
    if (platform::loop::Engine::HasCurrent()) return platform::loop::WallClock::UtcNow();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace game

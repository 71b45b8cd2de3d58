// GroupEpisodeEvents: how the runner sends the group event-begin and event-end requests of a
// choice or cipher puzzle in group play, and how often it tries before asking the player.
#pragma once

#include <functional>
#include <string>

namespace game {

struct GroupEpisodeEvents {
    // Sends one request; done(true) on success. The game manager sets it to the server
    // client's ApiManager::SendGroupEpisodeEvent as it wakes; while unset every request fails.
    using Sender = std::function<void(bool begin, bool isAnotherAct, const std::string& eventType,
                                      std::function<void(bool ok)> done)>;
    static inline Sender Send;

    // Attempts before the player is asked to retry or to leave.
    static constexpr int MaxAttempts = 4;
    // Seconds before attempt n (from 2): 0.5, 1, 2.
    static double RetryDelay(int attempt) { return 0.5 * static_cast<double>(1 << (attempt - 2)); }
};

}  // namespace game

// The stand-in server's developer operations "012001" to "012009", answered only by a server
// started as a developer server (--developer, or StandinHandlers::SetDeveloper in tests); any
// other server refuses them, which fails the batch. They change the stand-in's own state: the
// user reset (the user status the server had when it became a developer server, no saves, no
// opened endings, no cleared chapters, no event time stamps or push subscriptions, no
// questionnaire answers, the tutorial as at the start, a new user again), the asset
// reset and grant, the package list, the chapter jump of the player's scenario save, the ending
// opens (of endings in the drama's list, into the player record "010009" answers with, which
// the ending calls share) and the questionnaire reset.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Value.h"

namespace standin {

class StandinHandlers;

// The asset ids "012003" grants and the user-status keys they add to.
inline constexpr std::int32_t RubyAssetId = 5;
inline constexpr std::int32_t TicketAssetId = 7;
inline constexpr std::int32_t PointAssetId = 9;

struct StandinDebug {
    bool Developer = false;
    // The user status when the server became a developer server: what the resets go back to.
    platform::Value StartUserStatus;
    platform::Value StartFinishedTutorial;  // and the account answer's "is_finish_tutorial"
    std::vector<platform::Value> Calls;  // the "0120xx" maps answered
};

void AddDebugHandlers(StandinHandlers& handlers);

}  // namespace standin

// The stand-in server's game-over calls: the prices of recovering ("050026") kept per drama,
// the paid continue ("050027") and skip ("050028"), which take the price from the user status
// and refuse a balance short of it, and the restart ("050029"), which resets the saves of the
// episode it keeps.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/Value.h"

namespace standin {

class StandinHandlers;

struct GameOverPrices {
    std::int32_t ContinueAssetGroupId = 0;
    std::int32_t ContinueAssetNum = 0;
    std::int32_t SkipAssetGroupId = 0;
    std::int32_t SkipAssetNum = 0;
};

struct StandinGameOver {
    // Drama -> its prices; a drama without prices is refused.
    std::map<std::int32_t, GameOverPrices> Prices;
    std::vector<platform::Value> Entries;   // the "050026" maps received
    std::vector<platform::Value> Recovers;  // the "050027" and "050028" maps
    std::vector<platform::Value> Restarts;  // the "050029" maps
};

// The demo drama's: a continue for 10 rubies, a skip for 1 ticket.
StandinGameOver DemoGameOver();

void AddGameOverHandlers(StandinHandlers& handlers);

}  // namespace standin

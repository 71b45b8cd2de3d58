// The stand-in server's group episode start: the players' scenario saves of each drama that
// "050019" hands back, moved to a chapter by a fresh start ("050031") or an ending start
// ("050033"), the player's ending state "010009", the drama record by package ("020001" of the
// start batch) and the server-log events "011008" it records.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/Value.h"

namespace standin {

class StandinHandlers;

struct StandinGroupEpisodes {
    // Drama -> scenario-save maps (IndividualScenarioSaveData keys); the one whose
    // "matching_identifier" is the user status's is the player's own.
    std::map<std::int32_t, std::vector<platform::Value>> ScenarioSaves;
    // The next this many start batches are refused (their "050019" fails).
    int RefuseStarts = 0;
    std::vector<platform::Value> Starts;  // the "050031" and "050033" maps received
    std::vector<platform::Value> Logs;    // the "011008" maps received
};

// Registers the handlers; run after the story handlers, whose "020001" it extends.
void AddGroupEpisodeHandlers(StandinHandlers& handlers);

}  // namespace standin

// The stand-in server's group episode start: the players' scenario saves of each drama that
// "050019" hands back, moved to a chapter by a fresh start ("050031") or an ending start
// ("050033"), the player's ending state "010009", the drama record by package ("020001" of the
// start batch) and the server-log events "011008" it records. Also the group form of the room
// confirmation "010008" (a version error naming the devices older than the minimum version, a
// same-user error when the partner is the player) and the event begin "050034" with the
// penalty count it keeps per pair and event.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/Value.h"

namespace standin {

class StandinHandlers;
struct StandinState;

struct StandinGroupEpisodes {
    // Drama -> scenario-save maps (IndividualScenarioSaveData keys); the one whose
    // "matching_identifier" is the user status's is the player's own.
    std::map<std::int32_t, std::vector<platform::Value>> ScenarioSaves;
    // The next this many start batches are refused (their "050019" fails).
    int RefuseStarts = 0;
    std::vector<platform::Value> Starts;  // the "050031" and "050033" maps received
    std::vector<platform::Value> Logs;    // the "011008" maps received

    // The group room confirmation: a device whose application version (dotted numbers) is
    // below this one must update; empty, no version is too old.
    std::string MinimumAppVersion;
    std::vector<platform::Value> RoomConfirms;  // the group "010008" maps received

    // Drama, the pair's player id, event type -> the begins of that event so far: each begin
    // answers the count before it as "penalty_num".
    std::map<std::tuple<std::int32_t, std::int32_t, std::string>, std::int32_t> Penalties;
    // The next this many event begins are refused.
    int RefuseEventBegins = 0;
    std::vector<platform::Value> EventBegins;  // the "050034" maps received
};

// -1, 0 or 1 as the dotted version a is below, equal to or above b (missing parts count as
// 0); none when either is not numbers joined by ".".
std::optional<int> CompareVersions(const std::string& a, const std::string& b);

// The player's own scenario save of the drama (by the user status's matching identifier), or
// null when it has none.
platform::Value* OwnScenarioSave(StandinState& state, std::int32_t drama);
// The player's own scenario save of the drama moved to the chapter's first command; a player
// without one gets a new record there, with no character yet.
platform::Value& MoveOwnScenarioSave(StandinState& state, std::int32_t drama, std::int32_t episode,
                                     std::int32_t chapter);

// Registers the handlers; run after the story handlers, whose "020001" it extends.
void AddGroupEpisodeHandlers(StandinHandlers& handlers);

}  // namespace standin

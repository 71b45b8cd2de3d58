// The stand-in server's group episode start: the players' scenario saves of each drama that
// "050019" hands back, moved to a chapter by a fresh start ("050031") or an ending start
// ("050033"), the player's ending state "010009", the drama record by package ("020001" of the
// start batch) and the server-log events "011008" it records. Also the group form of the room
// confirmation "010008" (a version error naming the devices older than the minimum version, a
// same-user error when the partner is the player, else the pair's road: avatar creation, the
// saved episode or the title) and the event begin "050034" with the penalty count it keeps per
// pair and event.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/Value.h"

namespace standin {

class StandinHandlers;
struct StandinState;

// What a scripted group room confirmation answers in place of the server's own decision. The
// three roads still pair the creator with a partner who is a user of the server and answer the
// pair's player data under its group player id.
enum class RoomConfirmScript {
    Avatar,          // a new pair: "is_exist_scenario_save_data" false, "is_clear" 0
    Resume,          // a pair with a group save: "is_exist_scenario_save_data" true
    Title,           // a pair whose drama is cleared: "is_clear" 1
    VersionSelf,     // "version_check" with "error_type" 1: the asking device must update
    VersionPartner,  // "error_type" 2: the partner's device must update
    VersionBoth,     // "error_type" 3
    SameUser,        // "same_user" with "ROOM_SAME_USER_TITLE" and "ROOM_SAME_USER_DESC"
    Refuse,          // the call fails: its batch is refused (status 2), as a server fault
};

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
    // The test hook of the room check: each group "010008" that reads well (and so is kept in
    // RoomConfirms) takes the first entry, if any, and answers it instead of deciding. A test
    // of the lobby pushes entries before the creator starts, e.g. from a StandinServer:
    //   server.WithHandlers([](standin::StandinHandlers& h) {
    //       h.State().GroupEpisodes.RoomConfirmScripts.push_back(standin::RoomConfirmScript::Refuse);
    //       h.State().GroupEpisodes.RoomConfirmScripts.push_back(standin::RoomConfirmScript::Resume);
    //   });
    // (the first confirmation fails, the one sent again resumes). Without entries the server
    // decides: the version and same-user errors first; then, for the pair, the title when its
    // drama is cleared (GroupPlayer::ClearedDramas), else the saved episode when the scenario
    // saves of the drama hold a chosen avatar (a "chara_resource_id") of the creator and of each
    // partner, else avatar creation.
    std::deque<RoomConfirmScript> RoomConfirmScripts;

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
// The scenario save of the drama whose matching identifier is this one, or null.
const platform::Value* ScenarioSaveOf(const StandinState& state, std::int32_t drama,
                                      const std::string& matchingIdentifier);
// The avatar choice of the group drama: the player's own scenario save names the character's
// name and its resource ("character,look"); a player without one gets a new save at the first
// chapter.
void ChooseOwnAvatar(StandinState& state, std::int32_t drama, const std::string& name,
                     const std::string& resource);
// The player's own scenario save of the drama moved to the chapter's first command; a player
// without one gets a new record there, with no character yet.
platform::Value& MoveOwnScenarioSave(StandinState& state, std::int32_t drama, std::int32_t episode,
                                     std::int32_t chapter);

// Registers the handlers; run after the story handlers, whose "020001" it extends.
void AddGroupEpisodeHandlers(StandinHandlers& handlers);

}  // namespace standin

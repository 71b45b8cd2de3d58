// What the stand-in server keeps of a returning player between runs: whether the player is
// known ("is_init"), has finished the tutorial, the questionnaires answered, the drama saves
// (with the name), the story slot saves, the scenario saves and the player data. The state file
// holds them as one JSON object; the seed's "player.json" is read the same way. StandinServer
// writes the file after each batch that changed them.
//
// The object's keys are the first user's (tools/standin/StandinUsers.h) and the scenario saves
// of all. Once there are other users, "login" names the first one and "users" lists the others,
// each with its "login", the "identity" the server gave it ("user_id", "identifier",
// "matching_identifier") and the same keys as the first, and "group_players" the pairs the
// room confirmations made ("player_id", "creator", "partner", and "cleared_dramas", the dramas
// the pair played to an ending); a file without them (one user) gives its part to whichever
// login name comes first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace standin {

struct StandinState;

// The state file's form; a file of another version is refused.
inline constexpr int KeptStateVersion = 1;
// Outside bytes: a state file larger than this is refused before it is read.
inline constexpr std::uintmax_t KeptStateMaxBytes = 16 * 1024 * 1024;

// The kept part of the state as the file's JSON text; an error when some value has no JSON
// form (bytes, a map key that is a number).
platform::Result<std::string> KeptStateText(const StandinState& state);
// Takes the kept part from a file's text. Every key is optional, but one present must have its
// form, else nothing changes and the error names the key.
platform::Status RestoreKeptState(StandinState& state, const std::string& text);

// Reads a state file into the state; a missing file changes nothing and succeeds (a new
// player). A broken one changes nothing and is the error.
platform::Status ReadStateFile(const std::filesystem::path& file, StandinState& state);
// Replaces the file with the text atomically: a failed write leaves the old file whole.
platform::Status WriteStateFile(const std::filesystem::path& file, const std::string& text);

}  // namespace standin

// StorySession: what the server client and its records ask of the story the player has loaded:
// its save, whether it is played alone, the player's server identity and the save files of the
// tree it plays in (the server's copies merged, an episode's deleted). The scenario engine's
// running story (engine/RunningStory.h) extends it; the game manager answers both.
#pragma once

#include <cstdint>
#include <optional>

#include "api/ApiRecordBase.h"
#include "platform/core/Result.h"
#include "platform/core/Value.h"
#include "platform/formats/MsgPackDocument.h"

namespace game {

class UserDramaSaveData;
class UserSaveData;

class StorySession {
public:
    virtual ~StorySession() = default;

    // The loaded story; null before the game manager wakes and while there is none.
    static StorySession* Current() { return s_find ? s_find() : nullptr; }
    // How Current finds it; the game manager installs it when the program loads.
    static void SetFinder(StorySession* (*find)()) { s_find = find; }

    // The save record of the chapter being played; null when no drama is loaded.
    virtual UserSaveData* LoadedSave() const = 0;
    // The per-drama save of the loaded drama (the player's name in it); null when none is
    // loaded.
    virtual UserDramaSaveData* LoadedDramaSave() const { return nullptr; }
    // The drama package is played alone.
    virtual bool IsSoloPlay() const = 0;
    // The player's server identity, alone (empty partner list) or with the group partners.
    virtual const std::optional<GroupScenarioIdentity>& PlayerIdentity() const = 0;

    // Merges the server's episode saves ("050005", required) and drama saves ("050014") of an
    // answer into the local files, changing nothing when an entry is missing or malformed.
    virtual platform::Status ResponseSaveData(platform::formats::MsgPackView answer) = 0;
    // The episode's save of the slot and every backup of the episode; missing files are no error.
    virtual void DeleteSaveData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t slot) = 0;
    virtual void DeleteBackupData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t slot) = 0;

private:
    static inline StorySession* (*s_find)() = nullptr;
};

}  // namespace game

// StorySession: what the server client and its records ask of the story the player has loaded:
// its save, whether it is played alone and the player's server identity. The scenario engine's
// running story (engine/RunningStory.h) extends it; the game manager answers both.
#pragma once

#include <optional>

#include "api/ApiRecordBase.h"

namespace game {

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
    // The drama package is played alone.
    virtual bool IsSoloPlay() const = 0;
    // The player's server identity, alone (empty partner list) or with the group partners.
    virtual const std::optional<GroupScenarioIdentity>& PlayerIdentity() const = 0;

private:
    static inline StorySession* (*s_find)() = nullptr;
};

}  // namespace game

// GroupRoads: what the matching pages, the room lobby and the avatar pages ask of the hubs above
// them: the scene manager (the avatar, title and login scenes), the app manager's group resume,
// the game manager (the group identity, the playback controller, the group save and the group
// game start), the game header's balloon help and the chat launcher. The game shell implements
// it and installs the finder when it boots; tests install FakeGroupRoads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "api/ApiRecordBase.h"
#include "outgame/ChatApp.h"

namespace game {

class GroupScenarioPlaybackController;
class UserSaveData;

class GroupRoads {
public:
    virtual ~GroupRoads() = default;

    // The roads; null before the game shell installed them.
    static GroupRoads* Current() { return s_find ? s_find() : nullptr; }
    static void SetFinder(GroupRoads* (*find)()) { s_find = find; }

    // Scene manager and app manager.
    virtual void LoadAvatarScene() = 0;
    virtual void LoadTitleScene() = 0;
    // The build configuration's package, not solo, then the login scene afresh.
    virtual void ReturnToLogin() = 0;
    // The group resume of the current drama's last episode.
    virtual void StartSavedEpisode() = 0;

    // Game manager. Without one: no identity, no controller, no save, and the setters and the
    // start do nothing (logged).
    virtual std::optional<GroupScenarioIdentity> Identity() const = 0;
    virtual void SetIdentity(const GroupScenarioIdentity& identity) = 0;
    // The game manager's group playback controller; null without one.
    virtual GroupScenarioPlaybackController* Playback() = 0;
    // The save record of slot 1 of the episode, made when missing; null when it cannot be.
    virtual std::shared_ptr<UserSaveData> GroupSave(std::int32_t dramaId, std::int32_t episodeId) = 0;
    virtual void RequestGroupGameStart(std::int32_t dramaId, std::int32_t episodeId, std::int32_t endingId,
                                       bool resume) = 0;

    // The game header's balloon help stays paused when the next chapter's header opens.
    virtual void PauseBalloonHelp() = 0;

    // Chat launcher: opens the chat app, or its store page when it is not installed.
    virtual void OpenChatApp(ChatApp app) = 0;
    // Shares the head text, a blank line and the configured store link.
    virtual void ShareInvite(std::string_view headText) = 0;

private:
    static inline GroupRoads* (*s_find)() = nullptr;
};

}  // namespace game

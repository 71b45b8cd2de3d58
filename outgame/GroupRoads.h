// GroupRoads: what the matching pages, the room lobby, the avatar pages, the title and ending pages
// and the first-run pages ask of the hubs above them: the scene manager (the avatar, title,
// matching and login scenes), the app manager's group resume and restart, the game manager (the
// play mode and packages, the group identity, the playback controller, the saves, the room, the
// group game start and the chapter start), the game header's balloon help and the chat
// launcher; the chapter start modal uses the saves and the chapter start. The game shell
// implements it and installs the finder when it boots; tests install FakeGroupRoads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/ApiRecordBase.h"
#include "outgame/ChatApp.h"

namespace game {

struct DramaMasterData;
class GroupScenarioPlaybackController;
class UserSaveData;
class UserScenarioSaveData;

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
    virtual void LoadMatchingScene() = 0;
    // The scene manager's fromEnding set, then the login scene afresh (only the full login runs).
    virtual void ReloadLoginFromEnding() = 0;
    // The current drama's first episode started anew (the app manager's restart).
    virtual void RestartEpisode() = 0;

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
    // The save record of slot 1 of the episode as the device holds it; null when there is none
    // (nothing is made) or it does not read.
    virtual std::shared_ptr<UserSaveData> SlotSave(std::int32_t dramaId, std::int32_t episodeId) = 0;
    // The game manager's start of the save's chapter for the drama.
    virtual void StartGame(const DramaMasterData& drama, std::shared_ptr<UserSaveData> save) = 0;
    // The room's identity of the player made the game's (SetIdentity); false, and nothing
    // changed, without a room or an identity in it.
    bool TakeRoomIdentity();
    // Play mode and packages: IsSolo false and no names without a game manager. PackageNames
    // holds the solo package at 0 and the group package at 1 (either may be empty).
    virtual bool IsSolo() const = 0;
    virtual void SetSolo(bool solo) = 0;
    virtual std::vector<std::string> PackageNames() const = 0;
    virtual void SetPackageName(const std::string& packageName, bool solo) = 0;
    // The loaded group save record the ending and title requests carry, made (empty, on no
    // file) when there is none; null without a game manager.
    virtual std::shared_ptr<UserScenarioSaveData> ScenarioSave() = 0;
    // Deletes save slot 1 of the episode and its backup.
    virtual void DeleteSlotSave(std::int32_t dramaId, std::int32_t episodeId) = 0;
    // Leaves the group room (asking the player again when it cannot be left); done runs once
    // it is left, at once without a room.
    virtual void LeaveRoom(std::function<void()> done) = 0;
    // The title tutorial is done: the preference "title_tutorial" = 1, saved.
    virtual void TutorialEnd() = 0;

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

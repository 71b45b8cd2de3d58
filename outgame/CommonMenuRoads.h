// CommonMenuRoads: what the in-game menu asks of the hubs above it: the game manager (play
// mode, package, identity, the restart save, the auto stop), the in-game UI manager (a chapter
// on screen, an open choice, the video flag, the ending list), the scene manager (the title
// scene, leaving the room, the way back to the login), the app manager's restart and the chat
// launcher's share. The game shell implements it and installs the finder when it boots.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "api/ApiRecordBase.h"

namespace game {

class UserSaveData;

class CommonMenuRoads {
public:
    virtual ~CommonMenuRoads() = default;

    // The roads; null before the game shell installed them.
    static CommonMenuRoads* Current() { return s_find ? s_find() : nullptr; }
    static void SetFinder(CommonMenuRoads* (*find)()) { s_find = find; }

    // Game manager. HasGame: one exists; the others answer false, empty or none without one.
    virtual bool HasGame() const = 0;
    virtual bool IsSolo() const = 0;
    // The game's package name, else the build configuration's.
    virtual std::string PackageName() const = 0;
    virtual std::optional<GroupScenarioIdentity> Identity() const = 0;
    virtual void SetIdentity(const GroupScenarioIdentity& identity) = 0;
    // Auto and fast play stop.
    virtual void AutoStop() = 0;
    // Save slot 1 of the loaded drama and the loaded save's episode; null when it does not exist
    // or does not read.
    virtual std::shared_ptr<UserSaveData> RestartSave() = 0;

    // In-game UI manager. HasGameUi: one exists (a chapter's screen).
    virtual bool HasGameUi() const = 0;
    // A choice page or a QTE is open.
    virtual bool EventUiOpen() const = 0;
    // The in-game UI manager's stack holds a waiting-scenario modal.
    virtual bool GameScreenWaiting() const = 0;
    virtual void SetMenuPlayVideo(bool playing) = 0;
    // Opens the in-game ending list; false without an in-game UI manager.
    virtual bool OpenInGameEndingList() = 0;
    // The game header's auto play stays off when the menu closes.
    virtual void DisableHeaderAutoPlay() = 0;

    // Scene manager and app manager.
    virtual bool IsTitleSceneLoaded() const = 0;
    // Ends the game or leaves the room, then the matching scene.
    virtual void EndMatching() = 0;
    // The build configuration's package, not solo, then the login scene afresh.
    virtual void ReturnToLogin() = 0;
    // Starts the current drama's first episode afresh.
    virtual void RestartEpisode() = 0;
    // Shares the head text, a blank line and the menu's invite link.
    virtual void ShareInvite(std::string_view headText) = 0;

private:
    static inline CommonMenuRoads* (*s_find)() = nullptr;
};

}  // namespace game

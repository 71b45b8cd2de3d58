// DebugRoads: what the developer tools ask of the game shell above them: the scene manager's
// login reload and matching end, the game manager's saves, the loaded drama's build serial and
// the cache path of a drama file, the game manager's stop and authoring-tool starts, and the start
// of a drama from a local asset server. The game shell implements it and installs the finder when
// it boots; tests install FakeDebugRoads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/routine/Task.h"

namespace game {

class GroupScenarioPlaybackController;

class DebugRoads {
public:
    virtual ~DebugRoads() = default;

    // The roads; null before the game shell installed them.
    static DebugRoads* Current() { return s_find ? s_find() : nullptr; }
    static void SetFinder(DebugRoads* (*find)()) { s_find = find; }

    // Scene manager: the login scene afresh; the end of matching (the title scene when goTitle).
    virtual void ReloadLoginScene() = 0;
    virtual void MatchingEnd(bool goTitle) = 0;
    // Game manager: every save of every drama deleted.
    virtual void DeleteAllSaveData() = 0;
    // The Serial of the loaded drama's master record; empty without one.
    virtual std::string LoadedDramaSerial() const = 0;
    // The local cache path of a file of the running drama.
    virtual std::string DramaAssetPath(const std::string& fileName) const = 0;
    // Game manager: the running game stopped (its runner gone, the game objects reset).
    virtual void StopGame() = 0;
    // Game manager: a bare script played from the command (a canvas path loaded first, when
    // given), or the manifest's chapter (episode and chapter count from 1), in the save slot.
    virtual void StartWithScript(const std::string& script, const std::optional<std::string>& canvasPath,
                                 std::int32_t commandId, std::int32_t slot) = 0;
    virtual void StartWithManifest(const std::string& manifest, std::int32_t episode, std::int32_t chapter,
                                   std::int32_t commandId, std::int32_t slot) = 0;
    // The game manager's group playback controller; null without a game manager or one.
    virtual GroupScenarioPlaybackController* GroupPlaybackController() const = 0;
    // Game manager: the drama of the local asset server at the address, in the language, from
    // episode 1, chapter 1, command 1, save slot 1; the task fails when there is no game.
    virtual platform::routine::Task<> StartOnLocalServer(const std::string& address,
                                                         const std::string& languageCode) = 0;

private:
    static inline DebugRoads* (*s_find)() = nullptr;
};

}  // namespace game

// DebugRoads: what the developer tools ask of the game shell above them: the scene manager's
// login reload and matching end, the game manager's saves, the loaded drama's build serial and
// the cache path of a drama file, the start of a drama from a local asset server. The game shell implements
// it and installs the finder when it boots; tests install FakeDebugRoads.
#pragma once

#include <string>

#include "platform/routine/Task.h"

namespace game {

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
    // Game manager: the drama of the local asset server at the address, in the language, from
    // episode 1, chapter 1, command 1, save slot 1; the task fails when there is no game.
    virtual platform::routine::Task<> StartOnLocalServer(const std::string& address,
                                                         const std::string& languageCode) = 0;

private:
    static inline DebugRoads* (*s_find)() = nullptr;
};

}  // namespace game

// GameManager: the game shell. Creates and drives the chapter runner, holds the loaded drama
// and save, and answers the questions other subsystems ask of the running game.
#pragma once

#include <memory>

#include "app/ManagerSingleton.h"

namespace game {

class CommandEngine;
class CommandThread;
class UserSaveData;

class GameManager : public ManagerSingleton<GameManager> {
    PF_COMPONENT(GameManager, ManagerSingleton<GameManager>)
public:
    // The save record of the chapter being played; null when no drama is loaded.
    std::shared_ptr<UserSaveData> LoadedSaveData;
    CommandEngine* engine = nullptr;
    CommandThread* activeThread = nullptr;

    // The stored preference "auto_play" equals 1.
    static bool IsAutoPlay();

    // Engine version 1 only: stores the runner's current command id in the loaded save (and
    // as the sync point when asked), stamps the last-played time, and writes the save.
    virtual void SaveGame(bool moveSyncPoint);
    // Appends the id to the loaded save's text history unless it is there already.
    virtual void AddHistoryLog(int commandId);

protected:
    // Writes the loaded save to its slot; false when it could not be written.
    virtual bool WriteLoadedSave();
};

}  // namespace game

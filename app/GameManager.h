// GameManager: the game shell. Creates and drives the chapter runner, holds the loaded drama
// and save, and answers the questions other subsystems ask of the running game.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/ManagerSingleton.h"
#include "data/StandaloneConfigAsset.h"
#include "platform/core/Object.h"
#include "platform/loop/Screen.h"

namespace game {

class CommandEngine;
class CommandThread;
class UserSaveData;

class GameManager : public ManagerSingleton<GameManager> {
    PF_COMPONENT(GameManager, ManagerSingleton<GameManager>)
public:
    // The save record of the chapter being played; null when no drama is loaded.
    std::shared_ptr<UserSaveData> LoadedSaveData;
    // The running drama's command engine and runner; both read false once destroyed.
    platform::Ref<CommandEngine> engine;
    platform::Ref<CommandThread> activeThread;
    // The drama package of the running game; empty until one is chosen (the device helpers
    // then fall back to the build configuration's).
    std::string PackageName;

    // The standalone build configuration, loaded on first use; its defaults when the built-in
    // resource is missing or unreadable (logged).
    const StandaloneConfigAsset& individualConfig() {
        if (!m_individualConfig)
            m_individualConfig = StandaloneConfigAsset::Load().ValueOr(StandaloneConfigAsset{});
        return *m_individualConfig;
    }

    // The stored preference "auto_play" equals 1.
    static bool IsAutoPlay();

    // The device's orientation; when it reports none, portrait for a screen narrower than it
    // is tall and landscape left otherwise.
    static platform::loop::ScreenOrientation getOrientation();
    static bool IsPortrait();
    // Locks the screen to landscape (both landscapes may rotate) or to portrait (both portraits).
    static void FixLandScape();
    static void FixPortrait();
    // The first-run introduction is still to be shown: the preference "title_tutorial" is 0 or missing.
    static bool IsTutorial();
    static void TutorialEnd();

    // Engine version 1 only: stores the runner's current command id in the loaded save (and
    // as the sync point when asked), stamps the last-played time, and writes the save.
    virtual void SaveGame(bool moveSyncPoint);
    // Appends the id to the loaded save's text history unless it is there already.
    virtual void AddHistoryLog(int commandId);
    // Jump on the active runner.
    virtual void JumpCommand(int commandId);

    // Scenario flags of the running chapter. A statement on a name beginning "EFLG_" goes to
    // the loaded save's end flags, any other to its chapter flags; nothing without a save.
    // `send` asks for the value to reach the partner in group play.
    virtual void SetSystemScenarioFlag(const std::string& name, bool value, bool send);
    virtual void SetSystemScenarioFlag(const std::string& name, float value, bool send);
    // A statement as written in the script ("name=expression", "name++").
    virtual void SetSystemScenarioFlag(const std::string& expression);
    // The condition on the chapter flags and the end flags (a chapter flag wins over an end
    // flag of the same name); false without a save.
    virtual bool GetScenarioFlag(const std::string& expression, bool checkSelf) const;
    // Sets "SYS_GAME_OVER" to 1 and jumps the active runner to the id.
    virtual void GoToGameOver(int commandId);
    // Stops the active runner's auto mode.
    virtual void AutoStop();
    // The end of a chapter in group play; the runner calls it for a game over in editor mode.
    virtual void EndChapterScenarioGroup();
    // The text with every swap text tag of the canvas manager replaced; unchanged when empty.
    static std::string ReplaceTextTags(const std::string& text);
    // The text with each "[name:" id "]" tag replaced: in solo play by the user's name, else
    // by the empty text.
    static std::string ReplacePlayerName(const std::string& text);

    // The game is played alone.
    bool IsSolo = true;

protected:
    // A second live GameManager destroys itself here and does nothing else.
    void Awake() override;
    // Writes the loaded save to its slot; false when it could not be written.
    virtual bool WriteLoadedSave();

private:
    std::optional<StandaloneConfigAsset> m_individualConfig;
};

}  // namespace game

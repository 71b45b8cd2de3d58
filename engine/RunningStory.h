// RunningStory: what the scenario engine, the story pages, the in-game screen and group play ask
// of the story being played: the loaded save and its scenario flags, saving, jumps, game over and
// the auto stop, the text history, the runner with its command engine and the group playback.
// The game manager is the running story; it installs the finder when the program loads.
#pragma once

#include <optional>
#include <string>

#include "api/StorySession.h"
#include "data/StandaloneConfigAsset.h"

namespace game {

class CommandEngine;
class CommandThread;
class GroupChoicePlayback;

class RunningStory : public StorySession {
public:
    // The running story; null before the game manager wakes and while there is none.
    static RunningStory* Current() { return s_find ? s_find() : nullptr; }
    // How Current finds it; the game manager installs it when the program loads.
    static void SetFinder(RunningStory* (*find)()) { s_find = find; }

    // The drama's command engine and the chapter's runner; null when there is none.
    virtual CommandEngine* StoryEngine() const = 0;
    virtual CommandThread* ActiveRunner() const = 0;
    // The synchronised playback of group play; null outside it.
    virtual GroupChoicePlayback* GroupPlayback() const = 0;
    // The player's name in the loaded drama save; empty when none is loaded.
    virtual std::string PlayerName() const = 0;
    // A chapter plays (the in-game flag): the in-game UI takes the modals opened meanwhile.
    virtual bool InGame() const = 0;
    // The standalone build configuration (the canvas layout among it), loaded on first use.
    virtual const StandaloneConfigAsset& individualConfig() = 0;
    // The character name in the scenario save of the group player with this character id (the
    // first part of its avatar resource id); none when no such player's save is kept.
    virtual std::optional<std::string> GroupPlayerCharaName(const std::string& characterId) const = 0;

    // Engine version 1 only: stores the runner's current command id in the loaded save (and
    // as the sync point when asked), stamps the last-played time, and writes the save.
    virtual void SaveGame(bool moveSyncPoint) = 0;
    // Appends the id to the loaded save's text history unless it is there already.
    virtual void AddHistoryLog(int commandId) = 0;
    // Jump on the active runner.
    virtual void JumpCommand(int commandId) = 0;

    // Scenario flags of the running chapter. A statement on a name beginning "EFLG_" (in any
    // letter case) goes to the loaded save's end flags, any other to its chapter flags; in a
    // group room the value it gave also goes to the local player's own flags.
    // `send` asks for the value to reach the partner in group play.
    virtual void SetSystemScenarioFlag(const std::string& name, bool value, bool send) = 0;
    virtual void SetSystemScenarioFlag(const std::string& name, float value, bool send) = 0;
    // A statement as written in the script ("name=expression", "name++").
    virtual void SetSystemScenarioFlag(const std::string& expression) = 0;
    // The condition on the chapter flags and the end flags (a chapter flag wins over an end
    // flag of the same name); false without a save. In a group room: on the local player's own
    // flags with checkSelf, else true when any player's flags satisfy it.
    virtual bool GetScenarioFlag(const std::string& expression, bool checkSelf) const = 0;
    // Sets "SYS_GAME_OVER" to 1 and jumps the active runner to the id.
    virtual void GoToGameOver(int commandId) = 0;
    // Stops the active runner's auto mode; the in-game UI hears that the drama slows down.
    virtual void AutoStop() = 0;
    // The end of a chapter's script in solo play: the chapter is reported, its bonuses kept and
    // the chapter-clear screen (or the episode end) follows.
    virtual void EndChapterScenarioSolo() = 0;
    // Starts the active runner's normal auto mode, or the fast one; the in-game UI hears that
    // the drama accelerates.
    virtual void AutoNormal() = 0;
    virtual void Auto() = 0;
    // The end of a chapter in group play; the runner calls it for a game over in editor mode.
    virtual void EndChapterScenarioGroup() = 0;
    // While the runner waits for the partner at a meeting in group play, the waiting modal (no
    // timer, no menu button) covers the in-game screen: true puts it up (once; a second true
    // while it is up changes nothing), false takes it down.
    virtual void ShowWaitingForPartner(bool shown) = 0;
    // Ends the running drama and returns to the main scene.
    virtual void BackToHome() = 0;

    // The stored preference "auto_play" equals 1.
    static bool IsAutoPlay();
    // The text with every swap text tag of the canvas manager replaced, then the player's name
    // tags; unchanged when empty.
    static std::string ReplaceTextTags(const std::string& text);
    // The text with each "[name:" id "]" tag replaced: by the character name of the group
    // player with that character id when there is one; else in solo play by the player's name
    // (the user's default name when the drama save has none); else by the empty text.
    static std::string ReplacePlayerName(const std::string& text);

private:
    static inline RunningStory* (*s_find)() = nullptr;
};

}  // namespace game

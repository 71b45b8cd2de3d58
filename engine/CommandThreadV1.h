// CommandThreadV1: the version-1 runner. It parses a version-1 script, walks the command list as
// one routine driven by the frame loop, offers module, message and character commands to the
// command responders (the scene modules) and presents the collected scene state at wait points.
// Commands before the start id only write the state, which fast-forwards a resumed chapter.
// Holds the static, sorted list of command responders shared by all runners: ascending
// GetOrder, registration order among equals, no duplicates.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/CommandThread.h"
#include "engine/ParseCursor.h"
#include "engine/SceneModule.h"
#include "base/ChoiceAnswerType.h"
#include "platform/routine/Routine.h"

namespace game {

class ChoiceStartCommand;
class GroupChoicePlayback;
class StoryPageHost;

class CommandThreadV1 : public CommandThread {
    PF_COMPONENT(CommandThreadV1, CommandThread)
public:
    static void RegisterResponder(CommandResponder& responder);
    static void UnregisterResponder(CommandResponder& responder);
    static const std::vector<CommandResponder*>& Responders();
    static void ResetStatics();

    // The script's resource name, used in log lines only; set before Init when known.
    std::string ScriptName;

    // Parses the text. A script that fails to parse leaves no commands and a ParseFailure;
    // such a runner never starts (Load and LoadAndStop refuse it).
    void Init(CommandEngine& engine, const std::string& text, int commandId) override;
    void Jump(int commandId) override;
    // Resumes a paused runner, else completes the typing text, else ends the wait for input,
    // else completes the running canvas animations.
    void Next() override;
    // Starts the run at the first command; commands before commandId are fast-forwarded.
    void Load(int commandId) override;
    void Run() override;
    void Pause() override;
    void Resume() override;
    // The run stops at the end of its current step; an ended runner stays END.
    void Terminate() override;
    // Every responder finishes (PLAYING) or drops its running presentation.
    void Force();
    // As Load, but the run stops after the first step that ends beyond commandId, once it has
    // presented the state.
    void LoadAndStop(int commandId);

    // The device this runner plays on when it is not the game's own (a second device in one
    // process): the page host its interactive steps open pages with and the playback
    // controller its group choices go through. Null: StoryPageHost::Current and the running
    // story's controller. The caller keeps both alive while the runner uses them.
    void SetDevice(StoryPageHost* pages, GroupChoicePlayback* playback) {
        m_pageHost = pages;
        m_playback = playback;
    }

    const std::optional<ScriptParseFailure>& ParseFailure() const { return m_parseFailure; }
    // The command the run stopped at because its step cannot be played here (no page host for
    // a choice, cipher puzzle or QTE); 0 when none.
    int StoppedAtCommand() const { return m_stoppedAt; }

    // Which branches of a choice or condition end in a game over: branch body's first id
    // (start id + 1) to true when the body's last significant command is a game over, in the
    // order of the ids. None for an empty command list.
    using GameOverRoutes = std::vector<std::pair<int, bool>>;
    std::optional<GameOverRoutes> FoundGameOverRoute(const std::vector<int>& ids, int lastId) const;
    // Records the taken branch (the current id) under the choice's or condition's flag; a branch
    // that ends in a game over records the first branch that does not.
    void SaveBranchConditionFlag(int startId, const std::optional<GameOverRoutes>& routes, bool isChoice);
    // The partner's failure is to be shown at this step end (group play only).
    bool IsNeedPartnerFailureDisplay();
    // Marks in the server-log context whose branch failed: this device's player's, a partner's.
    static void SetFailerLog();
    // The choice event due after an accepted module command: none unless an option was chosen
    // and executed; a solo player's choice result, a group's majority result, none for a viewer.
    static void SendChoiceLog();
    // The branch flag's name for the loaded save's chapter.
    static std::string BranchFlagName(int startId, bool isChoice);
    // True while the run routine is alive.
    bool IsRunning() const;
    // The command with this id: the parser numbers commands by their place in the list, so the
    // place is tried first, then GetCommand's walk. Null when none has it.
    ScenarioCommand* FindCommand(int id) const;

    // The questionnaire asked for at the end of chapter 1.
    static constexpr int ChapterOneQuestionnaire = 2;

private:
    platform::routine::Routine RunCommandsV1(int startCommand, bool executeOnlyOne);
    // The script has run out: the status becomes END and the running story's chapter end runs
    // (a terminated runner only becomes TERMINATED).
    void EndOfScript();
    bool StartRun(int commandId, bool executeOnlyOne);
    // Offers a command to the responders in order; true when one accepted it.
    bool Offer(const std::string& name, const std::vector<std::string>& args);
    // The wait point's presentation: the working state and the canvas objects' pending changes.
    void Present();
    // A wait point passed while fast-forwarding: its one-shot part is dropped.
    void SkippedWaitPoint();
    // The first wait point holds the runner until Run; a later one presents at once unless
    // the runner waits. A terminate request ends the wait without presenting.
    bool CanPresent() const;

    // The interactive steps; each moves m_commandId itself. One that ends the run sets
    // m_runEnded. startCommand is the routine's, which some steps move.
    platform::routine::Routine StepChoiceStart(const ScenarioCommand& c);
    platform::routine::Routine StepObjectChoice(const ScenarioCommand& c);
    platform::routine::Routine StepChoiceEnd(const ScenarioCommand& c, bool inPlay);
    platform::routine::Routine StepCryptographStart(const ScenarioCommand& c);
    platform::routine::Routine StepCryptographEnd(const ScenarioCommand& c, bool inPlay);
    platform::routine::Routine StepQte(const ScenarioCommand& c, int startCommand);
    platform::routine::Routine StepConditionEnd(const ScenarioCommand& c, bool inPlay);
    platform::routine::Routine StepGameOver(const ScenarioCommand& c, bool inPlay);
    platform::routine::Routine StepFlags(const ScenarioCommand& c);
    platform::routine::Routine StepPartnerFailure();
    // Group play meets the partner here (a synchronisation point, with restart a choice
    // restart): the playback's meeting runs behind the running story's waiting modal (on the
    // story's own device) until it reports; a playback that refuses is logged and the run goes on.
    platform::routine::Routine StepMeetPartner(const ScenarioCommand& c, bool restart);
    void StepConditionStart(const ScenarioCommand& c, bool inPlay, int startCommand);
    void FastForwardChoice(const ScenarioCommand& c, int& startCommand);
    // The jump a saved branch flag names, when it is one of the allowed targets; else the
    // fallback, logged when a value was there.
    int SavedBranchTarget(int startId, bool isChoice, const std::vector<int>& allowed, int fallback) const;
    // A group event request sent until it succeeds, retried on later frames with a growing
    // delay; after the last attempt the player is asked to retry or to leave the chapter.
    platform::routine::Routine RequestGroupEpisodeEvent(bool begin, bool isAnotherAct, std::string eventType);

    StoryPageHost* PageHost() const;
    GroupChoicePlayback* Playback() const;
    // Group play is connected for this device; and its local player is the room's master.
    bool GroupConnected() const;
    bool IsRoomHost() const;
    // The shared choice of a choice block in group play: started on the playback controller,
    // the partner's pick passed to a viewer's page, an abort ending the game at the block's end.
    void StartSharedChoice(const ChoiceStartCommand& choice, ChoiceAnswerType answerType);

    StoryPageHost* m_pageHost = nullptr;
    GroupChoicePlayback* m_playback = nullptr;
    std::optional<ScriptParseFailure> m_parseFailure;
    platform::routine::RoutineHandle m_run;
    int m_stoppedAt = 0;
    bool m_runEnded = false;
    std::vector<std::string> m_contentArgs;  // speaker, text, character id, position
    std::string m_moduleName;                // the module command being offered
    std::vector<std::string> m_moduleArgs;

    static inline std::unique_ptr<std::vector<CommandResponder*>> m_responders;
};

}  // namespace game

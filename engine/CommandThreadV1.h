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
#include <vector>

#include "engine/CommandThread.h"
#include "engine/ParseCursor.h"
#include "engine/SceneModule.h"
#include "platform/routine/Routine.h"

namespace game {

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

    const std::optional<ScriptParseFailure>& ParseFailure() const { return m_parseFailure; }
    // The command the run stopped at because it needs an interactive step this runner does
    // not play (a choice, a cipher puzzle, a QTE, a condition, a game over); 0 when none.
    int StoppedAtCommand() const { return m_stoppedAt; }
    // True while the run routine is alive.
    bool IsRunning() const;
    // The command with this id: the parser numbers commands by their place in the list, so the
    // place is tried first, then GetCommand's walk. Null when none has it.
    ScenarioCommand* FindCommand(int id) const;

private:
    platform::routine::Routine RunCommandsV1(int startCommand, bool executeOnlyOne);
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

    std::optional<ScriptParseFailure> m_parseFailure;
    platform::routine::RoutineHandle m_run;
    int m_stoppedAt = 0;
    std::vector<std::string> m_contentArgs;  // speaker, text, character id, position

    static inline std::unique_ptr<std::vector<CommandResponder*>> m_responders;
};

}  // namespace game

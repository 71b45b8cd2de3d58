/*
 * Brings a chapter's runner from its script to a running state, checking the script and the start
 * command before the game manager is touched.
 */
#include "app/ChapterRunnerStart.h"

#include "app/GameManager.h"
#include "engine/CommandEngine.h"
#include "engine/CommandThreadV1.h"
#include "engine/CommandV1.h"
#include "platform/log/Log.h"

namespace game {

bool StartChapterRunner(GameManager& game, CommandThread& runner, const std::string& script,
                        const ChapterRunnerStart& start) {
    if (!game.engine) return false;
    runner.Init(*game.engine, script, start.commandId);
    // Only a version 1 runner is asked for a parse failure; for other runners the cast gives null.
    // Returning here leaves activeThread unchanged.
    if (const auto* v1 = dynamic_cast<const CommandThreadV1*>(&runner); v1 && v1->ParseFailure())
        return false;
    int at = start.commandId;
    const ScenarioCommandList& commands = runner.Commands();
    // With commands 1 to 40, a start at 57 falls back to 1. An empty command list skips the check
    // and keeps the requested id.
    if (!commands.empty() && commands.front() && !CommandThread::GetCommand(at, commands)) {
        // A save from another script, or a damaged one: fast-forwarding to a command the
        // script does not have would run the whole chapter unseen.
        const int first = commands.front()->Id;
        platform::log::Log::Warning(
            "The start at command {} is refused: the script has no such command (its commands run {} to "
            "{}); the chapter starts from its beginning",
            at, first, commands.back() ? commands.back()->Id : first);
        at = first;
        runner.SetCommandId(at);
    }
    game.activeThread = &runner;
    if (start.beforeLoad) start.beforeLoad();
    // Uses the corrected id, not start.commandId.
    if (start.fastForward) runner.Load(at);
    if (start.opening) start.opening();
    return true;
}

}  // namespace game

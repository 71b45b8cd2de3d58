// StartChapterRunner: the one start of a chapter's runner: initialised on its script at a
// command, made the game manager's active thread, fast-forwarded to that command, then the
// opening that runs it. The game's chapter start (GameManager::StartGameV1), the desktop
// program's play mode and the game test fixture start their runners through it.
#pragma once

#include <functional>
#include <string>

namespace game {

class CommandThread;
class GameManager;

struct ChapterRunnerStart {
    // The command the runner starts at. One the script does not have is refused (logged): the
    // runner starts at the script's first command.
    int commandId = 1;
    // Loads the runner at commandId, fast-forwarding through the commands before it; off for a
    // test that steps the runner from its initialised state itself.
    bool fastForward = true;
    // Runs once the runner is the active thread and before it loads, as Load runs the first
    // commands (up to the first wait point) at once: what must stand before them, such as the
    // story pages of the play mode. The runner's CommandId is the command it starts at.
    std::function<void()> beforeLoad;
    // Begins once the runner is loaded: the opening fade that runs it. None: nothing follows.
    std::function<void()> opening;
};

// Starts `runner`, a runner on an object under the game manager's command engine, on the
// script. A script that does not parse (a version 1 runner's ParseFailure, which the caller
// reports) gives false and leaves the active thread as it was; so does a game manager without
// a command engine.
bool StartChapterRunner(GameManager& game, CommandThread& runner, const std::string& script,
                        const ChapterRunnerStart& start);

}  // namespace game

#include "app/ChapterRunnerStart.h"

#include "app/GameManager.h"
#include "engine/CommandEngine.h"
#include "engine/CommandThreadV1.h"

namespace game {

bool StartChapterRunner(GameManager& game, CommandThread& runner, const std::string& script,
                        const ChapterRunnerStart& start) {
    if (!game.engine) return false;
    runner.Init(*game.engine, script, start.commandId);
    if (const auto* v1 = dynamic_cast<const CommandThreadV1*>(&runner); v1 && v1->ParseFailure())
        return false;
    game.activeThread = &runner;
    if (start.beforeLoad) start.beforeLoad();
    if (start.fastForward) runner.Load(start.commandId);
    if (start.opening) start.opening();
    return true;
}

}  // namespace game

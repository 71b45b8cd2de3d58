// GameManager's scenario-flag operations, game over and the auto stop: what the runner and the
// scene modules ask of the running story.
#include <string_view>

#include "app/GameManager.h"
#include "data/UserSaveData.h"
#include "engine/CommandThread.h"
#include "platform/log/Log.h"

namespace game {

namespace {

void RunStatement(UserSaveData& save, const std::string& name, const std::string& statement) {
    ScenarioFlagSet& flags = std::string_view(name).starts_with("EFLG_") ? save.EndFlags : save.ChapterFlags;
    if (!flags.Execute(statement))
        platform::log::Log::Warning("Scenario flag statement \"{}\" is not run", statement);
}

// The flag name of a statement: the text before its operator.
std::string StatementName(const std::string& statement) {
    const std::size_t end = statement.find_first_of("=+-");
    std::string name = statement.substr(0, end);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::size_t start = name.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : name.substr(start);
}

}  // namespace

// `send` has no room part: the room layer keeps no players' flag sets to record a flag on or
// share it through, so a connected room, with or without a local player, changes nothing here.
void GameManager::SetSystemScenarioFlag(const std::string& name, bool value, bool /*send*/) {
    if (!LoadedSaveData) return;
    RunStatement(*LoadedSaveData, name, ScenarioFlagSet::FormatAssignment(name, value));
}

void GameManager::SetSystemScenarioFlag(const std::string& name, float value, bool /*send*/) {
    if (!LoadedSaveData) return;
    RunStatement(*LoadedSaveData, name, ScenarioFlagSet::FormatAssignment(name, value));
}

void GameManager::SetSystemScenarioFlag(const std::string& expression) {
    if (!LoadedSaveData || expression.empty()) return;
    RunStatement(*LoadedSaveData, StatementName(expression), expression);
}

bool GameManager::GetScenarioFlag(const std::string& expression, bool /*checkSelf*/) const {
    if (!LoadedSaveData) return false;
    // One expression may name chapter and end flags; a name in neither counts as 0.
    if (LoadedSaveData->EndFlags.NumericFlags.empty())
        return LoadedSaveData->ChapterFlags.EvalCondition(expression);
    ScenarioFlagSet both = LoadedSaveData->ChapterFlags.Clone();
    for (const auto& [name, value] : LoadedSaveData->EndFlags.NumericFlags)
        both.NumericFlags.try_emplace(name, value);
    return both.EvalCondition(expression);
}

void GameManager::GoToGameOver(int commandId) {
    SetSystemScenarioFlag("SYS_GAME_OVER", true, true);
    JumpCommand(commandId);
}

void GameManager::AutoStop() {
    if (activeThread) activeThread->StopAuto();
}

void GameManager::EndChapterScenarioGroup() { platform::log::Log::Info("The group chapter ends"); }

}  // namespace game

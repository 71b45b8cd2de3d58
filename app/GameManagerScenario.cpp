// GameManager's scenario-flag operations, game over, the playback control and auto mode of the
// active runner and the restore of the text history: what the runner, the scene modules and the
// in-game screen ask of the running story.
#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "app/GameManager.h"
#include "base/ScenarioKeywords.h"
#include "data/UserDataManager.h"
#include "data/UserLocalData.h"
#include "data/UserSaveData.h"
#include "engine/CommandThread.h"
#include "gamescreen/GameUIManager.h"
#include "platform/core/Text.h"
#include "platform/log/Log.h"
#include "platform/storage/Preferences.h"

namespace game {

namespace {

// An end flag's name begins with the end-flag prefix in any letter case.
bool IsEndFlag(std::string_view name) {
    constexpr std::string_view prefix = ScenarioKeywords::EndFlagPrefix;
    return name.size() >= prefix.size() &&
           platform::Text::EqualsIgnoreCase(name.substr(0, prefix.size()), prefix);
}

void RunStatement(UserSaveData& save, const std::string& name, const std::string& statement) {
    ScenarioFlagSet& flags = IsEndFlag(name) ? save.EndFlags : save.ChapterFlags;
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

void GameManager::Pause() {
    if (activeThread) activeThread->Pause();
}

void GameManager::Next() {
    if (!activeThread) return;
    activeThread->StopAuto();
    activeThread->Next();
}

void GameManager::ChangeOutoPlay(bool on) {
    platform::storage::Preferences::SetInt("auto_play", on ? 1 : 0);
    if (!platform::storage::Preferences::Save())
        platform::log::Log::Warning("The auto play setting could not be saved");
}

void GameManager::AutoNormal() {
    if (!activeThread) return;
    if (GameUIManager* ui = GameUIManager::Instance()) ui->OnDramaAccelerate.Invoke();
    activeThread->StartAuto(AutoModeWaitPerChar, AutoModeWaitMin);
}

void GameManager::Auto() {
    if (!activeThread) return;
    if (GameUIManager* ui = GameUIManager::Instance()) ui->OnDramaAccelerate.Invoke();
    activeThread->StartAutoDebug();
}

void GameManager::AutoStop() {
    if (!activeThread) return;
    activeThread->StopAuto();
    if (GameUIManager* ui = GameUIManager::Instance()) ui->OnDramaAccelerateStops.Invoke();
}

void GameManager::SetAutoSpeed(float percent) {
    if (UserDataManager* users = UserDataManager::Instance()) users->UserLocal().AutoDialogSpeed(percent);
    const float p = std::clamp(percent, 0.0f, 1.0f);
    AutoModeWaitMin = 3.0f - 2.0f * p;
    AutoModeWaitPerChar = 0.05f - 0.04f * p;
}

float GameManager::GetAutoModeSpeed() const {
    const float byMinimum = std::clamp((AutoModeWaitMin - 3.0f) * -0.5f, 0.0f, 1.0f);
    const float byCharacter = std::clamp((AutoModeWaitPerChar - 0.05f) / -0.04f, 0.0f, 1.0f);
    return (byMinimum + byCharacter) * 0.5f;
}

void GameManager::RestoreHistoryLog(int restoreCommandId) {
    if (!LoadedSaveData || !LoadedSaveData->HistoryTextIDs) return;
    std::vector<std::int32_t>& ids = *LoadedSaveData->HistoryTextIDs;
    if (ids.empty() || ids.back() < restoreCommandId) return;
    std::vector<std::int32_t> kept;
    std::copy_if(ids.begin(), ids.end(), std::back_inserter(kept),
                 [restoreCommandId](std::int32_t id) { return id <= restoreCommandId; });
    if (!kept.empty()) ids = std::move(kept);
}

}  // namespace game

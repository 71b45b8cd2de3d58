// GameManager's scenario-flag operations, game over, the playback control and auto mode of the
// active runner and the restore of the text history: what the runner, the scene modules and the
// in-game screen ask of the running story.
#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "app/GameManager.h"
#include "base/ScenarioKeywords.h"
#include "data/UserDataManager.h"
#include "data/UserLocalData.h"
#include "data/UserSaveData.h"
#include "engine/CommandThread.h"
#include "gamescreen/GameUIManager.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/RealtimePlayer.h"
#include "groupplay/RealtimeRoom.h"
#include "groupplay/RealtimeSession.h"
#include "platform/core/Text.h"
#include "platform/log/Log.h"
#include "platform/storage/Preferences.h"

namespace game {

using platform::log::Log;

namespace {

// An end flag's name begins with the end-flag prefix in any letter case.
bool IsEndFlag(std::string_view name) {
    constexpr std::string_view prefix = ScenarioKeywords::EndFlagPrefix;
    return name.size() >= prefix.size() &&
           platform::Text::EqualsIgnoreCase(name.substr(0, prefix.size()), prefix);
}

// The flag a statement sets, as ScenarioFlagSet::Execute reads it: the trimmed text before the
// first "=", else before a closing "++" or "--".
std::string StatementName(std::string_view statement) {
    const auto trim = [](std::string_view text) {
        constexpr std::string_view blanks = " \t\n\r\v\f";
        const std::size_t first = text.find_first_not_of(blanks);
        if (first == std::string_view::npos) return std::string_view();
        return text.substr(first, text.find_last_not_of(blanks) - first + 1);
    };
    if (const std::size_t equals = statement.find('='); equals != std::string_view::npos)
        return std::string(trim(statement.substr(0, equals)));
    const std::string_view text = trim(statement);
    if (text.ends_with("++") || text.ends_with("--"))
        return std::string(trim(text.substr(0, text.size() - 2)));
    return std::string(text);
}

// Connected group play: its session, and the local room player, which is null while the
// session is in no room (the save alone then holds the flags).
struct ConnectedRoom {
    RealtimeSession* Session = nullptr;
    RealtimePlayer* Local = nullptr;
};

ConnectedRoom ConnectedGroupPlay() {
    GroupScenarioManager* group = GroupScenarioManager::Instance();
    if (!group || !group->IsConnected() || !group->Client()) return {};
    return {group->Client(), group->Client()->GetLocalPlayer()};
}

// Runs the statement on the save's set of its kind, then, in connected group play, records the
// value it gave as "name=value" on the local room player and, with send, queues it for the
// partner (event 10). The room's copies take only plain assignments, so a statement such as
// "name++" or "a=b+1" reaches them as its result, and both copies hold the save's number.
void RunStatement(UserSaveData* save, std::string_view statement, bool send) {
    const std::string name = StatementName(statement);
    const bool isEnd = IsEndFlag(name);
    std::optional<float> value;
    if (save) {
        ScenarioFlagSet& flags = isEnd ? save->EndFlags : save->ChapterFlags;
        if (!flags.Execute(statement)) {
            Log::Warning("Scenario flag statement \"{}\" is not run", statement);
            return;
        }
        value = flags.GetValue(name);
    }
    const auto [session, local] = ConnectedGroupPlay();
    if (!local) {
        if (session)
            Log::Info("Scenario flag {} is not shared: group play is connected but in no room", name);
        return;
    }
    if (!value) {
        // No save: the statement runs on a copy of the player's own set.
        ScenarioFlagSet own = (isEnd ? local->EndFlags : local->ChapterFlags).Clone();
        if (!own.Execute(statement)) {
            Log::Warning("Scenario flag statement \"{}\" is not run", statement);
            return;
        }
        value = own.GetValue(name);
    }
    const std::vector<std::string> assignment{ScenarioFlagSet::FormatAssignment(name, *value)};
    const std::vector<std::string>* endFlags = isEnd ? &assignment : nullptr;
    const std::vector<std::string>* chapterFlags = isEnd ? nullptr : &assignment;
    local->AddFlags(endFlags, chapterFlags);
    if (!send || !local->QueueFlags(endFlags, chapterFlags)) return;
    // At once while the partner is in the room; else the room's batch sends it once it is full.
    const RealtimeRoom* room = session->Room();
    RealtimeClient* client = session->Client();
    if (room && room->IsFull() && client) local->SendQueuedFlags(*client);
}

}  // namespace

void GameManager::SetSystemScenarioFlag(const std::string& name, bool value, bool send) {
    RunStatement(LoadedSaveData.get(), ScenarioFlagSet::FormatAssignment(name, value), send);
}

void GameManager::SetSystemScenarioFlag(const std::string& name, float value, bool send) {
    RunStatement(LoadedSaveData.get(), ScenarioFlagSet::FormatAssignment(name, value), send);
}

void GameManager::SetSystemScenarioFlag(const std::string& expression) {
    if (expression.empty()) return;
    RunStatement(LoadedSaveData.get(), expression, true);
}

bool GameManager::GetScenarioFlag(const std::string& expression, bool checkSelf) const {
    if (const auto [session, local] = ConnectedGroupPlay(); local) {
        if (checkSelf)
            return local->EndFlags.EvalCondition(expression) || local->ChapterFlags.EvalCondition(expression);
        return session->AnyConditionalExpressions(expression);
    }
    // Outside a room the save answers, as in solo play.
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
        Log::Warning("The auto play setting could not be saved");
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

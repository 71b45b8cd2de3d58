#include "app/GameManager.h"

#include <algorithm>
#include <ctime>

#include <fmt/format.h>

#include "app/GlobalSceneManager.h"
#include "base/UnixTimeUtil.h"
#include "data/DeviceInfoUtil.h"
#include "data/FileIOManager.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "data/UserDramaSaveData.h"
#include "data/UserLocalData.h"
#include "data/UserSaveData.h"
#include "engine/CommandEngine.h"
#include "engine/CommandThread.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "platform/log/Log.h"
#include "ui/PrefabManager.h"

namespace game {

namespace {

// "yyyy-MM-dd HH:mm:ss" in local time.
std::string FormatLocalTime(double unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                       tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// The lower folders reach the running story, and the device helpers ask the running game for
// its package and its default resolution, through the game manager's Instance. The finders are
// installed once, when the program loads, as they hold no state of their own.
const bool kFindersInstalled = [] {
    StorySession::SetFinder([]() -> StorySession* { return GameManager::Instance(); });
    RunningStory::SetFinder([]() -> RunningStory* { return GameManager::Instance(); });
    DeviceInfoUtil::SetGameQueries({
        .packageName = [] {
            const GameManager* manager = GameManager::Instance();
            return manager ? manager->PackageName : std::string();
        },
        .defaultResolution = []() -> std::optional<glm::vec2> {
            // Asked without searching the scenes: only an instantiated manager answers.
            if (!GameManager::IsInstantiated()) return std::nullopt;
            return GameManager::Instance()->individualConfig().defaultResolution;
        },
    });
    return true;
}();

}  // namespace

void GameManager::Awake() {
    if (DestroyIfNotInstance()) return;
    ConfigurePrefabs();
}

void GameManager::ConfigurePrefabs() {
    platform::log::Log::Info("GameManager.ConfigurePrefabs");
    const MasterDataManager* master = MasterDataManager::Instance();
    const LanguageData* language = master ? master->CurrentLanguage() : nullptr;
    PrefabManager::ConfigurePrefabs(std::string(), language ? language->isoName : std::string());
}

CommandEngine* GameManager::StoryEngine() const { return engine.Get(); }

CommandThread* GameManager::ActiveRunner() const { return activeThread.Get(); }

GroupChoicePlayback* GameManager::GroupPlayback() const { return GroupScenarioPlaybackController.Get(); }

void GameManager::SaveGame(bool moveSyncPoint) {
    if (!LoadedSaveData || !engine || engine->EngineVersion() != 1) return;
    if (activeThread) {
        LoadedSaveData->CommandId = activeThread->CommandId();
        if (moveSyncPoint) LoadedSaveData->SyncCommandId = activeThread->CommandId();
    }
    LoadedSaveData->LastPlayedAt = FormatLocalTime(UnixTimeUtil::GetUnixTimeNow());
    if (!WriteLoadedSave())
        platform::log::Log::Error("The save of drama {} could not be written", LoadedSaveData->DramaId);
}

bool GameManager::WriteLoadedSave() {
    if (LoadedSaveData->Path.empty()) {
        platform::log::Log::Warning("The loaded save has no file path; it is kept in memory only");
        return false;
    }
    FileIOManagerBase io;
    return io.WriteBinary(*LoadedSaveData);
}

std::string GameManager::PlayerName() const {
    return LoadedDramaSaveData ? LoadedDramaSaveData->NickName : std::string();
}

std::optional<std::string> GameManager::GroupPlayerCharaName(const std::string& characterId) const {
    const auto it = GroupScenarioPlayerSaveDataDict.find(characterId);
    if (it == GroupScenarioPlayerSaveDataDict.end()) return std::nullopt;
    return it->second.CharaName;
}

void GameManager::SetPackageName(const std::string& packageName, bool isSolo) {
    PackageName = packageName;
    IsSolo = isSolo;
    platform::log::Log::Info("{} : isSolo  {}", packageName, isSolo ? "True" : "False");
}

void GameManager::EndGame(std::function<void()> onFinish) {
    if (LoadedSaveData && !LoadedSaveData->Path.empty()) {
        FileIOManagerBase io;
        if (!io.WriteBinary(*LoadedSaveData))
            platform::log::Log::Error("The save of drama {} could not be written at its end",
                                      LoadedSaveData->DramaId);
    }
    LoadedSaveData.reset();
    LoadedDramaData.reset();
    LoadedDramaSaveData.reset();
    SetOutGameFlg();
    LeaveRoom(std::move(onFinish));
}

void GameManager::BackToHome() {
    EndGame([] { GlobalSceneManager::LoadMainScene({}); });
}

namespace {

void StoreInGameFlags(bool inGame, bool inTutorial, const UserSaveData* save) {
    UserDataManager* users = UserDataManager::Instance();
    if (!users) return;
    UserLocalData& local = users->UserLocal();
    local.InGame(inGame);
    local.InTutorial(inTutorial);
    if (save) {
        local.LastPlayedDramaId(save->DramaId);
        local.LastPlayedEpisodeId(save->EpisodeId);
    }
    if (!users->SaveUserLocalData()) platform::log::Log::Warning("The in-game flags could not be saved");
}

}  // namespace

void GameManager::SetInGameFlg(const UserSaveData& save) {
    m_isInGame = true;
    m_isInTutorial = false;
    StoreInGameFlags(true, false, &save);
}

void GameManager::SetInTutorialFlg(const UserSaveData& save) {
    m_isInGame = true;
    m_isInTutorial = true;
    StoreInGameFlags(true, true, &save);
}

void GameManager::SetOutGameFlg() {
    m_isInGame = false;
    m_isInTutorial = false;
    StoreInGameFlags(false, false, nullptr);
}

void GameManager::LeaveRoom(std::function<void()> onFinish) {
    if (onFinish) onFinish();
}

void GameManager::JumpCommand(int commandId) {
    if (activeThread) activeThread->Jump(commandId);
}

void GameManager::AddHistoryLog(int commandId) {
    if (!LoadedSaveData) return;
    LoadedSaveData->EnsureHistoryTextIds();
    auto& ids = *LoadedSaveData->HistoryTextIDs;
    if (std::find(ids.begin(), ids.end(), commandId) == ids.end()) ids.push_back(commandId);
}

}  // namespace game

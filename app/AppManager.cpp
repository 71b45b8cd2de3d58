#include "app/AppManager.h"

#include "data/DeviceInfoUtil.h"
#include "base/FileUtil.h"
#include "app/GameManager.h"
#include "data/MasterDataManager.h"
#include "platform/log/Log.h"

namespace game {

using platform::log::Log;

namespace {

const DramaMasterData* CurrentDrama() {
    const MasterDataManager* master = MasterDataManager::Instance();
    return master ? master->GetDramaMasterData(DeviceInfoUtil::GetPackageName()) : nullptr;
}

}  // namespace

void AppManager::Awake() {
    if (DestroyIfNotInstance()) return;
}

void AppManager::Start() {
    GlobalSceneManager::RegisterResponder(*this);
    m_registered = true;
}

void AppManager::OnDestroy() {
    if (m_registered) GlobalSceneManager::UnregisterResponder(*this);
    m_registered = false;
}

void AppManager::OnSceneLoaded(const std::string& sceneName) {
    if (sceneName != "MainScene" && sceneName != "TabletMainScene") return;
    for (const char* name : {"drama", "episode"}) {
        auto it = m_commands.find(name);
        if (it != m_commands.end() && ExecuteCommand(it->first, it->second)) m_commands.erase(it);
    }
}

void AppManager::AddCommand(const std::string& name, CommandArguments arguments) {
    if (name.empty() || m_commands.count(name)) return;
    auto [it, added] = m_commands.emplace(name, std::move(arguments));
    if (ExecuteCommand(it->first, it->second)) m_commands.erase(it);
}

bool AppManager::ExecuteCommand(const std::string& name, const CommandArguments& arguments) {
    if (name == "referrer")
        if (auto it = arguments.find("referrer"); it != arguments.end())
            DeviceInfoUtil::SetReferrer(it->second);
    // No command finishes here; the screens that can act on them take them later.
    return false;
}

void AppManager::OpenFirstScene() {
    Log::Info("commands.Count: {}", m_commands.size());
    const DramaMasterData* drama = CurrentDrama();
    GameManager* game = GameManager::Instance();
    if (!drama || drama->EpisodeList.empty() || !game) {
        Log::Error("OpenFirstScene: no drama with episodes for the package '{}'",
                   DeviceInfoUtil::GetPackageName());
        return;
    }
    game->RequestGroupGameStart(drama->DramaId, drama->EpisodeList.front().EpisodeId, 0, true);
}

void AppManager::RemoveSoloSaveData() {
    const DramaMasterData* drama = CurrentDrama();
    GameManager* game = GameManager::Instance();
    if (!drama || drama->EpisodeList.empty() || !game) {
        Log::Error("RemoveSoloSaveData: no drama with episodes for the package '{}'",
                   DeviceInfoUtil::GetPackageName());
        return;
    }
    const std::int32_t dramaId = drama->DramaId;
    const std::int32_t episodeId = drama->EpisodeList.front().EpisodeId;
    if (!game->ExistsSaveData(dramaId, episodeId, GameManager::DEFAULT_SAVE_SLOT)) return;
    game->DeleteBackupData(dramaId, episodeId, GameManager::DEFAULT_SAVE_SLOT);
    game->DeleteSaveData(dramaId, episodeId, GameManager::DEFAULT_SAVE_SLOT);
}

}  // namespace game

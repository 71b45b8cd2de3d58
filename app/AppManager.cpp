#include "app/AppManager.h"

#include "app/DeviceInfoUtil.h"
#include "app/FileUtil.h"
#include "app/GameManager.h"
#include "data/FileIOManager.h"
#include "data/MasterDataManager.h"
#include "data/UserSaveData.h"
#include "platform/log/Log.h"

namespace game {

using platform::log::Log;

namespace {

constexpr const char* kMainPackage = "com.tavrel.sorvane";
constexpr int kDefaultSaveSlot = 1;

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

std::string AppManager::SaveDataRoot() {
    const GameManager* game = GameManager::Instance();
    if (DeviceInfoUtil::GetPackageName() != kMainPackage && game && game->IsSolo) return "data";
    return FileUtil::CombinePath({"gsdata", "0"});
}

void AppManager::RemoveSoloSaveData() {
    const DramaMasterData* drama = CurrentDrama();
    if (!drama || drama->EpisodeList.empty()) {
        Log::Error("RemoveSoloSaveData: no drama with episodes for the package '{}'",
                   DeviceInfoUtil::GetPackageName());
        return;
    }
    const std::string dramaId = std::to_string(drama->DramaId);
    const std::string episodeId = std::to_string(drama->EpisodeList.front().EpisodeId);
    const std::string root = FileUtil::CombinePath({FileIOManagerBase::PersistentDataPath(), SaveDataRoot()});
    const std::string savePath =
        FileUtil::CombinePath({root, "ep", dramaId, episodeId, std::to_string(kDefaultSaveSlot)});
    FileIOManagerBase io;
    UserSaveData save(savePath);
    if (!io.ReadBinary(save)) return;
    // DeleteDirectory takes the folder part of the path it is given.
    const std::string backups = FileUtil::CombinePath({root, "bk", dramaId, episodeId, "tmp"});
    if (auto st = io.DeleteDirectory(backups); !st) Log::Error("RemoveSoloSaveData: {}", st.Message());
    if (auto st = io.Delete(savePath); !st) Log::Error("RemoveSoloSaveData: {}", st.Message());
}

}  // namespace game

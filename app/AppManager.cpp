/*
 * Reacts to scene loads, pause, resume and quit on behalf of the whole application, and starts the
 * current drama's first episode in group play. Start registers the scene responder and the log
 * listener, and OnDestroy takes both back. Pause and resume share three flags: two recognise a
 * resume that really follows a pause, the third holds back a second login while one is unanswered.
 * The other managers are looked up at each use and checked for null, since they may not be alive
 * at that moment.
 */
#include "app/AppManager.h"

#include "api/ApiManager.h"
#include "api/ServerLogger.h"
#include "app/GameManager.h"
#include "base/EditorInteractManager.h"
#include "base/UnixTimeUtil.h"
#include "data/DeviceInfoUtil.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "groupplay/GroupScenarioManager.h"
#include "platform/scene/GameObject.h"

namespace game {

using platform::log::Log;
using platform::log::LogType;

void AppManager::Awake() {
    if (DestroyIfNotInstance()) return;
}

void AppManager::Start() {
    GlobalSceneManager::RegisterResponder(*this);
    m_registered = true;
    // The one forwarder of log entries to the server is ApiManager's; this manager feeds it
    // for as long as it lives.
    m_logListener =
        Log::MessageReceived().Add([](const std::string& message, const std::string& trace, LogType type) {
            // Looked up per message, so entries logged while no ApiManager lives are dropped here.
            // The lambda captures nothing and so holds no pointer to this manager.
            if (ApiManager* api = ApiManager::Instance()) api->ForwardLogMessage(message, trace, type);
        });
}

void AppManager::OnDestroy() {
    // An instance destroyed before its Start ran, such as a duplicate turned away in Awake, has
    // registered nothing and must not unregister. The empty listener id guards the signal in the
    // same way.
    if (m_registered) GlobalSceneManager::UnregisterResponder(*this);
    m_registered = false;
    if (m_logListener) Log::MessageReceived().Remove(*m_logListener);
    m_logListener.reset();
}

void AppManager::OnSceneLoaded(const std::string& sceneName) {
    if (sceneName != "MainScene" && sceneName != "TabletMainScene") return;
    for (const char* name : {"drama", "episode"}) {
        auto it = m_commands.find(name);
        // The erase comes last because ExecuteCommand receives references to the key and arguments
        // inside this map entry.
        if (it != m_commands.end() && ExecuteCommand(it->first, it->second)) m_commands.erase(it);
    }
}

// A resume counts only after a pause: a first call with false finds m_wasPaused unset, and
// OnResume returns at once. The calls true, then false set m_resumedFromPause, which stays set
// until the next pause clears it.
void AppManager::OnApplicationPause(bool paused) {
    if (EditorInteractManager::IsInEditorMode()) return;
    if (m_wasPaused && !paused) m_resumedFromPause = true;
    m_wasPaused = paused;
    if (!paused) {
        OnResume();
        return;
    }
    m_resumedFromPause = false;
    GameManager* game = GameManager::Instance();
    if (!game || !game->InGame() || !game->LoadedSaveData) return;
    Log::Info("Paused in a story: the save of drama {} is uploaded", game->LoadedSaveData->DramaId);
    // Set before the call, so that UpdateRemoteUserData already finds the save marked as changed.
    game->LoadedSaveData->IsDirty = true;
    game->UpdateRemoteUserData();
}

void AppManager::OnResume() {
    if (!m_resumedFromPause || !IsNeedLoginRequest()) return;
    GameManager* game = GameManager::Instance();
    if (game && game->InGame()) {
        ApiManager* api = ApiManager::Instance();
        if (!api) return;
        if (m_resumeLoginPending) {
            Log::Info("Resumed in a story: the login of the last resume is still unanswered");
            return;
        }
        // One login per resume: a failed one waits for the next resume.
        Log::Info("Resumed in a story more than {} s after the last login: logging in again", LoginInterval);
        // Set before the request is sent: if a callback ran inside RequestLogin, setting the flag
        // afterwards would leave it on and block the login of later resumes.
        m_resumeLoginPending = true;
        // The answer can arrive after this manager is gone, so the callbacks hold a Ref and check
        // it instead of capturing this.
        platform::Ref<AppManager> self(this);
        auto answered = [self] {
            if (AppManager* app = self.Get()) app->m_resumeLoginPending = false;
        };
        // Success and failure share one callback, as either answer ends the wait.
        api->RequestLogin(answered, answered);
        return;
    }
    const GlobalSceneManager* scenes = GlobalSceneManager::Instance();
    // Also reached when there is no GameManager, which counts as not being in a story.
    if (scenes && scenes->IsMainScene()) {
        Log::Info("Resumed on the main scene more than {} s after the last login: back to the login scene",
                  LoginInterval);
        GlobalSceneManager::ReloadLoginScene();
    }
}

void AppManager::OnApplicationQuit() {
    GroupScenarioManager* group = GroupScenarioManager::Instance();
    if (!group) return;
    // The break is reported before the connection is dropped. The disconnect below does not depend
    // on the room: a connected client is disconnected outside one too.
    if (group->IsJoinedRoom()) ServerLogger::LogMatchingBreak(2);
    if (RealtimeSession* session = group->Client(); group->IsConnected() && session && session->Client())
        session->Client()->Disconnect();
}

bool AppManager::IsNeedLoginRequest() const {
    UserDataManager* users = UserDataManager::Instance();
    // Without a user manager the last login counts as time 0, so a login is needed. The comparison
    // is strict: with LoginInterval at 3600, exactly 3600 s since the last login gives false and
    // 3601 s gives true.
    const double lastLogin = users ? users->UserLocal().LastLoginAt() : 0.0;
    return UnixTimeUtil::GetUnixTimeNow() - lastLogin > LoginInterval;
}

void AppManager::AddCommand(const std::string& name, CommandArguments arguments) {
    if (name.empty() || m_commands.count(name)) return;
    // Run as it arrives and not kept: a command no screen takes must not make the next link of
    // its name look pending (a second referrer link would be refused).
    ExecuteCommand(name, arguments);
}

// A "referrer" key given without a value arrives as an empty optional and leaves the stored
// referrer untouched. As the result is false, OnSceneLoaded keeps the entry it passed in.
bool AppManager::ExecuteCommand(const std::string& name, const CommandArguments& arguments) {
    if (name == "referrer")
        if (auto it = arguments.find("referrer"); it != arguments.end() && it->second)
            DeviceInfoUtil::SetReferrer(*it->second);
    // No command finishes here; the screens that can act on them take them later.
    return false;
}

void AppManager::GoToMainScene() {
    GlobalSceneManager::LoadMainScene();
    if (GameManager* game = GameManager::Instance()) game->SetOutGameFlg();
}

void AppManager::OpenFirstScene() {
    Log::Info("commands.Count: {}", m_commands.size());
    StartLastEpisodeGroupScenario();
}

// The group start is requested even when there was no solo save to remove.
void AppManager::RestartEpisodeGroupScenario() {
    RemoveSoloSaveData();
    RequestGroupGameStart(false, "RestartEpisodeGroupScenario");
}

void AppManager::StartLastEpisodeGroupScenario() {
    RequestGroupGameStart(true, "StartLastEpisodeGroupScenario");
}

// Shared by restart and resume, which differ only in the resume flag; caller serves the error log
// alone. The episode list is checked for being empty because front() on an empty list is
// undefined.
void AppManager::RequestGroupGameStart(bool resume, const char* caller) {
    const DramaMasterData* drama = MasterDataManager::CurrentDrama();
    GameManager* game = GameManager::Instance();
    if (!drama || drama->EpisodeList.empty() || !game) {
        Log::Error("{}: no drama with episodes for the package '{}'", caller,
                   DeviceInfoUtil::GetPackageName());
        return;
    }
    game->RequestGroupGameStart(drama->DramaId, drama->EpisodeList.front().EpisodeId, 0, resume);
}

void AppManager::RemoveSoloSaveData() {
    const DramaMasterData* drama = MasterDataManager::CurrentDrama();
    GameManager* game = GameManager::Instance();
    if (!drama || drama->EpisodeList.empty() || !game) {
        Log::Error("RemoveSoloSaveData: no drama with episodes for the package '{}'",
                   DeviceInfoUtil::GetPackageName());
        return;
    }
    const std::int32_t dramaId = drama->DramaId;
    const std::int32_t episodeId = drama->EpisodeList.front().EpisodeId;
    // When this slot has no save, the backups are left alone too.
    if (!game->ExistsSaveData(dramaId, episodeId, GameManager::DEFAULT_SAVE_SLOT)) return;
    game->DeleteBackupData(dramaId, episodeId, GameManager::DEFAULT_SAVE_SLOT);
    game->DeleteSaveData(dramaId, episodeId, GameManager::DEFAULT_SAVE_SLOT);
}

}  // namespace game

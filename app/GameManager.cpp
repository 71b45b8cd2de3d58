/*
 * Connects the running game to the lower layers through static hooks, and carries the loaded save
 * through play, upload and the end of a game. The hooks keep no manager pointer: each call looks
 * the manager up again, so they can be installed before one exists. The loaded save, drama record
 * and drama save are the state the methods share; SaveGame stamps the runner's place into the
 * save, and EndGame writes it before any upload. Ending runs as a chain of callbacks, and
 * OnSavedGameAfterEnd must come last because it drops those records.
 */
#include "app/GameManager.h"

#include <algorithm>
#include <ctime>

#include <fmt/format.h>

#include "api/ApiManager.h"
#include "app/GlobalSceneManager.h"
#include "base/EditorInteractManager.h"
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
#include "engine/GroupEpisodeEvents.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/SoundManager.h"
#include "groupplay/GroupPlayHooks.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "pages/GameOverPageWindow.h"
#include "platform/log/Log.h"
#include "ui/PrefabManager.h"
#include "ui/RetrySchedule.h"

namespace game {

namespace {

// The music fades out over this long when a game ends.
constexpr float kEndGameBgmFadeSeconds = 0.3f;

// "yyyy-MM-dd HH:mm:ss" in local time.
std::string FormatLocalTime(double unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    // localtime_r fills the caller's own tm, whereas localtime would share one static buffer
    // between threads.
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0, so tm_year 125, tm_mon 0 and tm_mday 9 print as
    // 2025-01-09. The fraction of the second was already dropped by the cast to time_t.
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                       tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// The lower folders reach the running story, and the device helpers ask the running game for
// its package and its default resolution, through the game manager's Instance. The finders are
// installed once, when the program loads, as they hold no state of their own.
const bool kFindersInstalled = [] {
    StorySession::SetFinder([]() -> StorySession* { return GameManager::Instance(); });
    RunningStory::SetFinder([]() -> RunningStory* { return GameManager::Instance(); });
    // The live playback controller of group play registers itself (a second one in the process,
    // another device's, leaves it registered), and its error messages open on the in-game UI's
    // error layer.
    GroupPlayHooks::RegisterPlayback = [](GroupScenarioPlaybackController& controller, bool registering) {
        GameManager* manager = GameManager::Instance();
        if (!manager) return;
        if (registering && !manager->GroupScenarioPlaybackController)
            manager->GroupScenarioPlaybackController = &controller;
        else if (!registering && manager->GroupScenarioPlaybackController.Get() == &controller)
            manager->GroupScenarioPlaybackController.Reset();
    };
    GroupPlayHooks::ErrorModalLayer = []() -> platform::scene::Transform* {
        GameUIManager* ui = GameUIManager::Instance();
        return ui ? ui->ErrorModalWrap.Get() : nullptr;
    };
    // A new character name is uploaded with the loaded saves.
    UserDataManager::SetRemoteUploadHook([] {
        if (GameManager* manager = GameManager::Instance()) manager->UpdateRemoteUserData();
    });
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
    // The value carries nothing; initialising the constant is what runs the lambda at load time.
    return true;
}();

}  // namespace

void GameManager::Awake() {
    // A duplicate manager must stop here, before it touches the static hooks below.
    if (DestroyIfNotInstance()) return;
    // The runner's group events go to the server with this game's identity and loaded save.
    GroupEpisodeEvents::Send = &ApiManager::SendGroupEpisodeEvent;
    // The game-over page writes the save it recovered to and starts the episode again from it.
    GameOverPageHooks::WriteSave = [](const UserSaveData& save) {
        // Looked up at the time of the call, as the hook can outlive the manager that set it. With
        // no manager the write counts as failed.
        GameManager* manager = GameManager::Instance();
        return manager && manager->WriteData(save);
    };
    GameOverPageHooks::StartEpisode = [](std::int32_t dramaId, std::int32_t episodeId) {
        GameManager* manager = GameManager::Instance();
        if (!manager) return;
        // The room names the partner the episode goes on with.
        const GroupScenarioManager* group = GroupScenarioManager::Instance();
        // Without an identity or a room, the partner list stays as it is. An empty nickname does
        // not replace it either, so a known partner is not wiped out.
        if (!manager->IsSolo && manager->GroupScenarioIdentity && group) {
            const std::string partner = group->GetPartnerNickname();
            if (!partner.empty())
                manager->GroupScenarioIdentity->PartnerMatchingIdentifiers =
                    std::vector<std::string>{partner};
        }
        // The 0 is the ending id, and false asks for a fresh start instead of resuming the last
        // group episode.
        manager->RequestGroupGameStart(dramaId, episodeId, 0, false);
    };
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

// CommandId follows the runner on every save, SyncCommandId only when asked. With the runner at 42
// and the sync point at 30, false stores 42 and 30, true stores 42 and 42. Without a runner both
// places stay, but the time is still renewed and the save written.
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

void GameManager::UseSaveInMemory(std::shared_ptr<UserSaveData> save) {
    LoadedSaveData = save;
    // The copy comes before the move; the other way round LoadedSaveData would be left null. Both
    // members now share one record, which is what SaveIsInMemory compares, so loading another save
    // ends the in-memory state without further work.
    m_saveInMemory = std::move(save);
}

bool GameManager::WriteLoadedSave() {
    // The save of a chapter played on its own lives in memory: there is nothing to write.
    if (SaveIsInMemory()) return true;
    // A save must be loaded by now: a null one does not count as in memory and would be
    // dereferenced here. SaveGame and EndGame check for it first.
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
    // No value means that no group player has this character, which differs from a player whose
    // name is empty.
    if (it == GroupScenarioPlayerSaveDataDict.end()) return std::nullopt;
    return it->second.CharaName;
}

void GameManager::SetPackageName(const std::string& packageName, bool isSolo) {
    PackageName = packageName;
    IsSolo = isSolo;
    platform::log::Log::Info("{} : isSolo  {}", packageName, isSolo ? "True" : "False");
}

void GameManager::EndGame(std::function<void()> onFinish) {
    if (SoundManager* sound = SoundManager::Instance()) sound->StopBgm(kEndGameBgmFadeSeconds);
    if (EditorInteractManager::IsInEditorMode()) {
        EditorInteractManager::OnDramaFinish();
        Stop();
        return;
    }
    // The file check comes last because it needs the loaded save. This is worked out before
    // OnSavedGameAfterEnd clears the tutorial flag and drops the records it reads.
    const bool saved = LoadedDramaData && LoadedSaveData && !m_isInTutorial &&
                       ExistsSaveData(LoadedSaveData->DramaId, LoadedSaveData->EpisodeId, LoadedSaveData->SaveSlot);
    platform::Ref<TRUIBase> loading(GlobalSceneManager::ShowLoading(true, LoadingStyle::Normal));
    if (GroupScenarioPlaybackController) GroupScenarioPlaybackController->EndGame();
    platform::Ref<GameManager> self(this);
    // The steps may run long after this method returns, so they hold Refs and their own copy of
    // the callback. If the manager is destroyed meanwhile, the chain stops and onFinish does not
    // run.
    auto leaveThenEnd = [self, loading, onFinish] {
        if (GameManager* leaving = self.Get())
            leaving->LeaveRoom([self, loading, onFinish] {
                // The loading display may have been destroyed or hidden by someone else while the
                // room was being left.
                if (TRUIBase* shown = loading.Get(); shown && shown->GetGameObject().ActiveSelf()) shown->Hide();
                if (GameManager* left = self.Get()) left->OnSavedGameAfterEnd(onFinish);
            });
    };
    if (!saved) {
        leaveThenEnd();
        return;
    }
    // Marked before the write, so that the record handed to it already carries the flag.
    LoadedSaveData->IsDirty = true;
    // The file keeps the place reached, whatever becomes of the upload.
    if (!WriteLoadedSave())
        platform::log::Log::Error("The save of drama {} could not be written at its end", LoadedSaveData->DramaId);
    if (IsSolo) {
        OnSavedGameAfterEnd(std::move(onFinish));
        return;
    }
    // A failed upload is not reported: the room is left and the game ends as after a success.
    RequestSaveData(leaveThenEnd, leaveThenEnd);
}

void GameManager::OnSavedGameAfterEnd(std::function<void()> onFinish) {
    // In editor mode the callback is dropped and the loaded records stay.
    if (EditorInteractManager::IsInEditorMode()) {
        Stop();
        return;
    }
    InitAllSceneObjects(true);
    SetOutGameFlg();
    if (GameUIManager::IsInstantiated()) GameUIManager::Instance()->Activate(false);
    // Needs the drama id, so it has to run before the loaded save is reset.
    if (MasterDataManager::IsInstantiated() && LoadedSaveData)
        MasterDataManager::Instance()->PutTopToSorvane(LoadedSaveData->DramaId);
    LoadedSaveData.reset();
    LoadedDramaData.reset();
    LoadedDramaSaveData.reset();
    LoadedScenarioSaveData.reset();
    // Runs after the resets, so a callback that loads another drama does not have its records
    // cleared again.
    if (onFinish) onFinish();
}

void GameManager::BackToHome() {
    // The main scene loads from the end callback, so in editor mode, where EndGame only stops, it
    // does not load.
    EndGame([] { GlobalSceneManager::LoadMainScene({}); });
}

namespace {

void StoreInGameFlags(bool inGame, bool inTutorial, const UserSaveData* save) {
    UserDataManager* users = UserDataManager::Instance();
    if (!users) return;
    UserLocalData& local = users->UserLocal();
    local.InGame(inGame);
    local.InTutorial(inTutorial);
    // Without a save the last played drama and episode keep their values, so leaving a game does
    // not forget them.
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
    // EndGame reads this flag and then neither writes nor uploads the save.
    m_isInTutorial = true;
    StoreInGameFlags(true, true, &save);
}

void GameManager::SetOutGameFlg() {
    m_isInGame = false;
    m_isInTutorial = false;
    StoreInGameFlags(false, false, nullptr);
}

void GameManager::RequestGroupEpisodeEventEnd(bool isAnotherAct, std::function<void()> onFinish) {
    // Nothing to send still counts as finished, so the caller's next step runs at once. When both
    // are missing, the log names the save.
    if (!LoadedSaveData || !GroupScenarioIdentity) {
        platform::log::Log::Info("The group event end is not sent: no {} is loaded",
                                 LoadedSaveData ? "player identity" : "save");
        if (onFinish) onFinish();
        return;
    }
    platform::Ref<GameManager> self(this);
    RetrySchedule::Run(
        *this, "the group event end",
        [self, isAnotherAct](std::function<void()> succeeded, std::function<void()> failed) {
            // Looked up afresh on each try, since the manager, the save or the identity can go
            // while the schedule waits. A missing one is a failed try, not a sent event.
            GameManager* gm = self.Get();
            ApiManager* api = ApiManager::Instance();
            if (!gm || !api || !gm->LoadedSaveData || !gm->GroupScenarioIdentity) {
                failed();
                return;
            }
            api->RequestGroupEpisodeEventEnd(*gm->GroupScenarioIdentity, *gm->LoadedSaveData, isAnotherAct,
                                             std::move(succeeded), std::move(failed));
        },
        [onFinish = std::move(onFinish)] {
            if (onFinish) onFinish();
        });
}

void GameManager::UpdateRemoteUserData() {
    // Both conditions are needed to skip: the editor outside the tutorial still uploads, and so
    // does the tutorial outside the editor.
    if (EditorInteractManager::IsInEditorMode() && m_isInTutorial) return;
    RequestSaveData({}, {});
}

void GameManager::RequestSaveData(std::function<void()> onSuccess, std::function<void()> onFailure) {
    ApiManager* api = ApiManager::Instance();
    // Here onFailure runs before this method returns, so callers must have their state ready
    // before they call.
    if (!api) {
        if (onFailure) onFailure();
        return;
    }
    // Plain pointers are passed, either of which may be null; the manager keeps ownership.
    api->RequestSaveUserData(LoadedSaveData.get(), LoadedDramaSaveData.get(), std::move(onSuccess),
                             std::move(onFailure));
}

void GameManager::JumpCommand(int commandId) {
    if (activeThread) activeThread->Jump(commandId);
}

void GameManager::AddHistoryLog(int commandId) {
    if (!LoadedSaveData) return;
    // Makes sure the list exists, as the next line dereferences it.
    LoadedSaveData->EnsureHistoryTextIds();
    auto& ids = *LoadedSaveData->HistoryTextIDs;
    // Each id is kept once, at its first place: with 5 and 9 stored, adding 5 changes nothing and
    // adding 12 gives 5, 9, 12. Replaying commands after a jump back therefore does not repeat the
    // history.
    if (std::find(ids.begin(), ids.end(), commandId) == ids.end()) ids.push_back(commandId);
}

}  // namespace game

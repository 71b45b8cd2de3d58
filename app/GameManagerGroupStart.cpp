// GameManager's group-capable chapter starts (solo play of a group drama, group play and its
// resume) through the group episode start, the copy of the player's scenario save into the
// episode save, the group set-up before the first command, the restart at a command id and the
// reset of the game objects between chapters.
#include <cmath>

#include "api/ApiManager.h"
#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "canvas/CanvasManager.h"
#include "data/AudioClipCache.h"
#include "data/MasterDataManager.h"
#include "data/PlayerEndingSaveData.h"
#include "data/TextureCache.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "engine/CommandEngine.h"
#include "engine/CommandThread.h"
#include "engine/SceneStateManager.h"
#include "base/AudioManager.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/LoadingUI.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/storage/Resources.h"
#include "ui/UIManager.h"

namespace game {

using platform::log::Log;
using platform::routine::Routine;
using platform::routine::Wait;

namespace {

constexpr float kResetFadeSeconds = 0.5f;
// A runner that does not report its end within this many frames is destroyed all the same.
constexpr int kTerminateFrames = 600;

// Paths that may already have hidden the display can call this again: a destroyed or inactive one
// is skipped.
void HideLoading(const platform::Ref<TRUIBase>& loading) {
    if (TRUIBase* shown = loading.Get(); shown && shown->GetGameObject().ActiveSelf()) shown->Hide();
}

}  // namespace

// State of one start request, shared by every callback and delayed retry through a shared_ptr. The
// failure count and the FreshAsked mark live here so that they survive from one try to the next.
struct GameManager::GroupStart {
    std::int32_t DramaId = 0;
    std::int32_t EpisodeId = 0;
    std::int32_t EndingId = 0;
    bool Resume = false;
    // The solo form reads the save and opens the loading display again on every try.
    bool Solo = false;
    std::int32_t ChapterId = 1;
    // The fresh start asked for when a reply brought no chapter to play; asked once.
    bool FreshAsked = false;
    // Failed tries in a row. An answer with a chapter, or either choice in the error modal, sets
    // it back to 0.
    int Failures = 0;
    platform::Ref<TRUIBase> Loading;
};

void GameManager::RequestSoloGameStart(std::int32_t dramaId, std::int32_t episodeId, std::int32_t endingId,
                                       bool isResume) {
    auto start = std::make_shared<GroupStart>();
    start->DramaId = dramaId;
    start->EpisodeId = episodeId;
    start->EndingId = endingId;
    start->Resume = isResume;
    start->Solo = true;
    RunGroupStart(std::move(start));
}

// Solo stays false here: automatic retries resend the same request under the loading display that
// is already open, without reading the save again.
void GameManager::RequestGroupGameStart(std::int32_t dramaId, std::int32_t episodeId, std::int32_t endingId,
                                        bool isResume) {
    auto start = std::make_shared<GroupStart>();
    start->DramaId = dramaId;
    start->EpisodeId = episodeId;
    start->EndingId = endingId;
    start->Resume = isResume;
    RunGroupStart(std::move(start));
}

void GameManager::RunGroupStart(std::shared_ptr<GroupStart> start) {
    const auto save = LoadSaveData(start->DramaId, start->EpisodeId, DEFAULT_SAVE_SLOT);
    // A missing save or a chapter id of 0 or less asks for chapter 1; a save at chapter 3 asks for
    // chapter 3.
    start->ChapterId = save && save->ChapterId > 0 ? save->ChapterId : 1;
    start->Loading = platform::Ref<TRUIBase>(GlobalSceneManager::ShowLoading(true, LoadingStyle::Normal));
    SendGroupStart(std::move(start));
}

void GameManager::SendGroupStart(std::shared_ptr<GroupStart> start) {
    ApiManager* api = ApiManager::Instance();
    // Without a server client no retry is scheduled; the loading display is hidden and the request
    // ends here.
    if (!api) {
        Log::Error("The episode start of drama {} is refused: there is no server client", start->DramaId);
        HideLoading(start->Loading);
        return;
    }
    platform::Ref<GameManager> self(this);
    // Both callbacks hold `start`, which keeps the request alive while the server works, but they
    // reach the manager through a Ref and do nothing once it is gone.
    api->RequestGroupEpisodeStart(
        start->DramaId, start->EpisodeId, start->ChapterId, start->EndingId, GroupScenarioIdentity,
        start->Resume,
        [self, start] {
            if (GameManager* gm = self.Get()) gm->OnGroupStartAnswer(start);
        },
        [self, start] {
            if (GameManager* gm = self.Get()) gm->OnGroupStartFailed(start);
        });
}

void GameManager::OnGroupStartAnswer(std::shared_ptr<GroupStart> start) {
    UserDataManager* users = UserDataManager::Instance();
    // The callback brings no data of its own; the result is read from the individual scenario save
    // in UserDataManager.
    const IndividualScenarioSaveData* own =
        users && users->UserScenarioSaveDataIndividual ? &*users->UserScenarioSaveDataIndividual : nullptr;
    if (!own || own->ChapterId == 0) {
        if (!start->FreshAsked) {
            Log::Info("The episode start of drama {} brought no chapter to play; starting it afresh",
                      start->DramaId);
            // The mark is set before sending, so a second answer without a chapter goes to the
            // failure path. It is not cleared later, and Resume stays false as well, so every
            // further try of this request is a fresh start.
            start->FreshAsked = true;
            start->Resume = false;
            if (start->Solo) {
                // The solo form goes back through RunGroupStart, which opens a new loading
                // display, so the current one is hidden first.
                HideLoading(start->Loading);
                RunGroupStart(std::move(start));
            } else {
                SendGroupStart(std::move(start));
            }
            return;
        }
        // Asking afresh again and again would never end: it counts as a failed try.
        Log::Warning("The fresh start of drama {} brought no chapter to play either", start->DramaId);
        OnGroupStartFailed(std::move(start));
        return;
    }
    start->Failures = 0;
    HideLoading(start->Loading);
    MasterDataManager* master = MasterDataManager::Instance();
    const DramaMasterData* listed = master ? master->GetDramaMasterData(start->DramaId) : nullptr;
    if (!listed) {
        Log::Error("The chapter of drama {} cannot start: the drama has no record", start->DramaId);
        GlobalSceneManager::ShowMessageModal(MasterDataManager::Localised("DOWNLOAD_FAILED_MESSAGE"), "", {}, {});
        return;
    }
    // StartGame gets a copy instead of a reference into the master data's own record.
    const DramaMasterData drama = *listed;
    // The server's save has to be copied into the episode save first, because the next line loads
    // that save again to start from it.
    UserScenarioSaveDataIndividualToUserSaveData(*own, users->PlayerData ? &*users->PlayerData : nullptr,
                                                 start->DramaId, start->EpisodeId, DEFAULT_SAVE_SLOT);
    StartGame(drama, LoadSaveData(start->DramaId, start->EpisodeId, DEFAULT_SAVE_SLOT));
}

void GameManager::OnGroupStartFailed(std::shared_ptr<GroupStart> start) {
    ++start->Failures;
    platform::Ref<GameManager> self(this);
    // The first request is not a retry, so a limit of N gives N + 1 tries before the player is
    // asked, which is the total the log shows.
    if (start->Failures <= GroupStartRetryLimit) {
        // 1 s, 2 s, 4 s ... so that a server in trouble is not hammered.
        const double delay = GroupStartRetryFirstDelay * std::pow(2.0, start->Failures - 1);
        Log::Warning("The episode start of drama {} failed ({} of {}); trying again in {} s", start->DramaId,
                     start->Failures, GroupStartRetryLimit + 1, delay);
        // Only the solo form hides the display here, since its retry opens another. The group form
        // keeps it up through the wait, and SendGroupStart does not open one.
        if (start->Solo) HideLoading(start->Loading);
        StartRoutine(AfterSeconds(delay, [self, start] {
            GameManager* gm = self.Get();
            if (!gm) return;
            if (start->Solo)
                gm->RunGroupStart(start);
            else
                gm->SendGroupStart(start);
        }));
        return;
    }
    Log::Error("The episode start of drama {} failed {} times; asking the player", start->DramaId,
               start->Failures);
    HideLoading(start->Loading);
    GlobalSceneManager::ShowMessageModal(
        MasterDataManager::Localised("NETWORK_DEFAULT_ERROR"), MasterDataManager::Localised("TITLE_ERROR"),
        [self, start] {
            // Confirming gives the request a full set of automatic retries again. Both forms go
            // through RunGroupStart this time, as the loading display was hidden above and must be
            // reopened.
            start->Failures = 0;
            if (GameManager* gm = self.Get()) gm->RunGroupStart(start);
        },
        [start] { start->Failures = 0; });
}

// The parameters are taken by value because a coroutine keeps its own copies of them; a reference
// to the caller's lambda would dangle after the first yield.
Routine GameManager::AfterSeconds(double seconds, std::function<void()> action) {
    co_yield Wait::Seconds(seconds);
    action();
}

void GameManager::UserScenarioSaveDataIndividualToUserSaveData(const IndividualScenarioSaveData& save,
                                                               const PlayerEndingSaveData* ending,
                                                               std::int32_t dramaId, std::int32_t episodeId,
                                                               std::int32_t slot) {
    const auto local = LoadSaveDataCreateIfMissing(dramaId, episodeId, slot);
    // Nothing is copied when the save belongs to another episode or the local save is already in
    // the same chapter. With both at chapter 3, a local command 40 is kept even if the incoming
    // save says 1; an incoming chapter 4 replaces the position and the flags.
    if (local->DramaId != dramaId || local->EpisodeId != save.EpisodeId || local->ChapterId == save.ChapterId)
        return;
    local->ChapterId = save.ChapterId;
    local->CommandId = save.CommandId;
    local->SyncCommandId = save.SyncCommandId;
    local->StoryId = save.StoryId;
    local->Serial = save.Serial;
    // The end flags come from the player's ending data, not from the scenario save; without that
    // data they become an empty set, and older local flags do not remain.
    local->EndFlags = ending ? ending->EndFlags.Clone() : ScenarioFlagSet{};
    local->ChapterFlags = save.ChapterFlag.Clone();
    if (!WriteData(*local))
        Log::Warning("The episode save of drama {} episode {} slot {} could not be written", dramaId,
                     episodeId, slot);
    // The backup is written only for a position at command 1. A save copied at command 25 updates
    // the episode save and leaves the backup as it was.
    if (local->CommandId == 1 && !WriteBackupData(*local))
        Log::Warning("The chapter {} backup of drama {} episode {} could not be written", local->ChapterId,
                     dramaId, episodeId);
}

void GameManager::SetupGroupScenario() {
    GameUIManager* gameUi = GameUIManager::Instance();
    // dynamic_cast of a null pointer gives null, so this one test covers a missing screen, a
    // missing loading display and one of another type.
    if (auto* loading = dynamic_cast<LoadingUI*>(gameUi ? gameUi->Loading() : nullptr))
        loading->HideProgressBar();
    UserDataManager* users = UserDataManager::Instance();
    const IndividualScenarioSaveData* own =
        users && users->UserScenarioSaveDataIndividual ? &*users->UserScenarioSaveDataIndividual : nullptr;
    const IndividualScenarioSaveData* partner = users && users->PartnerUserScenarioSaveDataIndividual
                                                    ? &*users->PartnerUserScenarioSaveDataIndividual
                                                    : nullptr;
    // This is a reference to the list CanvasManager itself uses, so the else branch has to clear
    // it; otherwise the pair from an earlier chapter would go on being swapped.
    auto& swap = CanvasManager::SwapLocationObjectIdList();
    if (own && partner && users->ShouldSwapLocation())
        swap = {own->GetCharacterId(), partner->GetCharacterId()};
    else
        swap.clear();
    if (GroupScenarioPlaybackController) GroupScenarioPlaybackController->EndLoading();
    // The key is the character id, and OverridePlayerSytle searches the same dictionary by
    // resource id, so a look is found only where the two strings are equal. A later chapter
    // overwrites the entry of the same character.
    if (own) GroupScenarioPlayerSaveDataDict[own->GetCharacterId()] = own->Clone();
    if (partner) GroupScenarioPlayerSaveDataDict[partner->GetCharacterId()] = partner->Clone();
    InstallPlayerStyles();
}

void GameManager::ResumeGame(int commandId) {
    if (!activeThread) return;
    StartRoutine(ResumeAt(commandId));
}

// The old runner is told to stop, given time to end, then destroyed, and only then does the game
// start again at the wanted command. The local Ref follows that runner even if `activeThread`
// changes during the wait.
Routine GameManager::ResumeAt(int commandId) {
    platform::Ref<CommandThread> thread = activeThread;
    thread->Terminate();
    // `thread` is tested on every pass because the runner can be destroyed between frames. At 60
    // frames a second the limit is about ten seconds.
    for (int frame = 0; frame < kTerminateFrames && thread && !thread->IsTerminated() &&
                        thread->STATUS() != COMMAND_STATUS::END;
         ++frame)
        co_yield Wait::NextFrame();
    if (thread) platform::scene::Destroy(thread->GetGameObject());
    activeThread.Reset();
    if (!LoadedSaveData || !LoadedDramaData) co_return;
    // The command id is set on the loaded save before it is passed to StartGame, as that save is
    // what carries the position; it is not written to disk here.
    LoadedSaveData->CommandId = commandId;
    const DramaMasterData drama = *LoadedDramaData;
    StartGame(drama, LoadedSaveData);
}

void GameManager::InitAllSceneObjects(bool stopMusic) {
    // A group chapter dresses its players again as it sets up (SetupGroupScenario).
    RemovePlayerStyles();
    SceneStateManager::ResetState();
    // ApplyState is given the engine, so the state reset must come before Clear(), which destroys
    // the engine and empties its Ref.
    SceneStateManager::ApplyState(engine.Get());
    SceneStateManager::Init();
    // With `stopMusic` false the BGM group plays on over the reset, while the other sound groups
    // still fade out.
    if (stopMusic)
        AudioManager::StopAll(kResetFadeSeconds);
    else
        AudioManager::StopAllWithoutGroupType(AudioGroupType::BGM, kResetFadeSeconds);
    Clear();
    if (GameUIManager* gameUi = GameUIManager::Instance()) gameUi->Clear();
    if (UIManager* ui = UIManager::Instance()) ui->ResumeActiveWindow();
    // The caches are emptied before the unload, so that they no longer hold on to the textures and
    // clips it looks at.
    ResourceCache<platform::render::Texture>::ClearAll();
    ResourceCache<platform::audio::AudioClip>::ClearAll();
    platform::storage::Resources::UnloadUnusedAssets();
}

// The engine's object is destroyed, but the thread is merely forgotten; a caller that wants the
// runner gone must destroy it first, as Stop and ResumeAt do.
void GameManager::Clear() {
    if (engine) platform::scene::Destroy(engine->GetGameObject());
    engine.Reset();
    activeThread.Reset();
}

// The runner is destroyed at once, without the Terminate and the wait that ResumeAt uses. This has
// to come before InitAllSceneObjects, whose Clear() drops the last handle kept here.
void GameManager::Stop() {
    if (activeThread) platform::scene::Destroy(activeThread->GetGameObject());
    activeThread.Reset();
    InitAllSceneObjects(true);
}

}  // namespace game

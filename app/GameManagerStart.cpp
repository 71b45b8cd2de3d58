// GameManager's chapter start: the episode start request, entering the game scene, the drama
// manifest, the download of the chapter's missing packs, and the runner started at the save's
// command behind the opening fade.
#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <set>

#include "api/AnalyticsData.h"
#include "api/AnalyticsStore.h"
#include "api/ApiManager.h"
#include "data/DeviceInfoUtil.h"
#include "base/FileUtil.h"
#include "app/ChapterRunnerStart.h"
#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "canvas/CanvasManager.h"
#include "data/AssetCipher.h"
#include "data/DownloadManager.h"
#include "data/DramaAssetProvider.h"
#include "data/FileIOManager.h"
#include "data/MasterDataManager.h"
#include "data/ResourceProvider.h"
#include "data/UserDataManager.h"
#include "data/UserDramaSaveData.h"
#include "data/UserSaveData.h"
#include "devtools/DebugManager.h"
#include "engine/CommandEngine.h"
#include "engine/CommandThreadV1.h"
#include "engine/CommandV1.h"
#include "engine/SceneStateManager.h"
#include "base/AudioManager.h"
#include "gamescreen/FadeScreenUI.h"
#include "gamescreen/GameHeaderUI.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/LoadingUI.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "ui/UIManager.h"

namespace game {

namespace fs = std::filesystem;
using platform::log::Log;
using platform::routine::Promise;
using platform::routine::Routine;
using platform::routine::Task;
using platform::routine::Wait;

namespace {

// Length in seconds of each of the two fades in FadeAnimation; the wait for the runner between
// them comes on top.
constexpr float kFadeSeconds = 0.5f;
// Upper bound, in seconds, on the wait between the two fades. FadeAnimation goes on at the first
// frame whose summed time passes it, so a runner that never reports ready cannot hold the opening
// for good.
constexpr float kMaxFadeDuration = 5.0f;

// UTF-8 text of deciphered bytes: a byte-order mark and the cipher's trailing NUL padding go.
std::string ManifestText(const std::vector<std::uint8_t>& bytes) {
    // The text is the range from begin to end. For the bytes EF BB BF 3C 61 00 00, begin is 3 and
    // end drops from 7 to 5, which leaves "<a". The test against begin keeps input that is nothing
    // but NULs from running below the start; it gives an empty string, as empty input does.
    std::size_t begin = 0, end = bytes.size();
    if (end >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) begin = 3;
    while (end > begin && bytes[end - 1] == 0) --end;
    return std::string(reinterpret_cast<const char*>(bytes.data()) + begin, end - begin);
}

// Only a regular file counts: an empty path, a directory and a path that cannot be queried all
// read as missing. The error_code overload turns a file system error into false instead of an
// exception, which would otherwise leave the start routines midway.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

TRUIBase* InGameLoading() {
    GameUIManager* ui = GameUIManager::Instance();
    return ui ? ui->Loading() : nullptr;
}

void HideLoading(TRUIBase* loading) {
    // Hides the display only while it is active, so callers may pass null or a display that
    // something else has already closed.
    if (loading && loading->GetGameObject().ActiveSelf()) loading->Hide();
}

// How one download or server request ended.
enum class Completion { Succeeded, Failed, Dropped };

// Ends its task Dropped when the callbacks go without either having run: a download that
// DestroyAllDownload dropped for a newer start.
struct CompletionSource {
    // Settled by whichever callback runs, or by the destructor when neither did. The routine
    // waiting on the task therefore wakes in each case and does not hang on a request that was
    // thrown away.
    Promise<Completion> promise;
    CompletionSource() = default;
    // Not copyable, because the destructor settles the promise: a temporary copy going out of
    // scope would report Dropped while the real callbacks are still pending. The callbacks share
    // one source through a shared_ptr instead.
    CompletionSource(const CompletionSource&) = delete;
    CompletionSource& operator=(const CompletionSource&) = delete;
    ~CompletionSource() {
        if (!promise.IsSettled()) promise.SetResult(Completion::Dropped);
    }
};

// Starts a download or a server request through `start`, which hands the success and failure
// callbacks it is given on to it; the task ends when the first of them runs.
template <typename Start>
Task<Completion> Completed(Start&& start) {
    // Once this function returns, the two callbacks are the only owners of the source. When the
    // last copy of them is destroyed the source goes too, and that is what turns a discarded
    // download into Dropped. The local reference keeps it alive while start runs, so a callback
    // may also run before start returns.
    auto source = std::make_shared<CompletionSource>();
    Task<Completion> task = source->promise.Task();
    start([source] { source->promise.SetResult(Completion::Succeeded); },
          [source] { source->promise.SetResult(Completion::Failed); });
    return task;
}

// A task without a result reads as Dropped, and that includes one still running. Where pending and
// dropped must be told apart, test IsDone first, as the batch wait and the tally in
// DownloadAssetManifests do.
Completion Outcome(const Task<Completion>& task) {
    const auto result = task.Result();
    return result ? *result : Completion::Dropped;
}

// A routine wait for the task's end.
Wait UntilCompleted(Task<Completion> task) {
    return Wait::Until([task = std::move(task)] { return task.IsDone(); });
}

// A routine wait for the tasks: until each has ended, or one of them failed.
Wait UntilCompleted(std::vector<Task<Completion>> tasks) {
    // A single failure ends the wait early, since the batch is lost anyway. A dropped task counts
    // as ended but not as failed: with one succeeded, one dropped and one pending, the wait goes
    // on until the third ends. An empty list ends it at once.
    return Wait::Until([tasks = std::move(tasks)] {
        bool all = true;
        for (const Task<Completion>& task : tasks) {
            if (task.IsDone() && Outcome(task) == Completion::Failed) return true;
            all = all && task.IsDone();
        }
        return all;
    });
}

}  // namespace

// The server is asked before anything starts, and the save is read twice: here only to name the
// chapter in the request, and again in the success callback, which works on what is stored once
// the server has answered. A failed request just takes the loading display away.
void GameManager::RequestGameStart(std::int32_t dramaId, std::int32_t episodeId, std::int32_t slot) {
    ApiManager* api = ApiManager::Instance();
    MasterDataManager* master = MasterDataManager::Instance();
    if (!api || !master || !master->GetDramaMasterData(dramaId)) {
        Log::Error("The start of drama {} episode {} is refused: the drama or the server client is missing",
                   dramaId, episodeId);
        return;
    }
    const auto save = LoadSaveData(dramaId, episodeId, slot);
    // A missing save and a save whose chapter is zero or negative both ask for chapter 1.
    const std::int32_t chapterId = save && save->ChapterId > 0 ? save->ChapterId : 1;
    TRUIBase* loading = GlobalSceneManager::ShowLoading(true, LoadingStyle::Normal);
    // The answer comes later, when the manager or the loading display may be gone. Both are
    // therefore held as references and resolved inside the callbacks, and a null result is
    // tolerated there.
    platform::Ref<GameManager> self(this);
    platform::Ref<TRUIBase> loadingRef(loading);
    api->RequestEpisodeStart(
        dramaId, episodeId, chapterId, slot,
        [self, loadingRef, dramaId, episodeId, chapterId, slot] {
            // Comes before the checks below, so that an early return leaves no loading display on
            // the screen.
            HideLoading(loadingRef.Get());
            GameManager* gm = self.Get();
            MasterDataManager* masters = MasterDataManager::Instance();
            // Looked up again by id instead of capturing the pointer tested before the request,
            // which need not outlive a change of the master data.
            const DramaMasterData* drama = masters ? masters->GetDramaMasterData(dramaId) : nullptr;
            if (!gm || !drama) return;
            auto started = gm->LoadSaveData(dramaId, episodeId, slot);
            // Point holds the last chapter finished. A save in chapter 3 with Point 2 is still
            // inside the chapter and resumes at its command; with Point 3 the chapter is over and
            // is restarted.
            if (started && started->ChapterId > 0 && started->Point >= started->ChapterId)
                started = gm->RestartEndedChapter(std::move(started));
            if (!started) {
                // The server kept no save for the slot: the chapter it was asked for begins.
                started = gm->LoadSaveDataCreateIfMissing(dramaId, episodeId, slot);
                started->ChapterId = chapterId;
                started->CommandId = 1;
                started->SaveSlot = slot;
                // One less than the chapter, so the new save does not count as ended the next time
                // it is started.
                started->Point = chapterId - 1;
                started->StoryId = 1;
                // StoryId is the episode's one-based place in the list, not its id: with the
                // episode ids 11, 12 and 13, episode 12 gets StoryId 2. GetEpisodeManifest takes
                // the 1 off again to index the manifest. An episode that is not listed keeps the 1
                // set above.
                for (std::size_t i = 0; i < drama->EpisodeList.size(); ++i)
                    if (drama->EpisodeList[i].EpisodeId == episodeId)
                        started->StoryId = static_cast<int>(i) + 1;
                // A failed write is only logged; the chapter starts from the save in memory.
                if (!gm->WriteData(*started))
                    Log::Warning("The new save of drama {} episode {} could not be written", dramaId,
                                 episodeId);
            }
            gm->StartGame(*drama, std::move(started));
        },
        [loadingRef] { HideLoading(loadingRef.Get()); });
}

// Takes a save that is not null and returns the one to play, which may be another object. Callers
// must go on with the returned pointer.
std::shared_ptr<UserSaveData> GameManager::RestartEndedChapter(std::shared_ptr<UserSaveData> save) {
    // Resumed at the last line it stands at, the chapter would end at once. It begins again as
    // the server's restart of a chapter does: from the save of its start where one was kept.
    const std::int32_t drama = save->DramaId, episode = save->EpisodeId, chapter = save->ChapterId,
                       slot = save->SaveSlot;
    // The backup is copied over the stored save and then loaded from there. The loaded save is
    // taken only if it stands in the same chapter; otherwise the one passed in is rewound and
    // keeps its present flags.
    const bool restored = CopyBackupToSaveIfExists(drama, episode, chapter, slot);
    if (restored)
        if (auto atStart = LoadSaveData(drama, episode, slot); atStart && atStart->ChapterId == chapter)
            save = std::move(atStart);
    save->CommandId = 1;
    save->SyncCommandId = 1;
    // Puts Point below ChapterId again. Without it RequestGameStart would see an ended chapter at
    // the next start and rewind the progress made since.
    save->Point = chapter - 1;
    save->ClearHistoryTextIds();
    Log::Info("Chapter {} was played to its end; it begins again from its first command{}", chapter,
              restored ? ", with the flags it began with" : "");
    if (!WriteData(*save))
        Log::Warning("The restart of chapter {} of drama {} could not be written to its save", chapter,
                     drama);
    return save;
}

// Prepares the game scene and then runs one of three routines: a script that is not empty wins,
// next a given manifest, and with neither the normal download and start. The work that needs the
// scene sits in the callback given to LoadGameScene.
void GameManager::StartGame(const DramaMasterData& drama, std::shared_ptr<UserSaveData> save,
                            std::optional<std::string> manifest, std::optional<std::string> script) {
    // Must come first: it drops the downloads of an earlier start, whose tasks then end as
    // Dropped, and its DownloadAssetAndStart returns without a message or a retry.
    if (DownloadManager* downloads = DownloadManager::Instance()) downloads->DestroyAllDownload();
    if (!save) {
        Log::Error("The chapter of drama {} cannot start: there is no episode save", drama.DramaId);
        GlobalSceneManager::ShowMessageModal(MasterDataManager::Localised("DOWNLOAD_FAILED_MESSAGE"), "", {}, {});
        return;
    }
    if (m_isInTutorial)
        SetInTutorialFlg(*save);
    else
        SetInGameFlg(*save);
    // The developer tools prepare the package's local override folder when they are asked to.
    if (DebugManager* debug = DebugManager::Instance())
        if (debug->ExportCurrentDrama() || debug->ResourcesOverride()) debug->InitOverride(drama.PackageName);
    if (UIManager* ui = UIManager::Instance()) ui->Activate(false);
    // The room layer keeps no players' flag sets, so a connected room is sent no flags here.
    platform::Ref<GameManager> self(this);
    // Everything is captured by value, the drama included, because the callback may run after this
    // call has returned and the caller's reference is no longer valid.
    GlobalSceneManager::LoadGameScene([self, drama, save, manifest, script] {
        GameManager* gm = self.Get();
        if (!gm) return;
        DownloadManager::ClearCachedPool();
        GameUIManager* gameUi = GameUIManager::Instance();
        if (gameUi) {
            gameUi->Activate(true);
            // The in-game UI lives for the whole run and registered itself as it started; the
            // screen registered after it (the login's) is gone by now, so the in-game UI takes
            // the common modals (loading, message, shop) again while the chapter plays.
            if (!GlobalSceneManager::modalInterface()) GlobalSceneManager::RegisterModalInterface(gameUi);
        }
        // The previous chapter's engine goes with its runner and the in-game UI is emptied.
        gm->InitAllSceneObjects(false);
        gm->LoadedDramaData = drama;
        // The identity of this object marks the current start: LoadManifest keeps its own pointer
        // over a wait and gives up when this member has come to point at another save.
        gm->LoadedSaveData = save;
        gm->LoadedDramaSaveData = gm->LoadDramaSaveDataCreateIfMissing(drama.DramaId);
        if (gm->GroupScenarioPlaybackController) gm->GroupScenarioPlaybackController->Initialize(true);
        if (UIManager* ui = UIManager::Instance()) ui->SetRefResolutionNewForWindow();
        if (gameUi) gameUi->SetRefResolutionNewForWindow();
        const bool withScript = script && !script->empty();
        if (gameUi) {
            if (withScript)
                gameUi->LoadComponentsEditor();
            else
                gameUi->LoadComponents();
        }
        // Has to precede the routines started below, since LoadManifest and PrepareChapter give up
        // when there is no engine.
        gm->LoadComponents();
        // Created only when no provider is set, so one installed earlier stays in use for later
        // chapters.
        if (!ResourceProvider::provider())
            ResourceProvider::SetProvider(std::make_unique<DramaAssetProvider>());
        if (TRUIBase* loading = InGameLoading()) loading->Open();
        if (withScript)
            gm->StartRoutine(gm->StartInEditorWithScript(*script, "Editor"));
        else if (manifest)
            gm->StartRoutine(gm->StartInEditorMode(*manifest));
        else
            gm->StartRoutine(gm->DownloadAssetAndStart());
        if (UserDataManager* users = UserDataManager::Instance()) {
            const UserLocalData& local = users->UserLocal();
            AudioManager::SetVolume(AudioGroupType::BGM, local.BGMVolume());
            AudioManager::SetVolume(AudioGroupType::VOICE, local.VoiceVolume());
            AudioManager::SetVolume(AudioGroupType::SFX, local.SFXVolume());
        }
        save->EnsureHistoryTextIds();
    });
}

// Can be called repeatedly: it creates the scene state manager and the engine only where they are
// missing.
void GameManager::LoadComponents() {
    using platform::scene::GameObject;
    if (!SceneStateManager::Instance())
        GameObject::Create("SceneStateManager").AddComponent<SceneStateManager>();
    if (engine) return;
    GameObject& object = GameObject::Create("engine");
    engine = &object.AddComponent<CommandEngine>();
}

int GameManager::AvailableSpaceMegabytes() const { return DeviceInfoUtil::GetAvailableSpace(); }

// Returns null without an engine or a save, or when StoryId is outside 1 to the number of
// episodes. The pointer leads into the engine's manifest and must not be kept over a wait in which
// LoadManifest may replace it.
const ManifestChapter* GameManager::GetEpisodeManifest() const {
    if (!engine || !LoadedSaveData) return nullptr;
    const auto& episodes = engine->Manifest.Episodes;
    // Widened to 64 bits before the subtraction, so even the smallest StoryId cannot overflow; a
    // StoryId of 0 gives -1 and is refused by the range test.
    const std::int64_t at = std::int64_t{LoadedSaveData->StoryId} - 1;
    if (at < 0 || at >= static_cast<std::int64_t>(episodes.size())) return nullptr;
    return &episodes[static_cast<std::size_t>(at)];
}

// Finds the chapter by its position, not its Id. With ChapterId 3, offset 0 reads index 2 and
// offset 1 the chapter after it; a position off either end gives null.
const ManifestScene* GameManager::GetChapterManifest(int offset) const {
    const ManifestChapter* episode = GetEpisodeManifest();
    if (!episode) return nullptr;
    const std::int64_t at = std::int64_t{LoadedSaveData->ChapterId} - 1 + offset;
    if (at < 0 || at >= static_cast<std::int64_t>(episode->Chapters.size())) return nullptr;
    return &episode->Chapters[static_cast<std::size_t>(at)];
}

// Collects the files of the episode's chapters whose Id is above the current one's, nearest
// chapter first, each hash once. If chapter 3 lists a and b, and chapter 4 lists b and c, the
// result is a, b, c. The order matters: DownloadAssetManifests takes these files from the front
// while size and space allow.
std::vector<ManifestAsset> GameManager::GetAllOtherAssets() const {
    const ManifestChapter* episode = GetEpisodeManifest();
    const ManifestScene* current = GetChapterManifest();
    if (!episode || !current) return {};
    std::vector<const ManifestScene*> later;
    for (const ManifestScene& scene : episode->Chapters)
        if (scene.Id > current->Id) later.push_back(&scene);
    std::stable_sort(later.begin(), later.end(), [](auto* a, auto* b) { return a->Id < b->Id; });
    std::vector<ManifestAsset> out;
    std::set<std::string> seen;
    for (const ManifestScene* scene : later)
        for (const ManifestAsset& asset : scene->Assets)
            if (seen.insert(asset.Hash.value_or("")).second) out.push_back(asset);
    return out;
}

Routine GameManager::DownloadAssetAndStart() {
    // A routine hands no value back to the one waiting for it, so results travel through shared
    // objects like this one. Each stage sets its object to Failed at the start, and an early
    // co_return therefore counts as a failure.
    auto outcome = std::make_shared<StartOutcome>(StartOutcome::Failed);
    co_yield Wait::For(PrepareChapter(outcome));
    // A newer start dropped this one's downloads and goes on alone.
    if (*outcome == StartOutcome::Dropped) co_return;
    // Counts finished attempts, successful or not; a dropped one has already returned.
    ++m_startAttempts;
    if (*outcome == StartOutcome::Started) co_return;
    const char* key =
        *outcome == StartOutcome::NoSpace ? "NOT_ENOUGH_AVAILABLE_SPACE" : "DOWNLOAD_FAILED_MESSAGE";
    platform::Ref<GameManager> self(this);
    // Given to the modal for both of its callbacks, so either answer tries again. The retry runs
    // the whole routine anew, but files that have arrived are found on disk and not requested a
    // second time.
    const auto retry = [self] {
        if (GameManager* gm = self.Get()) gm->StartRoutine(gm->DownloadAssetAndStart());
    };
    GlobalSceneManager::ShowMessageModal(MasterDataManager::Localised(key), "", retry, retry);
}

// Runs the stages in order: manifest, screen orientation, missing files, canvas, script, runner.
// Each needs the one before it, and the outcome becomes Started only when the runner has really
// begun.
Routine GameManager::PrepareChapter(std::shared_ptr<StartOutcome> outcome) {
    *outcome = StartOutcome::Failed;
    auto loaded = std::make_shared<StartOutcome>(StartOutcome::Failed);
    co_yield Wait::For(LoadManifest(loaded));
    if (*loaded == StartOutcome::Dropped) *outcome = StartOutcome::Dropped;
    // The engine is tested again because it may have gone during the wait.
    if (*loaded != StartOutcome::Started || !engine) co_return;
    const ManifestScene* scene = GetChapterManifest();
    if (!scene) {
        Log::Error("The manifest has no chapter {} in episode {}", LoadedSaveData->ChapterId,
                   LoadedSaveData->StoryId);
        co_return;
    }
    const DramaManifest& manifest = engine->Manifest;
    if (manifest.Resolution && manifest.Resolution->Available) {
        // Only a width below the height gives portrait, so 1080 by 1920 is portrait while a square
        // resolution falls to landscape.
        if (manifest.Resolution->Width < manifest.Resolution->Height)
            FixPortrait();
        else
            FixLandScape();
    }
    // Dereferenced without a test because LoadManifest refuses a manifest that has no package.
    const std::string package = *manifest.Package;
    // Both lists hold only files not yet on disk. The chapter cannot start without its own; those
    // of later chapters are fetched ahead when there is room.
    std::vector<ManifestAsset> own, others;
    for (const ManifestAsset& asset : GetAllOtherAssets())
        if (!FileExists(ToDramaAssetPath(asset.Hash.value_or(""), package))) others.push_back(asset);
    for (const ManifestAsset& asset : scene->Assets)
        if (!FileExists(ToDramaAssetPath(asset.Hash.value_or(""), package))) own.push_back(asset);
    // Copied: the download may replace the manifest's lists meanwhile.
    const ManifestScene chapter = *scene;
    // When the chapter's own files are all present, the server is not asked and nothing is fetched
    // ahead for later chapters either.
    if (!own.empty()) {
        const auto began = std::chrono::steady_clock::now();
        // Read before the list is moved into the download routine, which leaves it unspecified
        // here.
        const std::size_t count = own.size();
        auto downloaded = std::make_shared<StartOutcome>(StartOutcome::Failed);
        co_yield Wait::For(DownloadAssetManifests(std::move(own), std::move(others), downloaded));
        if (*downloaded != StartOutcome::Started) {
            *outcome = *downloaded;
            co_return;
        }
        auto record = std::make_unique<AssetDownloadAnalyticsData>();
        record->drama_id = LoadedSaveData->DramaId;
        record->episode_id = LoadedSaveData->EpisodeId;
        record->chapter_id = LoadedSaveData->ChapterId;
        // Counts only this chapter's missing assets, while the time beside it also covers the
        // server request and any files fetched for later chapters.
        record->asset_num = static_cast<std::int32_t>(count);
        record->ms = static_cast<double>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began)
                .count());
        AnalyticsStore::AddRecord(std::move(record), false);
    }
    if (!CanvasManager::Load(chapter.Canvas.value_or(""))) {
        Log::Error("The canvas {} of chapter {} does not load", chapter.Canvas.value_or(""), chapter.Id);
        co_return;
    }
    CanvasManager::SetTextTag(LoadedSaveData.get());
    const ManifestAsset* script = engine->Manifest.FindAsset(chapter.Path.value_or(""));
    if (!script) {
        Log::Error("The manifest lists no script {}", chapter.Path.value_or(""));
        co_return;
    }
    if (engine->EngineVersion() != 1) {
        Log::Error("The drama needs engine version {}; only version 1 plays",
                   manifest.Engine ? manifest.Engine->Version.value_or("") : std::string());
        co_return;
    }
    auto started = std::make_shared<bool>(false);
    // StartGameV1 takes the asset by value, so the routine owns its copy and does not depend on
    // the manifest entry that script points to.
    co_yield Wait::For(StartGameV1(*script, started));
    if (*started) *outcome = StartOutcome::Started;
}

// Settles which manifest serial the save plays with, fetches that manifest if it is not on disk,
// deciphers and checks it, and only then stores it in the engine. On a failure the engine's
// manifest is left as it was.
Routine GameManager::LoadManifest(std::shared_ptr<StartOutcome> outcome) {
    *outcome = StartOutcome::Failed;
    MasterDataManager* master = MasterDataManager::Instance();
    if (!LoadedDramaData || !LoadedSaveData || !engine || !master) co_return;
    const std::int32_t dramaId = LoadedDramaData->DramaId;
    // Looks the entry up afresh at each use, since server answers during the waits can change the
    // master data. If the drama is no longer listed, the copy taken at the start serves instead.
    const auto drama = [&]() -> const DramaMasterData* {
        const DramaMasterData* listed = master->GetDramaMasterData(dramaId);
        return listed ? listed : &*LoadedDramaData;
    };
    // Kept alive over the waits below; a start that replaced the save meanwhile ends here.
    const std::shared_ptr<UserSaveData> held = LoadedSaveData;
    UserSaveData& save = *held;
    // A save of serial 4 meeting a newest serial of 6 is moved to serial 6 and command 1; a save
    // already at 6 keeps its command.
    if (const ManifestData* latest = drama()->GetManifestData(INT32_MAX);
        latest && save.Serial < latest->serial) {
        // Made with older content: the server hears the event's end, then the save goes back to
        // the start of its chapter.
        const std::int32_t newest = latest->serial;
        platform::Ref<TRUIBase> loading(GlobalSceneManager::ShowLoading(true, LoadingStyle::Normal));
        // Shared with the callback, which may still run after this routine has been stopped and
        // its locals are gone.
        auto ended = std::make_shared<bool>(false);
        RequestGroupEpisodeEventEnd(false, [ended] { *ended = true; });
        while (!*ended) co_yield Wait::NextFrame();
        if (LoadedSaveData != held) co_return;
        save.CommandId = 1;
        save.SyncCommandId = 1;
        save.Serial = newest;
        if (TRUIBase* shown = loading.Get(); shown && shown->GetGameObject().ActiveSelf()) shown->Hide();
    }
    // The archive is asked only for a serial that the drama's entry does not list. Success alone
    // is not enough: the entry is looked up once more below and must then hold the serial.
    if (!drama()->GetManifestData(save.Serial)) {
        ApiManager* api = ApiManager::Instance();
        if (!api) co_return;
        const Task<Completion> answer = Completed([&](auto onSuccess, auto onFailure) {
            api->RequestArchivedManifest(dramaId, save.Serial, std::move(onSuccess), std::move(onFailure));
        });
        co_yield UntilCompleted(answer);
        if (Outcome(answer) == Completion::Dropped) *outcome = StartOutcome::Dropped;
        if (Outcome(answer) != Completion::Succeeded) co_return;
    }
    const ManifestData* found = drama()->GetManifestData(save.Serial);
    if (!found) {
        Log::Error("Drama {} has no manifest of serial {}", dramaId, save.Serial);
        co_return;
    }
    // Copied because the download below waits, and the entry found may not stay in place that
    // long.
    const ManifestData data = *found;
    const std::string package = drama()->PackageName;
    const std::string path = GetDramaManifestPath(package, data.hash);
    if (path.empty()) co_return;
    if (!FileExists(path)) {
        DownloadManager* downloads = DownloadManager::Instance();
        if (!downloads) {
            Log::Error("The manifest of drama {} cannot be fetched: no download manager", dramaId);
            co_return;
        }
        platform::ValueMap parameters;
        parameters.Set("s3_encryption_key", platform::Value(data.encryption_key));
        parameters.Set("encryption_key", platform::Value(data.encryption_key));
        parameters.Set("retry", platform::Value(std::int32_t{5}));
        const Task<Completion> download = Completed([&](auto onSuccess, auto onFailure) {
            downloads->DownloadAsset(data.url, path, std::move(parameters), std::move(onSuccess),
                                     std::move(onFailure));
        });
        co_yield UntilCompleted(download);
        if (Outcome(download) == Completion::Dropped) *outcome = StartOutcome::Dropped;
        if (Outcome(download) != Completion::Succeeded) co_return;
    }
    FileIOManagerBase io;
    auto bytes = io.FileReadAllBytes(path);
    std::optional<DramaManifest> manifest;
    std::string why;
    if (!bytes) {
        why = bytes.Message();
    } else if (auto plain = AssetCipher::Decrypt(*bytes, AssetCipher::GetKey(), data.encryption_key,
                                                 AssetCipherMode::AES_256);
               !plain) {
        why = plain.Message();
    } else {
        manifest = DramaManifest::FromXml(ManifestText(*plain));
        // The package names the folder the drama's files are kept in.
        if (!manifest)
            why = "it is no manifest";
        else if (!manifest->Package || !FileUtil::SafeComponent(*manifest->Package))
            why = "its package is no single path component";
    }
    // Any reason collected above means the file is unusable. It is deleted so that a retry
    // downloads it again instead of finding the same bad file on disk and failing the same way.
    if (!why.empty()) {
        Log::Error("The manifest of drama {} is deleted, it cannot be read: {}", dramaId, why);
        std::error_code ec;
        fs::remove(path, ec);
        co_return;
    }
    engine->Manifest = std::move(*manifest);
    *outcome = StartOutcome::Started;
}

// Fetches the chapter's own files, which are required, and as many of the later chapters' files as
// the limit and the free space permit. Both lists are taken by value, because the routine goes on
// after the caller's expressions have ended.
Routine GameManager::DownloadAssetManifests(std::vector<ManifestAsset> own, std::vector<ManifestAsset> others,
                                            std::shared_ptr<StartOutcome> outcome) {
    *outcome = StartOutcome::Failed;
    ApiManager* api = ApiManager::Instance();
    MasterDataManager* master = MasterDataManager::Instance();
    DownloadManager* downloads = DownloadManager::Instance();
    if (!api || !master || !downloads || !engine || !LoadedDramaData) co_return;
    LoadingUI* loading = dynamic_cast<LoadingUI*>(InGameLoading());
    if (loading) loading->Progress(0);
    const std::string package = *engine->Manifest.Package;

    // Each hash is asked for once, the chapter's own first: own a, b, a and others b, c give a, b,
    // c. The server must then answer with exactly three records, or the start fails.
    std::vector<std::string> hashes;
    std::set<std::string> asked;
    for (const auto* list : {&own, &others})
        for (const ManifestAsset& asset : *list)
            if (asked.insert(asset.Hash.value_or("")).second) hashes.push_back(asset.Hash.value_or(""));
    const Task<Completion> answer = Completed([&](auto onSuccess, auto onFailure) {
        api->RequestDramaResource(LoadedDramaData->DramaId, package, hashes, std::move(onSuccess),
                                  std::move(onFailure));
    });
    co_yield UntilCompleted(answer);
    if (Outcome(answer) == Completion::Dropped) *outcome = StartOutcome::Dropped;
    if (Outcome(answer) != Completion::Succeeded) co_return;
    if (!master->DramaResourceResponseData || !master->DramaResourceResponseData->resources) co_return;
    // A copy, because records are erased as they are queued; the response itself stays whole.
    auto records = *master->DramaResourceResponseData->resources;
    if (records.Size() != hashes.size()) {
        Log::Error("The server lists {} of the {} files asked for", records.Size(), hashes.size());
        co_return;
    }

    // Megabytes that a start may reach with files fetched ahead. The chapter's own files count
    // towards it but are never refused by it. Without the constant it is 0, which shuts out the
    // files of later chapters.
    const std::int64_t limit = master->GetIntConstant("download_limit", 0);
    const std::int64_t free = AvailableSpaceMegabytes();
    // Free space that cannot be measured limits nothing: only a known shortage stops the start.
    const bool spaceKnown = free >= 0;
    const std::int64_t buffer = master->GetIntConstant("required_free_buffer", 1);
    std::int64_t totalKb = 0;
    std::vector<DownloadFileInfo> queued;
    for (const ManifestAsset& asset : own) {
        const std::string hash = asset.Hash.value_or("");
        const DownloadFileInfo* record = records.Find(hash);
        if (!record) continue;
        queued.push_back(*record);
        totalKb += record->Kb;
        // Erasing marks the file as queued: a second asset with the same hash, in this list or the
        // next, finds no record and is skipped. The record pointer is not to be used after this,
        // hence the copy and the sum before it.
        records.Erase(hash);
    }
    for (const ManifestAsset& asset : others) {
        const std::string hash = asset.Hash.value_or("");
        const DownloadFileInfo* record = records.Find(hash);
        if (!record) continue;
        // The size is judged with this file included. With 10,000 KB queued and a file of 1,000
        // KB, 11,000 / 1024 gives 10 MB, which a limit of 10 refuses and a limit of 11 accepts. A
        // refused file is passed over, not a stop, so a smaller one after it may still fit.
        const std::int64_t mb = (totalKb + record->Kb) / 1024;
        if (mb >= limit || (spaceKnown && mb >= free - buffer)) continue;
        queued.push_back(*record);
        totalKb += record->Kb;
        records.Erase(hash);
    }
    // Files of later chapters were admitted only below this bound, so a shortage here comes from
    // the chapter's own files. With 50 MB free and 1 kept, 51,200 KB is 50 MB and is refused, as
    // 49 is less than 50; a total of 49 MB passes.
    if (spaceKnown && free - buffer < totalKb / 1024) {
        Log::Warning("{} MB are free, {} MB are needed and {} MB kept free: nothing is downloaded", free,
                     totalKb / 1024, buffer);
        *outcome = StartOutcome::NoSpace;
        co_return;
    }

    // The kilobytes of the files that came, for the loading display.
    auto doneKb = std::make_shared<std::int64_t>(0);
    std::vector<Task<Completion>> files;
    bool unplaced = false;
    for (const DownloadFileInfo& record : queued) {
        const std::string target = ToDramaAssetPath(record.Hash, package);
        // Without a place to store it the file cannot be fetched. The loop stops, and the failure
        // branch below ends the downloads already begun.
        if (target.empty()) {
            unplaced = true;
            break;
        }
        platform::ValueMap parameters;
        parameters.Set("s3_encryption_key", platform::Value(record.EncryptionKey));
        parameters.Set("retry", platform::Value(std::int32_t{3}));
        parameters.Set("size_kb", platform::Value(record.Kb));
        const std::int64_t kb = record.Kb;
        platform::Ref<LoadingUI> shown(loading);
        files.push_back(Completed([&](auto onSuccess, auto onFailure) {
            downloads->DownloadAsset(
                record.Url, target, std::move(parameters),
                [onSuccess = std::move(onSuccess), doneKb, kb, totalKb, shown] {
                    *doneKb += kb;
                    // Progress moves once per finished file, by its listed size: 2,048 of 8,192 KB
                    // shows as 0.25. The display is resolved each time because it may close during
                    // the download, and a total of zero shows as complete.
                    if (LoadingUI* ui = shown.Get()) {
                        ui->DataProgress(static_cast<int>(*doneKb), static_cast<int>(totalKb));
                        ui->Progress(totalKb > 0 ? static_cast<float>(*doneKb) / static_cast<float>(totalKb)
                                                 : 1.0f);
                    }
                    onSuccess();
                },
                std::move(onFailure));
        }));
    }
    // The wait gets a copy of the list, as the tasks are read again below.
    if (!unplaced && !files.empty()) co_yield UntilCompleted(files);
    bool failed = unplaced, dropped = false;
    for (const Task<Completion>& file : files) {
        // After an early failure some files are still running. They must be skipped here, because
        // Outcome would report them as Dropped.
        if (!file.IsDone()) continue;
        failed = failed || Outcome(file) == Completion::Failed;
        dropped = dropped || Outcome(file) == Completion::Dropped;
    }
    // A real failure outranks a drop, so the player still gets the message. On a drop alone the
    // routine leaves without calling DestroyAllDownload, since the downloads now running may
    // belong to the newer start.
    if (!failed && dropped) {
        *outcome = StartOutcome::Dropped;
        co_return;
    }
    if (failed) {
        // The rest of the batch stops before a retry can ask for the same files again.
        downloads->DestroyAllDownload();
        Log::Error("A file of chapter {} did not download", LoadedSaveData ? LoadedSaveData->ChapterId : 0);
        co_return;
    }
    if (loading) loading->Progress(1);
    *outcome = StartOutcome::Started;
}

Routine GameManager::StartGameV1(ManifestAsset asset, std::shared_ptr<bool> started) {
    *started = false;
    auto script = ResourceProvider::LoadText(asset.Path.value_or(""));
    if (!script) {
        Log::Error("The script {} does not load", asset.Path.value_or(""));
        co_return;
    }
    if (GroupScenarioManager* group = GroupScenarioManager::Instance(); group && group->IsConnected()) {
        SetupGroupScenario();
        // Both devices have loaded and agreed where to resume before the first command runs.
        if (!GroupScenarioPlaybackController)
            Log::Warning("Group play has no playback controller; the chapter starts without the partner");
        // Polled once a frame. The controller is tested again each time, so the wait also ends if
        // it goes away.
        while (GroupScenarioPlaybackController && !GroupScenarioPlaybackController->IsPlayable())
            co_yield Wait::NextFrame();
    }
    *started = StartGameV1(*script, asset.Hash.value_or(asset.Path.value_or("")));
}

// Puts the runner on a child of the engine named after the script and hands it to
// StartChapterRunner. Returns false without an engine or a save, or when the runner does not
// start; a parse failure is logged with its line.
bool GameManager::StartGameV1(const std::string& script, const std::string& name) {
    using platform::scene::GameObject;
    if (!engine || !LoadedSaveData) return false;
    const int start = LoadedSaveData->CommandId;
    platform::scene::Transform& parent = engine->GetGameObject().GetTransform();
    // A child of this name left from an earlier call is used again with its runner component, so
    // one script does not get two runners under the same engine.
    platform::scene::Transform* child = parent.Find(name);
    GameObject& object = child ? child->GetGameObject() : GameObject::Create(name, false, &parent);
    CommandThreadV1* thread = object.GetComponent<CommandThreadV1>();
    if (!thread) thread = &object.AddComponent<CommandThreadV1>();
    ChapterRunnerStart begin;
    begin.commandId = start;
    // The save names the command the runner starts at: the first when the saved one was refused.
    begin.beforeLoad = [this, thread] {
        if (LoadedSaveData) LoadedSaveData->CommandId = thread->CommandId();
    };
    // The opening is started as a routine of its own, because it spans many frames and this
    // function returns at once.
    begin.opening = [this] { StartRoutine(FadeAnimation()); };
    if (StartChapterRunner(*this, *thread, script, begin)) return true;
    if (const auto& failure = thread->ParseFailure())
        Log::Error("The script {} does not parse at line {}: {}", name, failure->LineNumber, failure->Reason);
    return false;
}

// Fades out, waits for the runner to be ready, fades in, restores the text history and only then
// lets the runner go. The runner and the fade screen can both vanish during a wait, so they are
// tested again after it.
Routine GameManager::FadeAnimation() {
    GameUIManager* ui = GameUIManager::Instance();
    // The fade screen goes when the in-game UI is rebuilt (a chapter started again meanwhile):
    // it is held by reference and the opening ends without it.
    const platform::Ref<FadeScreenUI> fade(ui ? ui->FadeScreen() : nullptr);
    if (!fade) {
        co_yield Wait::NextFrame();
        co_return;
    }
    HideLoading(ui->Loading());
    co_yield Wait::For(
        fade->FadeTask(FadeScreenUI::Direction::OUT, kFadeSeconds, FadeScreenUI::FadeColor::BLACK));
    float waited = 0;
    // Ends when the runner is ready, when there is no active runner any more, or when the time
    // limit has passed; in the last case the opening carries on regardless.
    while (activeThread && !activeThread->IsReadyToPlay() && waited <= kMaxFadeDuration) {
        co_yield Wait::NextFrame();
        waited += platform::loop::Time::DeltaTime();
    }
    if (!fade) co_return;
    co_yield Wait::For(
        fade->FadeTask(FadeScreenUI::Direction::IN, kFadeSeconds, FadeScreenUI::FadeColor::BLACK));
    CommandThreadV1* thread = dynamic_cast<CommandThreadV1*>(activeThread.Get());
    if (!thread) co_return;
    if (LoadedSaveData && LoadedSaveData->HistoryTextIDs) {
        // Ids that name no command of this script, or a command that is not a message, fail the
        // cast and are left out of the history.
        std::vector<const MessageCommand*> lines;
        for (int id : *LoadedSaveData->HistoryTextIDs)
            if (auto* line = dynamic_cast<const MessageCommand*>(thread->FindCommand(id)))
                lines.push_back(line);
        // The line the runner stands on is shown by the runner; a line is listed only once it
        // was read, so the one waited at when the game was saved is usually not listed yet.
        const MessageCommand* current = nullptr;
        for (const auto& command : thread->Commands())
            if (auto* line = dynamic_cast<const MessageCommand*>(command);
                line && line->Id <= thread->CommandId())
                current = line;
        // Keeps the current line from appearing twice. With messages 4, 7 and 12 and the runner at
        // command 9, the current line is 7; a history of 4 and 7 loses the 7, while a history of
        // just 4 stays as it is.
        if (!lines.empty() && current && lines.back()->Id == current->Id) lines.pop_back();
        if (GameUIManager* game = GameUIManager::Instance()) game->RestoreLogHistory(lines);
    }
    // The pause-stop help a group match asked for shows once the chapter is in view.
    GameHeaderUI::Show_BallonHelp_PauseStop();
    // Comes last, so the restored history is in place before the runner plays on and the fade no
    // longer covers the first line.
    thread->Run();
}

}  // namespace game

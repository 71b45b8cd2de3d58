/*
 * Gathers frame timing, the runner's position and the chapter's asset size into one text. Update
 * folds the frame time into smoothedFrameTime, and LateUpdate calls Refresh, which rebuilds
 * m_details and passes it to the text. Measuring files is kept out of that regular path: Refresh
 * asks for it only when the save's ids differ from the cached ones. A routine then waits for a
 * runner and stores the ids, chapter count and bytes that later refreshes print.
 */
#include "devtools/InGameDebugUI.h"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "data/MasterDataManager.h"
#include "data/UserSaveData.h"
#include "devtools/DebugManager.h"
#include "devtools/DebugRoads.h"
#include "engine/CommandEngine.h"
#include "engine/CommandThread.h"
#include "engine/RunningStory.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"

namespace game {

namespace {

constexpr float Smoothing = 0.1f;

const UserSaveData* LoadedSave() {
    RunningStory* story = RunningStory::Current();
    return story ? story->LoadedSave() : nullptr;
}

CommandThread* ActiveRunner() {
    RunningStory* story = RunningStory::Current();
    return story ? story->ActiveRunner() : nullptr;
}

// The bytes of the files of the chapter's assets that are in the local cache, where each is
// stored under its hash.
std::int64_t CachedBytes(const ManifestScene& scene, const DebugRoads& roads) {
    std::int64_t bytes = 0;
    for (const ManifestAsset& asset : scene.Assets) {
        // An asset without a hash has no file name in the cache, so it adds nothing.
        if (!asset.Hash || asset.Hash->empty()) continue;
        const std::filesystem::path file(roads.DramaAssetPath(*asset.Hash));
        // With an error_code these calls report failure instead of throwing. It is tested again
        // after file_size, since the file can disappear between the two calls.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        const std::uintmax_t size = std::filesystem::file_size(file, ec);
        if (!ec) bytes += static_cast<std::int64_t>(size);
    }
    return bytes;
}

}  // namespace

void InGameDebugUI::Describe(platform::scene::Schema<InGameDebugUI>& s) {
    s.Ref("details", &InGameDebugUI::details);
}

void InGameDebugUI::Init() {
    TRUIGameComponent::Init();
    // Zero ids differ from those of a save with a nonzero id, so the next Refresh measures again.
    cachedEpisodeId = 0;
    cachedChapterId = 0;
    const DebugManager* debug = DebugManager::Instance();
    GetGameObject().SetActive(debug && debug->ShowDebugInfo());
}

void InGameDebugUI::Update() {
    // Moves a tenth of the way towards the newest frame time; unscaled time keeps the game's speed
    // out of it. Starting from 0 with steady 0.02 s frames it gives 0.002, then 0.0038, so the
    // rate reads far too high at first and settles over the following frames.
    smoothedFrameTime += (platform::loop::Time::UnscaledDeltaTime() - smoothedFrameTime) * Smoothing;
}

void InGameDebugUI::LateUpdate() { Refresh(); }

void InGameDebugUI::Refresh() {
    // While the routine waits for a runner the ids still differ, so this calls CalcAssetsSize
    // again on each refresh; its IsDone test keeps that to one run.
    if (const UserSaveData* save = LoadedSave())
        if (cachedEpisodeId != save->EpisodeId || cachedChapterId != save->ChapterId) CalcAssetsSize();

    const CommandThread* runner = ActiveRunner();
    // Without a runner the line reads 1/0.
    const int commandId = runner ? runner->CommandId() : 1;
    const std::size_t commandCount = runner ? runner->Commands().size() : 0;
    const DebugRoads* roads = DebugRoads::Current();
    // Before the first frame has been timed there is no rate to show.
    const float fps = smoothedFrameTime > 0 ? 1.0f / smoothedFrameTime : 0.0f;
    m_details = fmt::format("{:.1f} ms ({:.0f} fps)\n", smoothedFrameTime * 1000.0f, fps);
    m_details += fmt::format("cmd : {}/{}\n", commandId, commandCount);
    m_details += fmt::format("BUILD : {}\n", roads ? roads->LoadedDramaSerial() : std::string());
    m_details += fmt::format("chap : {}/{}\n", cachedChapterId, chapterCount);
    // A KB is 1000 bytes here and the division drops the rest: 1999 bytes show as 1KB.
    m_details += fmt::format("Used Assets : {}KB", usedAssetBytes / 1000);
    if (details) details->SetContent(m_details);
}

void InGameDebugUI::CalcAssetsSize() {
    // A run in progress stores the same figures; a second one would only wait beside it.
    if (!m_calc.IsDone()) return;
    m_calc = StartRoutine(CalcAssetsSizeRoutine());
}

platform::routine::Routine InGameDebugUI::CalcAssetsSizeRoutine() {
    while (!ActiveRunner()) co_yield platform::routine::Wait::NextFrame();
    // Read after the wait, because the save may have changed meanwhile. Nothing below yields, so
    // the raw pointers are used within a single resumption and never held across frames.
    const UserSaveData* save = LoadedSave();
    if (!save) co_return;
    // Stored ahead of the early exits below, so a look-up that fails is not started again on every
    // refresh.
    cachedEpisodeId = save->EpisodeId;
    cachedChapterId = save->ChapterId;
    const MasterDataManager* master = MasterDataManager::Instance();
    const EpisodeMasterData* episode = master ? master->GetEpisodeMasterData(cachedEpisodeId) : nullptr;
    chapterCount = episode ? episode->ChapterNum : 0;

    RunningStory* story = RunningStory::Current();
    const CommandEngine* engine = story ? story->StoryEngine() : nullptr;
    if (!engine) co_return;
    // The type names sit one level off the members: Manifest.Episodes holds ManifestChapter
    // entries, matched by the save's StoryId, and their Chapters hold ManifestScene entries,
    // matched by the chapter id.
    const ManifestChapter* chapter = nullptr;
    for (const ManifestChapter& c : engine->Manifest.Episodes)
        if (c.Id == save->StoryId) {
            chapter = &c;
            break;
        }
    if (!chapter) co_return;
    const ManifestScene* scene = nullptr;
    for (const ManifestScene& s : chapter->Chapters)
        if (s.Id == cachedChapterId) {
            scene = &s;
            break;
        }
    if (!scene) co_return;
    const DebugRoads* roads = DebugRoads::Current();
    if (!roads) {
        platform::log::Log::Warning("InGameDebugUI: no game shell tells where the drama's files are");
        co_return;
    }
    usedAssetBytes = CachedBytes(*scene, *roads);
}

}  // namespace game

// GameManager's starts for the authoring tool (a pushed manifest or a bare script, played from
// the files already in the cache) and for a local asset server (the chapter's files fetched
// one by one, then the chapter started).
#include "app/GameManager.h"
#include "canvas/CanvasManager.h"
#include "data/DownloadManager.h"
#include "data/ResourceProvider.h"
#include "data/UserSaveData.h"
#include "engine/CommandEngine.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/LoadingUI.h"
#include "platform/log/Log.h"

namespace game {

using platform::log::Log;
using platform::routine::Routine;
using platform::routine::Task;
using platform::routine::Wait;

namespace {

// The record the tool's starts play under: one episode per manifest episode.
DramaMasterData EditorDrama(std::int32_t dramaId, const DramaManifest& manifest) {
    // Builds the record from the manifest alone, without master data. A manifest with episodes 1
    // and 2 gives two entries in that order, both carrying the dramaId passed in; a missing
    // package becomes an empty name.
    DramaMasterData drama;
    drama.DramaId = dramaId;
    drama.PackageName = manifest.Package.value_or("");
    for (const ManifestChapter& episode : manifest.Episodes) {
        EpisodeMasterData entry;
        entry.EpisodeId = episode.Id;
        entry.DramaId = dramaId;
        drama.EpisodeList.push_back(std::move(entry));
    }
    return drama;
}

// Null when there is no UI manager, when it has no loading screen, or when that screen is of
// another type, so callers test the result before reporting progress.
LoadingUI* InGameLoadingUI() {
    GameUIManager* ui = GameUIManager::Instance();
    return ui ? dynamic_cast<LoadingUI*>(ui->Loading()) : nullptr;
}

}  // namespace

void GameManager::StartWithManifest(const std::string& manifestText, std::int32_t episode,
                                    std::int32_t chapter, std::int32_t commandId, std::int32_t slot) {
    // Parsed here to reject unreadable text before any save is touched and to build the drama
    // record; StartGame is still given the original text.
    const auto manifest = DramaManifest::FromXml(manifestText);
    if (!manifest) {
        Log::Error("The authoring tool's manifest does not read; nothing starts");
        return;
    }
    // The drama id also picks the save: 1 while m_isInTutorial is set, 0 otherwise, which keeps
    // the two sets of saves apart.
    const DramaMasterData drama = EditorDrama(m_isInTutorial ? 1 : 0, *manifest);
    auto save = LoadSaveDataCreateIfMissing(drama.DramaId, episode, slot);
    // The requested position overwrites whatever the slot held, so an existing save contributes
    // its other data but not its place in the story.
    save->StoryId = episode;
    save->ChapterId = chapter;
    save->CommandId = commandId;
    StartGame(drama, std::move(save), manifestText);
}

// Differs from the longer overload in leaving the save's position alone, so play begins where the
// slot's save points. The second number here is the slot, not a chapter.
void GameManager::StartWithManifest(const std::string& manifestText, std::int32_t episode,
                                    std::int32_t slot) {
    const auto manifest = DramaManifest::FromXml(manifestText);
    if (!manifest) {
        Log::Error("The authoring tool's manifest does not read; nothing starts");
        return;
    }
    const DramaMasterData drama = EditorDrama(m_isInTutorial ? 1 : 0, *manifest);
    StartGame(drama, LoadSaveDataCreateIfMissing(drama.DramaId, episode, slot), manifestText);
}

void GameManager::StartWithScript(const std::string& script, std::optional<std::string> canvasPath,
                                  std::int32_t commandId, std::int32_t slot) {
    if (script.empty()) {
        Log::Warning("The authoring tool's script is empty; nothing starts");
        return;
    }
    // The canvas is loaded before the save is read or created, and a failure ends the start. A
    // script without a canvas path skips this step.
    if (canvasPath && !CanvasManager::Load(*canvasPath)) {
        Log::Error("The canvas {} does not load; the script does not start", *canvasPath);
        return;
    }
    DramaMasterData drama;
    drama.DramaId = 0;
    drama.PackageName = "Editor";
    // A bare script has no manifest to take ids from, so it plays under fixed ones: drama 0,
    // episode 1. StartGame receives no manifest and gets the script in its place.
    auto save = LoadSaveDataCreateIfMissing(0, 1, slot);
    save->CommandId = commandId;
    StartGame(drama, std::move(save), std::nullopt, script);
}

Routine GameManager::StartInEditorWithScript(std::string script, std::string name) {
    if (!StartGameV1(script, name)) Log::Error("The authoring tool's script does not start");
    // Waits one frame whether or not the script started. This yield is also what makes the
    // function a coroutine.
    co_yield Wait::NextFrame();
}

Routine GameManager::StartInEditorMode(std::string manifestText) {
    if (!engine) co_return;
    // An unreadable manifest does not end the start: the engine keeps its current one, and the
    // chapter is looked up in that.
    if (auto manifest = DramaManifest::FromXml(manifestText))
        engine->Manifest = std::move(*manifest);
    else
        Log::Error("The authoring tool's manifest does not read; the one loaded before is kept");
    const ManifestScene* found = GetChapterManifest();
    if (!found) {
        Log::Error("The manifest has no chapter {} in episode {}; the game stops",
                   LoadedSaveData ? LoadedSaveData->ChapterId : 0,
                   LoadedSaveData ? LoadedSaveData->StoryId : 0);
        Stop();
        co_return;
    }
    // Copied because the pointer leads into manifest data that later calls could replace; the
    // asset below is copied for the same reason.
    const ManifestScene chapter = *found;
    // A canvas that fails to load is only a warning here, and the script still starts, unlike in
    // StartWithScript.
    if (chapter.Canvas && !CanvasManager::Load(*chapter.Canvas))
        Log::Warning("The canvas {} of chapter {} does not load", *chapter.Canvas, chapter.Id);
    const ManifestAsset* asset = engine->Manifest.FindAsset(chapter.Path.value_or(""));
    if (!asset) {
        Log::Error("The manifest lists no script {}", chapter.Path.value_or(""));
        co_return;
    }
    const ManifestAsset script = *asset;
    auto text = ResourceProvider::LoadText(script.Path.value_or(""));
    if (!text) {
        Log::Error("The script {} does not load", script.Path.value_or(""));
        co_return;
    }
    // The script is named by its hash, or by its path when the manifest gives no hash.
    if (!StartGameV1(*text, script.Hash.value_or(script.Path.value_or(""))))
        Log::Error("The script {} does not start", script.Path.value_or(""));
}

Task<> GameManager::StartOnLocalServer(std::string, std::string, std::int32_t, std::int32_t, std::int32_t,
                                       std::int32_t) {
    co_return;
}

Task<bool> GameManager::DownloadFromLocalServer(std::string address, std::int32_t episode,
                                                std::int32_t chapter, std::int32_t commandId,
                                                std::string manifestText, std::int32_t slot) {
    const auto manifest = DramaManifest::FromXml(manifestText);
    if (!manifest) {
        Log::Error("The local server's manifest does not read; nothing is downloaded");
        co_return false;
    }
    std::vector<ManifestAsset> assets;
    // Collects the files of the requested chapter only. The search stops at the first episode with
    // the right id; if two of its chapters shared an id, the later one's files would be used.
    for (const ManifestChapter& e : manifest->Episodes) {
        if (e.Id != episode) continue;
        for (const ManifestScene& c : e.Chapters)
            if (c.Id == chapter) assets = c.Assets;
        break;
    }
    // The awaited result can be empty or hold false, and either one stops here. The save is loaded
    // only afterwards, so a failed download leaves it unchanged.
    auto fetched = co_await DownloadAssetsFromLocalServer(address, manifest->Package.value_or(""), assets);
    if (!fetched || !*fetched) co_return false;
    // The record's id 0 has to match the drama id used to load the save two steps below.
    DramaMasterData drama = EditorDrama(0, *manifest);
    drama.title = address;
    auto save = LoadSaveDataCreateIfMissing(0, episode, slot);
    save->StoryId = episode;
    save->ChapterId = chapter;
    save->CommandId = commandId;
    StartGame(drama, std::move(save), manifestText);
    co_return true;
}

// The parameters are taken by value because the coroutine is suspended during downloads and must
// not depend on the caller's strings or list staying alive.
Task<bool> GameManager::DownloadAssetsFromLocalServer(std::string address, std::string packageName,
                                                      std::vector<ManifestAsset> assets) {
    DownloadManager* downloads = DownloadManager::Instance();
    // An empty list needs no download manager and ends as a success.
    if (!downloads && !assets.empty()) {
        Log::Error("The local server's files cannot be fetched: no download manager");
        co_return false;
    }
    std::size_t done = 0;
    bool failed = false;
    for (const ManifestAsset& asset : assets) {
        // Kept under its hash, where the drama's provider looks for it.
        const std::string target = ToDramaAssetPath(asset.Hash.value_or(""), packageName);
        // An asset with no usable target counts as failed, but the loop goes on. The remaining
        // files are still fetched, and the false result at the end prevents the start.
        if (target.empty()) {
            Log::Error("The local server's file {} has no safe place in the cache", asset.Path.value_or(""));
            failed = true;
            continue;
        }
        platform::ValueMap parameters;
        parameters.Set("retry", platform::Value(std::int32_t{3}));
        auto result = co_await downloads->DownloadAssetAsync(address + "/" + asset.Path.value_or(""), target,
                                                             parameters);
        if (result && *result) {
            // Only successful files move the progress. With four files and one failure the bar
            // stops at 0.75, and the final step to 1 is skipped.
            ++done;
            // The loading screen is looked up again after each download, since it may have gone or
            // been replaced while the coroutine was suspended.
            if (LoadingUI* loading = InGameLoadingUI())
                loading->Progress(static_cast<float>(done) / static_cast<float>(assets.size()));
        } else {
            Log::Error("The local server's file {} did not download", asset.Path.value_or(""));
            failed = true;
        }
    }
    if (failed) co_return false;
    if (LoadingUI* loading = InGameLoadingUI()) loading->Progress(1);
    co_return true;
}

}  // namespace game

/*
 * Downloads one chapter of a drama package from a store into the local cache and starts it on the
 * stage. Launch parses the target, prepares the stage, downloads and then starts the chapter; the
 * stage must come before the download, which needs the game manager and its engine. Download
 * fetches the manifest first, because it names the packs the chapter needs, and runs engine frames
 * while it waits. Only when every pack is there does it install the manifest and the resource
 * provider through which the chapter is read.
 */
#include "apps/desktop/StoreDrama.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/GameBoot.h"
#include "app/GameManager.h"
#include "base/FileUtil.h"
#include "data/DownloadManager.h"
#include "data/DramaAssetProvider.h"
#include "data/FileIOManager.h"
#include "data/ResourceProvider.h"
#include "engine/CommandEngine.h"
#include "engine/DramaManifest.h"
#include "platform/formats/Md5.h"
#include "platform/net/ITransport.h"
#include "platform/scene/GameObject.h"

namespace desktop {

namespace fs = std::filesystem;
using platform::ErrorCode;
using platform::MakeError;
using platform::Result;

// Splits at the last slash: "net.sorvane.demo/1" gives the package "net.sorvane.demo" and chapter
// 1. The id must be a whole positive number, so "demo/", "demo/0" and "demo/12x" are refused, the
// last because parsing stops at the x before the end of the text. The package becomes part of a
// cache path and a URL, hence the SafeComponent check.
Result<StoreDrama::Target> StoreDrama::ParseTarget(const std::string& text) {
    const auto slash = text.rfind('/');
    const auto bad = [&] {
        return MakeError(
            ErrorCode::InvalidArgument,
            "--play-store takes a drama package and a chapter id, such as net.sorvane.demo/1, not '" + text +
                "'");
    };
    if (slash == std::string::npos) return bad();
    Target target{text.substr(0, slash), 0};
    const std::string id = text.substr(slash + 1);
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), target.chapterId);
    if (id.empty() || ec != std::errc() || end != id.data() + id.size() || target.chapterId < 1) return bad();
    if (!game::FileUtil::SafeComponent(target.package)) return bad();
    return target;
}

Result<PlayChapter::Chapter> StoreDrama::Download(platform::boot::Engine& engine,
                                                  const std::string& storeBase, const Target& target,
                                                  double timeoutSeconds) {
    game::GameManager* game = game::GameManager::Instance();
    if (!game || !game->engine) return MakeError(ErrorCode::NotFound, "the stage is not prepared");
    game::GameManagers managers;
    managers.downloads = true;
    game::DownloadManager* downloads = game::BootGame(engine, managers).downloads;

    // One deadline covers the manifest and the packs together: with a limit of 60 seconds, a
    // manifest that takes 10 leaves 50 for the packs. The steady clock keeps changes of the system
    // time out of it.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(timeoutSeconds));
    // Runs frames so that the engine keeps working during the wait. The condition is asked once
    // more at the end, so a download that finishes in the last frame before the deadline still
    // counts.
    const auto runUntil = [&](const auto& done) {
        while (!done() && !engine.HasQuit() && std::chrono::steady_clock::now() < deadline) engine.RunFrame();
        return done();
    };
    const std::string base = storeBase + "/" + target.package + "/";
    platform::ValueMap retry;
    retry.Set("retry", platform::Value(std::int32_t{3}));

    const auto manifestPath = game::DramaAssetProvider::ToDramaAssetPath("manifest.xml", target.package);
    if (!manifestPath) return MakeError(ErrorCode::InvalidArgument, "no cache path for " + target.package);
    // Shared with the callbacks, which may outlive this call when the time runs out.
    struct Progress {
        int manifest = 0;  // 1 downloaded, -1 failed
        int pending = 0;
        int fetched = 0;
        std::vector<std::string> failures;
    };
    auto progress = std::make_shared<Progress>();
    downloads->DownloadAsset(
        base + "manifest.xml", manifestPath->string(), retry, [progress] { progress->manifest = 1; },
        [progress] { progress->manifest = -1; });
    // The wait ends on success and on failure alike, so the value must also be compared with 1; a
    // failed download leaves -1.
    if (!runUntil([&] { return progress->manifest != 0; }) || progress->manifest != 1)
        return MakeError(ErrorCode::Io, "the manifest of " + target.package + " did not download from " +
                                            platform::net::ITransport::LogTarget(base));
    auto text = game::FileIOManagerBase().FileReadAllBytes(manifestPath->string());
    if (!text) return MakeError(ErrorCode::Io, "the downloaded manifest cannot be read: " + text.Message());
    auto manifest = game::DramaManifest::FromXml(
        std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    if (!manifest || manifest->Package.value_or("") != target.package)
        return MakeError(ErrorCode::Format,
                         "the downloaded manifest is not the manifest of " + target.package);

    // Points into the manifest, so it may be used only until the manifest is moved into the engine
    // below. If an id occurs twice, the first chapter in episode order is taken.
    const game::ManifestScene* scene = nullptr;
    for (const auto& episode : manifest->Episodes)
        for (const auto& chapter : episode.Chapters)
            if (!scene && chapter.Id == target.chapterId) scene = &chapter;
    if (!scene || !scene->Path)
        return MakeError(ErrorCode::NotFound, target.package + " has no chapter " +
                                                  std::to_string(target.chapterId) + " with a script");

    // The hash comes from the downloaded manifest and serves as a file name, so it is checked
    // before a path is built from it.
    for (const game::ManifestAsset& asset : scene->Assets) {
        const std::string hash = asset.Hash.value_or("");
        const auto path = game::FileUtil::SafeComponent(hash)
                              ? game::DramaAssetProvider::ToDramaAssetPath(hash, target.package)
                              : std::nullopt;
        if (!path) return MakeError(ErrorCode::Format, "the manifest names an unusable pack '" + hash + "'");
        // A pack is named by its digest, so a cached file that matches it is the pack.
        if (auto cached = platform::formats::Md5::FileHex(*path); cached && *cached == hash) continue;
        // Counted before the request, so that the total is right even if a callback runs during
        // the call.
        ++progress->pending;
        downloads->DownloadAsset(
            base + "assets/" + hash, path->string(), retry,
            [progress] {
                --progress->pending;
                ++progress->fetched;
            },
            [progress, name = asset.Path.value_or(hash)] {
                --progress->pending;
                progress->failures.push_back(name);
            });
    }
    // Failures lower the count too, so this waits until every pack has an outcome. With all packs
    // cached the count is already 0 and no frame is run.
    if (!runUntil([&] { return progress->pending == 0; }))
        return MakeError(ErrorCode::Io, "the packs of " + target.package + " did not download in time");
    if (!progress->failures.empty())
        return MakeError(ErrorCode::Io, "the pack of " + progress->failures.front() + " did not download");

    // Copies the script and canvas names out of the manifest before it is moved.
    PlayChapter::Chapter chapter{*scene->Path, scene->Canvas.value_or(""),
                                 platform::net::ITransport::LogTarget(base + "manifest.xml"),
                                 target.chapterId};
    // Packs not fetched were cached: with 5 assets and 2 fetched, it prints 3.
    std::printf("Downloaded %s: the manifest and %d packs; %d were in the cache\n", target.package.c_str(),
                progress->fetched, static_cast<int>(scene->Assets.size()) - progress->fetched);
    std::fflush(stdout);
    // Reached only after every check has passed, so a failed download leaves the engine's manifest
    // and the current provider unchanged.
    game->engine->Manifest = std::move(*manifest);
    game::ResourceProvider::SetProvider(std::make_unique<game::DramaAssetProvider>());
    return chapter;
}

Result<PlayChapter*> StoreDrama::Launch(platform::boot::Engine& engine, const std::string& storeBase,
                                        const std::string& text, bool autoPlay) {
    auto target = ParseTarget(text);
    if (!target) return target.Err();
    if (auto prepared = PlayChapter::PrepareStage(engine); !prepared) return prepared.Err();
    auto chapter = Download(engine, storeBase, *target);
    if (!chapter) return chapter.Err();
    return PlayChapter::StartChapter(engine, *chapter, autoPlay);
}

}  // namespace desktop

// Cost of starting the demo chapter from a warm cache: from GameManager::RequestGameStart to the
// runner waiting at its first presented message line, against the stand-in server in this
// process over loopback (the episode start with its saves, the manifest deciphered from the
// cache, no download, the canvas, the script, the resume at the saved command and the opening
// fade). The engine runs headless on a fixed 1/60 s step without frame pacing, so the fade's one
// second of game time costs only the frames' work. The game scene is loaded once, before the
// first measured start, as it stays loaded between chapters of a running game. The counter
// "rss_mb" is the process's resident memory in the chapter. Baselines in the same run: the plain
// read of the cached manifest and the chapter's script pack, and the episode start request alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "app/GameManager.h"
#include "app/GameTypes.h"
#include "app/GlobalSceneManager.h"
#include "bench/GameBoot.h"
#include "data/DownloadManager.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "engine/CommandEngine.h"
#include "engine/CommandThreadV1.h"
#include "engine/CommandV1.h"
#include "gamescreen/GameUIManager.h"
#include "platform/boot/Boot.h"
#include "platform/core/Fatal.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/loop/Clock.h"
#include "platform/loop/Screen.h"
#include "platform/net/ITransport.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Preferences.h"
#include "tools/standin/ObjectStore.h"
#include "tools/standin/StandinServer.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kKey = "bench-manifest-key-of-32-bytes-x";
constexpr std::int32_t kDrama = 1, kEpisode = 1, kSlot = 1;

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(in ? static_cast<std::size_t>(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The program's managers on a headless engine, logged in, with the drama's record, the chapter
// started once (downloading everything) and the stand-in serving the packed demo drama.
struct Stage {
    standin::StandinServer server;
    fs::path folder;
    std::unique_ptr<platform::boot::Engine> engine;
    long frames = 0;  // run by Pump

    Stage() {
        platform::StaticRegistry::ResetAll();
        platform::log::Log::SetLevel(platform::log::Level::Error);
        folder = fs::temp_directory_path() / ("sorvane-bench-start-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        platform::storage::Paths::SetPersistentDataPath(folder / "data");
        platform::storage::Paths::SetTemporaryCachePath(folder / "cache");
        platform::storage::Preferences::Reload();
        platform::loop::Screen::SetResolution(1080, 1920);

        const fs::path packs = SORVANE_CONTENT_PACKS_DIR;
        if (!server.Start().Ok()) platform::Fatal("the stand-in server does not start");
        standin::StandinCatalogue catalogue;
        server.WithHandlers([&](standin::StandinHandlers& h) { catalogue = h.State().Catalogue; });
        platform::Status added;
        server.WithStore([&](standin::ObjectStore& store) {
            added = store.AddFolder(packs);
            if (added)
                added = standin::AddPackedDrama(catalogue, packs, standin::DemoPackage, kDrama, &store, kKey);
        });
        if (!added || catalogue.Manifests.empty())
            platform::Fatal("the packed demo drama is missing from " + packs.string() +
                            " (build content_packs)");
        server.WithHandlers([&](standin::StandinHandlers& h) { h.State().Catalogue = std::move(catalogue); });
        game::ApiManager::BaseAddress = server.BaseUrl();
        platform::net::ITransport::AllowInsecureLoopback = true;

        engine = bench::BootGame(game::GameManagers::Device());
        engine->RunFrame();

        bool ok = false, failed = false;
        game::NetworkManager::Instance()->OauthRequest([&] { ok = true; }, [&] { failed = true; });
        if (!Pump([&] { return ok || failed; }) || !ok) platform::Fatal("no login token");
        ok = failed = false;
        game::ApiManager::Instance()->RequestProductPage(
            kDrama, [&] { ok = true; }, [&] { failed = true; });
        if (!Pump([&] { return ok || failed; }) || !ok) platform::Fatal("no drama record");
        game::GameManager* game = game::GameManager::Instance();
        game->SetPackageName(standin::DemoPackage, true);
        // The first start downloads the manifest and the packs; the measured ones find them.
        if (!StartToFirstLine()) platform::Fatal("the demo chapter does not start");
    }
    ~Stage() {
        engine.reset();
        server.Stop();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    template <typename Done>
    bool Pump(const Done& done, double seconds = 30) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            engine->RunFrame();
            ++frames;
        }
        return true;
    }
    static game::CommandThreadV1* Runner() {
        game::GameManager* game = game::GameManager::Instance();
        return game ? dynamic_cast<game::CommandThreadV1*>(game->activeThread.Get()) : nullptr;
    }
    // The start request, then frames until the runner waits at a message line.
    bool StartToFirstLine() {
        game::GameManager* game = game::GameManager::Instance();
        const int attempts = game->StartAttempts();
        game->RequestGameStart(kDrama, kEpisode, kSlot);
        // The preparation counts its attempt once the new runner exists (or the start failed).
        return Pump([&] {
                   if (game->StartAttempts() == attempts) return false;
                   game::CommandThreadV1* runner = Runner();
                   return !runner || (runner->STATUS() == game::COMMAND_STATUS::WAITING &&
                                      dynamic_cast<const game::MessageCommand*>(
                                          runner->FindCommand(runner->CommandId())));
               }) &&
               Runner();
    }
};

Stage& TheStage() {
    static Stage stage;
    return stage;
}

std::size_t StoreGets(const standin::StandinServer& server) {
    std::size_t n = 0;
    for (const auto& r : server.Requests())
        if (r.Path.rfind("/store/", 0) == 0) ++n;
    return n;
}

// One start per repetition, so the reported median is that of single starts.
void BM_ChapterStartWarmCache(benchmark::State& state) {
    Stage& stage = TheStage();
    const std::size_t storeBefore = StoreGets(stage.server);
    const long framesBefore = stage.frames;
    for (auto _ : state)
        if (!stage.StartToFirstLine()) state.SkipWithError("the chapter did not reach its first line");
    // The opening fade's second of game time at 1/60 s a frame.
    state.counters["frames"] = static_cast<double>(stage.frames - framesBefore);
    state.counters["rss_mb"] = ResidentMegabytes();
    // A warm start fetches nothing from the store.
    state.counters["store_gets"] = static_cast<double>(StoreGets(stage.server) - storeBefore);
    if (const game::CommandThreadV1* runner = Stage::Runner())
        state.counters["command"] = runner->CommandId();
}
BENCHMARK(BM_ChapterStartWarmCache)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(31)
    ->ReportAggregatesOnly(true);

// Baselines, one read or request per repetition as above.
// The plain read of the cached manifest and of the chapter's script pack.
void BM_ReadManifestAndScript(benchmark::State& state) {
    Stage& stage = TheStage();
    game::GameManager* game = game::GameManager::Instance();
    const game::ManifestScene* scene = game->GetChapterManifest();
    const game::ManifestAsset* script =
        scene ? game->engine->Manifest.FindAsset(scene->Path.value_or("")) : nullptr;
    const auto& list = game->LoadedDramaData->ManifestList;
    if (!script || list.empty()) {
        state.SkipWithError("no chapter manifest");
        return;
    }
    const fs::path manifest =
        game::GameManager::GetDramaManifestPath(standin::DemoPackage, list.front().hash);
    const fs::path pack =
        game::GameManager::ToDramaAssetPath(script->Hash.value_or(""), standin::DemoPackage);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadAll(manifest).size() + ReadAll(pack).size());
    }
    (void)stage;
}
BENCHMARK(BM_ReadManifestAndScript)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(31)
    ->ReportAggregatesOnly(true);

// The episode start request alone: one batch over loopback and the save merge.
void BM_EpisodeStartRequest(benchmark::State& state) {
    Stage& stage = TheStage();
    for (auto _ : state) {
        bool done = false;
        game::ApiManager::Instance()->RequestEpisodeStart(
            kDrama, kEpisode, 1, kSlot, [&] { done = true; }, [&] { done = true; });
        if (!stage.Pump([&] { return done; })) state.SkipWithError("no answer");
    }
}
BENCHMARK(BM_EpisodeStartRequest)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(31)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

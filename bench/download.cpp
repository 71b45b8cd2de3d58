// Downloads of a 64 MB pack from the stand-in object store over loopback: a plain libcurl
// fetch of the object, the download manager with its digest check, and the same enciphered at
// rest, each run by the game's frame loop at 60 frames a second. Compare bytes_per_second of the
// last two with the first.
#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/DownloadManager.h"
#include "data/FileIOManager.h"
#include "platform/boot/Engine.h"
#include "platform/core/StaticRegistry.h"
#include "platform/loop/Clock.h"
#include "platform/net/ITransport.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/storage/Paths.h"
#include "tools/standin/StandinServer.h"

namespace {

constexpr std::size_t kPackBytes = std::size_t{64} << 20;
const std::string kKey = "0123456789abcdef0123456789abcdef";

struct Store {
    standin::StandinServer server;
    std::filesystem::path folder;
    Store() {
        std::string bytes(kPackBytes, '\0');
        std::mt19937 random(7);
        for (auto& c : bytes) c = static_cast<char>(random());
        server.WithStore([&](standin::ObjectStore& s) { s.Put("pack.qova", std::move(bytes)); });
        (void)server.Start();
        folder =
            std::filesystem::temp_directory_path() / ("sorvane-bench-download-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    ~Store() {
        server.Stop();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string Url() const { return server.BaseUrl() + "/store/pack.qova"; }
};

Store& SharedStore() {
    static Store store;
    return store;
}

std::size_t Append(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::vector<char>*>(user)->insert(static_cast<std::vector<char>*>(user)->end(), data,
                                                  data + size * count);
    return size * count;
}

void BM_PlainCurlFetch(benchmark::State& state) {
    Store& store = SharedStore();
    for (auto _ : state) {
        std::vector<char> body;
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, store.Url().c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Append);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1");
        const CURLcode code = curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        if (code != CURLE_OK || body.size() != kPackBytes) state.SkipWithError("plain fetch failed");
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackBytes));
}
BENCHMARK(BM_PlainCurlFetch)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// range(0): 1 enciphers the stored file.
void BM_DownloadManagerAsset(benchmark::State& state) {
    Store& store = SharedStore();
    platform::StaticRegistry::ResetAll();
    platform::storage::Paths::SetTemporaryCachePath(store.folder / "cache");
    platform::storage::Paths::SetPersistentDataPath(store.folder / "data");
    platform::net::ITransport::AllowInsecureLoopback = true;
    // The game's own frame loop: a real clock paced to 60 frames a second, so the main thread
    // waits between frames as it does in the game instead of spinning beside the transfer.
    auto engine = std::make_unique<platform::boot::Engine>(std::make_unique<platform::loop::RealClock>());
    auto& manager =
        platform::scene::GameObject::Create("Downloads", true).AddComponent<game::DownloadManager>();
    engine->RunFrame();
    const std::string target = game::FileIOManagerBase::TemporaryCachePath() + "/dl/pack.qova";
    for (auto _ : state) {
        int outcome = 0;
        platform::ValueMap parameters;
        if (state.range(0) == 1) parameters.Set("encryption_key", platform::Value(kKey));
        manager.DownloadAsset(
            store.Url(), target, parameters, [&] { outcome = 1; }, [&] { outcome = -1; });
        while (outcome == 0) engine->RunFrame();
        if (outcome != 1) state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackBytes));
    platform::scene::Destroy(manager.GetGameObject());
    engine->RunFrame();
}
BENCHMARK(BM_DownloadManagerAsset)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// Cost of one stage frame on the null backend as the cast grows: the game scene's stage cameras,
// a canvas of two layers, and N skeletal characters (20 bones and 20 slots each, every bone
// turning in a looping animation), 50 sprites and 10 texts placed through CanvasManager. One
// iteration is one engine frame: the canvas manager's step (deletions, pending builds, every
// object's motion), every armature's advance and pose, and the draw-list build of all cameras;
// the empty stage's frame is the baseline.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameTypes.h"
#include "bench/GameBoot.h"
#include "canvas/CanvasManager.h"
#include "data/ResourceProvider.h"
#include "platform/boot/Boot.h"
#include "platform/boot/Engine.h"
#include "platform/core/Fatal.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/loop/Clock.h"
#include "platform/loop/Screen.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Resources.h"

namespace {

constexpr int kBones = 20;
constexpr int kSprites = 50;
constexpr int kTexts = 10;

class MemoryProvider final : public game::ResourceProvider {
public:
    std::map<std::string, game::ResourceBytes, std::less<>> Files;

    std::optional<game::ResourceBytes> LoadResourceBytes(std::string_view name) override {
        auto it = Files.find(name);
        if (it == Files.end()) return std::nullopt;
        return it->second;
    }
    void Put(const std::string& name, std::string_view text) { Files[name] = {text.begin(), text.end()}; }
};

game::ResourceBytes ReadSourceFile(const std::string& relative) {
    std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/" + relative, std::ios::binary);
    game::ResourceBytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) platform::Fatal("benchmark input missing: " + relative);
    return bytes;
}

// A skeleton of kBones bones (a root and a fan of two-bone limbs), one slot per bone with one
// image display, and "idle": every bone turning back and forth over 24 frames, looping.
std::string SkeletonJson() {
    std::string bones = R"({"name":"b0"})";
    std::string slots, displays, timelines;
    for (int i = 1; i < kBones; ++i) {
        const std::string parent = (i % 2 == 1) ? "b0" : "b" + std::to_string(i - 1);
        bones += R"(,{"name":"b)" + std::to_string(i) + R"(","parent":")" + parent +
                 R"(","transform":{"x":)" + std::to_string(i % 2 == 1 ? 0 : 20) + R"(,"skX":)" +
                 std::to_string(i * 18) + R"(,"skY":)" + std::to_string(i * 18) + "}}";
    }
    for (int i = 0; i < kBones; ++i) {
        const std::string n = std::to_string(i);
        if (i) slots += ",", displays += ",", timelines += ",";
        slots += R"({"name":"s)" + n + R"(","parent":"b)" + n + R"("})";
        displays += R"({"name":"s)" + n + R"(","display":[{"name":"part)" + std::to_string(i % 4) +
                    R"(","transform":{"x":10}}]})";
        timelines += R"({"name":"b)" + n +
                     R"(","rotateFrame":[{"duration":12,"tweenEasing":0,"rotate":0},)"
                     R"({"duration":12,"tweenEasing":0,"rotate":15},{"duration":0,"rotate":0}]})";
    }
    return R"({"frameRate":24,"name":"cast","version":"5.5","armature":[{"type":"Armature","frameRate":24,)"
           R"("name":"cast","bone":[)" +
           bones + R"(],"slot":[)" + slots + R"(],"skin":[{"name":"","slot":[)" + displays +
           R"(]}],"animation":[{"duration":24,"playTimes":0,"name":"idle","bone":[)" + timelines + "]}]}]}";
}

// Four 32 x 32 regions of the demo character's 128 x 256 atlas image.
std::string AtlasJson() {
    std::string regions;
    for (int i = 0; i < 4; ++i) {
        if (i) regions += ",";
        regions += R"({"name":"part)" + std::to_string(i) + R"(","x":)" + std::to_string(i * 32) +
                   R"(,"y":0,"width":32,"height":32})";
    }
    return R"({"name":"cast","imagePath":"cast_tex.png","width":128,"height":256,"SubTexture":[)" + regions +
           "]}";
}

constexpr std::string_view kCanvas = R"(<canvas w="720" h="1280">
  <layer name="bg" camera="background"/>
  <layer name="ch" camera="character"/>
  <image name="pic" layer="bg" path="bench/cast_tex.png" w="64" h="128"/>
  <text name="label" layer="ch" text="Stage" size="24"/>
  <dragonbones name="cast" layer="ch" path="bench/cast_ske.json" armature="cast" animation="idle"/>
</canvas>)";

struct Stage {
    std::unique_ptr<platform::boot::Engine> engine;

    Stage(int armatures, int sprites, int texts) {
        platform::StaticRegistry::ResetAll();
        platform::log::Log::SetLevel(platform::log::Level::Warning);
        platform::loop::Screen::SetResolution(1080, 1920);
        platform::storage::Resources::AddRoot(std::string(SORVANE_SOURCE_DIR) + "/resources");
        engine = bench::BootGame();

        auto op = platform::scene::SceneManager::LoadSceneAsync("GameScene", true);
        for (int i = 0; i < 10 && !op->IsDone(); ++i) engine->RunFrame();
        if (!op->Ok()) platform::Fatal("game scene: " + op->Error());

        auto provider = std::make_unique<MemoryProvider>();
        provider->Put("canvas/bench.xml", kCanvas);
        provider->Put("bench/cast_ske.json", SkeletonJson());
        provider->Put("bench/cast_tex.json", AtlasJson());
        provider->Files["bench/cast_tex.png"] = ReadSourceFile("content/demo/chara/mia_tex.png");
        game::ResourceProvider::SetProvider(std::move(provider));

        using game::CanvasManager;
        if (!CanvasManager::Load("canvas/bench.xml")) platform::Fatal("bench canvas refused");
        for (int i = 0; i < armatures; ++i) {
            const std::string id = "a" + std::to_string(i);
            CanvasManager::AddObject(id, "cast");
            CanvasManager::SetPos(
                id, {20 + static_cast<float>(i % 20) * 34, 100 + static_cast<float>(i / 20) * 20}, 0.5f);
        }
        for (int i = 0; i < sprites; ++i) {
            const std::string id = "s" + std::to_string(i);
            CanvasManager::AddObject(id, "pic");
            CanvasManager::SetPos(
                id, {40 + static_cast<float>(i % 10) * 70, 100 + static_cast<float>(i / 10) * 200}, 1.0f);
        }
        for (int i = 0; i < texts; ++i) {
            const std::string id = "t" + std::to_string(i);
            CanvasManager::AddObject(id, "label");
            CanvasManager::SetObjectVar(id, "label", "Line " + std::to_string(i));
            CanvasManager::SetPos(id, {360, 100 + static_cast<float>(i) * 100}, 1.0f);
        }
        CanvasManager::ApplyLoad();
        engine->RunFrame();  // first fit, meshes built
        if (CanvasManager::Objects().size() != static_cast<std::size_t>(armatures + sprites + texts))
            platform::Fatal("bench cast incomplete");
    }
};

void BM_CanvasFrame(benchmark::State& state) {
    const int armatures = static_cast<int>(state.range(0));
    Stage stage(armatures, kSprites, kTexts);
    for (auto _ : state) stage.engine->RunFrame();
    state.counters["armatures"] = armatures;
    state.counters["draws"] =
        static_cast<double>(platform::render::RenderSystem::Current().LastDrawList().DrawCount());
}
BENCHMARK(BM_CanvasFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The baseline: the same engine frame on the same stage with an empty canvas.
void BM_EmptyStageFrame(benchmark::State& state) {
    Stage stage(0, 0, 0);
    for (auto _ : state) stage.engine->RunFrame();
}
BENCHMARK(BM_EmptyStageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

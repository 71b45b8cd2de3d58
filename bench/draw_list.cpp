// Cost of the render step's draw list: a stage of 500 sprites (background, character and
// foreground layers, 50 groups of 10, mixed depths and sorting orders, half with their own
// material instance) seen by three cameras, two of them with a colour effect. Each
// iteration collects, culls, sorts and records the effect passes, as one frame does.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/boot/Engine.h"
#include "platform/loop/Clock.h"
#include "platform/loop/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/GreyScale.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sepia.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

namespace {

using namespace platform::render;
using platform::scene::GameObject;

// The three layer numbers serve both sides of the culling: each becomes one bit of a camera's mask
// and the layer of every third group.
constexpr int kLayers[3] = {8, 9, 10};

// Fills the current scene once. Cameras sit at z = -10, while the sprites lie between z = 0 and z
// = -4.93.
void BuildStage() {
    for (int i = 0; i < 3; ++i) {
        GameObject& o = GameObject::Create("Camera" + std::to_string(i));
        o.GetTransform().SetPosition({0, 0, -10});
        Camera& cam = o.AddComponent<Camera>();
        cam.SetDepth(static_cast<float>(i));
        // One bit per camera, 1 << 8 = 256 for the first, so no sprite is seen by two cameras:
        // they get 170, 170 and 160 of the 500.
        cam.SetCullingMask(1 << kLayers[i]);
        // The later cameras clear depth only, which keeps the colour already drawn beneath them.
        cam.SetClearFlags(i == 0 ? CameraClearFlags::SolidColor : CameraClearFlags::Depth);
        if (i == 0) o.AddComponent<GreyScale>();
        if (i == 1) o.AddComponent<Sepia>();
    }
    auto texture = *Texture::Create(256, 256, TextureFormat::RGBA32, false, "stage");
    auto sprite = *Sprite::Create(texture, {0.5f, 0.5f}, 100.0f);
    auto shared = std::make_shared<Material>("Sprites/Default", "stage");
    for (int g = 0; g < 50; ++g) {
        GameObject& group = GameObject::Create("group" + std::to_string(g));
        const int layer = kLayers[g % 3];
        group.SetLayer(layer);
        // Group 10, for example, lands at x = 0, y = -3, z = -1.
        group.GetTransform().SetPosition({static_cast<float>(g % 7) - 3.0f, static_cast<float>(g % 9) - 4.0f,
                                          -static_cast<float>(g) * 0.1f});
        for (int k = 0; k < 10; ++k) {
            GameObject& o =
                GameObject::Create("s" + std::to_string(g * 10 + k), false, &group.GetTransform());
            o.SetLayer(layer);
            // Depth repeats every four sprites and sorting order every three, so the ten sprites
            // of a group have ten different pairs of the two.
            o.GetTransform().SetLocalPosition(
                {0.1f * static_cast<float>(k), 0, -0.01f * static_cast<float>(k % 4)});
            auto& r = o.AddComponent<SpriteRenderer>();
            r.SetSprite(sprite);
            r.SetSortingOrder(k % 3);
            r.SetSharedMaterial(shared);
            // Even sprites take their own material here, after the shared one is assigned; odd
            // ones keep sharing.
            if (k % 2 == 0) r.Material()->SetColor(Color{1, 1, 1, 0.5f});
        }
    }
}

// The scene is built before the loop and no frame is run, so only BuildDrawList is timed, on
// unchanged objects.
void BM_BuildDrawList(benchmark::State& state) {
    platform::loop::Screen::SetResolution(1080, 1920);
    platform::boot::Engine engine(std::make_unique<platform::loop::TestClock>(1.0 / 60.0, 0.0));
    RenderSystem& system = RenderSystem::Install(engine, std::make_unique<NullRenderBackend>());
    BuildStage();
    std::size_t draws = 0;
    for (auto _ : state) {
        const DrawList& list = system.BuildDrawList();
        // Overwritten each time, so the counter shows one list's draws, not a sum.
        draws = list.DrawCount();
        benchmark::DoNotOptimize(list.Cameras.data());
    }
    state.counters["draws"] = static_cast<double>(draws);
    state.counters["cameras"] = static_cast<double>(system.LastDrawList().Cameras.size());
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

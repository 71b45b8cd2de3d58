// Cost of a headless UI frame as the tree grows: an overlay canvas holding a window with a
// canvas group, a scroll-view-like frame with a mask, and panels of button rows, each row an
// image with an icon image and a label text below it (about 100, 1,000 and 10,000 graphics,
// six to eight levels deep). BM_UiFrame runs whole engine frames (layout, button states, the
// draw list); BM_UiRaycast asks the event system for the graphics under one point, as every
// touch does. Time per frame should grow with the element count, not with count x depth.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/boot/Engine.h"
#include "platform/core/StaticRegistry.h"
#include "platform/loop/Clock.h"
#include "platform/loop/Screen.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasDrawSource.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"

namespace {

using platform::scene::GameObject;
using platform::scene::RectTransform;
namespace ui = platform::ui;

constexpr int kRowsPerPanel = 10;
constexpr int kGraphicsPerRow = 3;  // background image, icon image, label text

RectTransform& Rect(GameObject& o) { return static_cast<RectTransform&>(o.GetTransform()); }

GameObject& Child(const std::string& name, GameObject& parent, glm::vec2 pos, glm::vec2 size) {
    GameObject& o = GameObject::Create(name, true, &parent.GetTransform());
    Rect(o).SetAnchoredPosition(pos);
    Rect(o).SetSizeDelta(size);
    return o;
}

// Builds the tree with about `graphics` graphics; returns how many it made.
int BuildUi(int graphics) {
    GameObject& canvas = GameObject::Create("Canvas", true);
    canvas.AddComponent<ui::Canvas>();
    canvas.AddComponent<ui::GraphicRaycaster>();
    GameObject& window = Child("Window", canvas, {0, 0}, {1000, 1800});
    window.AddComponent<ui::CanvasGroup>().SetAlpha(0.9f);
    window.AddComponent<ui::Image>();
    GameObject& frame = Child("Frame", window, {0, 0}, {960, 1700});
    frame.AddComponent<ui::RectMask>();
    GameObject& content = Child("Content", frame, {0, 0}, {960, 1700});
    int made = 1;
    const int perPanel = 1 + kRowsPerPanel * kGraphicsPerRow;
    const int panels = std::max(1, (graphics - 1) / perPanel);
    for (int p = 0; p < panels; ++p) {
        GameObject& panel =
            Child("Panel" + std::to_string(p), content, {0, -40.0f * static_cast<float>(p % 40)}, {900, 400});
        panel.AddComponent<ui::Image>();
        ++made;
        for (int r = 0; r < kRowsPerPanel; ++r) {
            GameObject& row = Child("Row" + std::to_string(r), panel,
                                    {0, 180.0f - 40.0f * static_cast<float>(r)}, {880, 36});
            row.AddComponent<ui::Image>();
            row.AddComponent<ui::Button>();
            GameObject& icon = Child("Icon", row, {-400, 0}, {32, 32});
            icon.AddComponent<ui::Image>();
            GameObject& label = Child("Label", row, {40, 0}, {700, 32});
            auto& text = label.AddComponent<ui::Text>();
            text.SetFontSize(24);
            text.SetContent("Row " + std::to_string(r));
            made += kGraphicsPerRow;
        }
    }
    return made;
}

struct Stage {
    std::unique_ptr<platform::boot::Engine> engine;
    int graphics = 0;

    explicit Stage(int count) {
        platform::StaticRegistry::ResetAll();
        platform::loop::Screen::SetResolution(1080, 1920);
        engine = std::make_unique<platform::boot::Engine>(
            std::make_unique<platform::loop::TestClock>(1.0 / 60.0, 0.0));
        platform::render::RenderSystem::Install(*engine,
                                                std::make_unique<platform::render::NullRenderBackend>());
        ui::InstallUi(*engine);
        graphics = BuildUi(count);
        engine->RunFrame();  // meshes built, behaviours started
    }
};

void BM_UiFrame(benchmark::State& state) {
    Stage stage(static_cast<int>(state.range(0)));
    for (auto _ : state) stage.engine->RunFrame();
    state.counters["graphics"] = stage.graphics;
    state.counters["draws"] =
        static_cast<double>(platform::render::RenderSystem::Current().LastDrawList().DrawCount());
}
BENCHMARK(BM_UiFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_UiRaycast(benchmark::State& state) {
    Stage stage(static_cast<int>(state.range(0)));
    ui::EventSystem& events = *ui::EventSystem::Current();
    ui::PointerEventData data;
    data.Position = {540, 960 + 180 - 20};
    std::vector<ui::RaycastResult> hits;
    for (auto _ : state) {
        events.RaycastAll(data, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["graphics"] = stage.graphics;
    state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_UiRaycast)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The dialogue log on the null backend: messages of 80 characters with rich-text tags added
// through the in-game UI manager with typing on, as the runner's UI forwards add them. Reports
// the CPU time of a frame while the newest bubble types (ten bubbles on screen) and of adding
// one bubble (its template copy, the slide of the nine others and the drop of the oldest).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/GameTypes.h"
#include "bench/GameBoot.h"
#include "gamescreen/GameUIManager.h"
#include "platform/boot/Boot.h"
#include "platform/boot/Engine.h"
#include "platform/core/Fatal.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/loop/Clock.h"
#include "platform/loop/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/Resources.h"

namespace {

constexpr int kMessages = 1000;

// 80 characters, tags included.
std::string Message(int i) {
    std::string text = "<b>Mia</b> looks at the <color=#ff8800>lamp</color> again, line " + std::to_string(i);
    text.resize(80, '.');
    return text;
}

struct Stage {
    std::unique_ptr<platform::boot::Engine> engine;
    game::GameUIManager* ui = nullptr;
    int added = 0;

    Stage() {
        platform::StaticRegistry::ResetAll();
        platform::log::Log::SetLevel(platform::log::Level::Warning);
        platform::loop::Screen::SetResolution(1080, 1920);
        platform::storage::Resources::AddRoot(std::string(SORVANE_SOURCE_DIR) + "/resources");
        engine = bench::BootGame();
        ui = &platform::scene::GameObject::Create("GameUIManager", true).AddComponent<game::GameUIManager>();
        ui->BuildScreen();
        if (!ui->GameText()) platform::Fatal("the dialogue log does not load");
        if (game::TRUIBase* loading = ui->Loading()) loading->Hide();
        ui->SetTextBoxHidden(false);
        for (int i = 0; i < 10; ++i) Add();
        for (int i = 0; i < 60; ++i) engine->RunFrame();
    }
    void Add() {
        const bool talk = added % 4 != 3;
        ui->AddTextDialog(talk ? "Mia" : "", "", "mia", added % 2 ? "left" : "right");
        ui->ChangeSpeakerText(talk ? "Mia" : "");
        ui->ChangeText(Message(added), true);
        ++added;
    }
};

// One frame while a bubble types; a new message is added (untimed) whenever the last one is
// typed out, so the frames cover typing, the slides and the drop.
void BM_FrameWhileTyping(benchmark::State& state) {
    Stage stage;
    int frames = 0;
    for (auto _ : state) {
        if (!stage.ui->GameText()->TypeWriting()) {
            state.PauseTiming();
            stage.Add();
            state.ResumeTiming();
        }
        stage.engine->RunFrame();
        ++frames;
    }
    state.counters["messages"] = stage.added;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_FrameWhileTyping)->Iterations(kMessages * 30)->Unit(benchmark::kMicrosecond);

// Adding one bubble over a full log, with the frame that starts its animations.
void BM_AddBubble(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) {
        stage.Add();
        stage.engine->RunFrame();
    }
    state.counters["messages"] = stage.added;
}
BENCHMARK(BM_AddBubble)->Iterations(kMessages)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Cost of resuming a chapter at its last command: Load fast-forwards every earlier command into
// the scene state, then Run and one engine frame present it. Chapters of 3,000, 30,000 and
// 300,000 generated lines (two message lines to one module command), with a text module that
// keeps the current line in the state. The baseline is parsing the same script alone, which the
// game does once before Load.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "app/GameTypes.h"
#include "engine/CommandEngine.h"
#include "engine/CommandThreadV1.h"
#include "engine/ScenarioScriptParserV1.h"
#include "engine/SceneState.h"
#include "engine/SceneStateManager.h"
#include "gamescreen/GameUIManager.h"
#include "platform/boot/Boot.h"
#include "platform/boot/Engine.h"
#include "platform/core/Fatal.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/loop/Clock.h"
#include "platform/loop/Screen.h"
#include "platform/scene/GameObject.h"

namespace {

using platform::scene::GameObject;

struct TextPart : game::SceneStatePart {
    std::string speaker, text;
    std::string GetName() const override { return "bench"; }
    std::string ToJson() const override { return "{}"; }
};

// Takes "content" into the permanent state and counts its presentations.
class TextModule : public game::SceneModule, public game::CommandResponder {
public:
    int presentations = 0;
    void Init() override {}
    bool IsReady() override { return true; }
    int GetOrder() override { return 0; }
    void ApplyState(game::CommandEngine&, game::SceneState&, game::SceneState&) override { ++presentations; }
    void StateFromJSON(const std::string&, game::SceneState&) override {}
    bool ApplyCommandToState(const std::string& name, const std::vector<std::string>& args,
                             game::SceneState& state, game::CommandEngine&) override {
        if (name != "content" || args.size() < 2) return false;
        auto& part = state.GetPermanent<TextPart>();
        part.speaker = args[0];
        part.text = args[1];
        return true;
    }
    void Force(bool) override {}
};

std::string Chapter(int lines) {
    std::string script;
    script.reserve(static_cast<std::size_t>(lines) * 32);
    for (int i = 0; i < lines; ++i) {
        if (i % 3 == 2)
            script += "se(chime" + std::to_string(i % 7) + ")\n";
        else
            script += "(Mia)This is line " + std::to_string(i) + " of the chapter.\n";
    }
    // The last command is a message, so the resume stops at a wait point.
    script += "(Mia)The last line.\n";
    return script;
}

struct Stage {
    std::unique_ptr<platform::boot::Engine> engine;
    TextModule module;
    game::CommandEngine* commandEngine = nullptr;

    Stage() {
        platform::StaticRegistry::ResetAll();
        platform::log::Log::SetLevel(platform::log::Level::Warning);
        platform::loop::Screen::SetResolution(1080, 1920);
        platform::boot::BootOptions options;
        options.Clock = std::make_unique<platform::loop::TestClock>(1.0 / 60.0);
        auto booted = platform::boot::Boot(std::move(options));
        if (!booted) platform::Fatal("boot failed: " + booted.Message());
        engine = std::move(*booted);
        game::RegisterAll();
        auto& game = GameObject::Create("GameManager").AddComponent<game::GameManager>();
        commandEngine = &GameObject::Create("Engine").AddComponent<game::CommandEngine>();
        game.engine = commandEngine;
        GameObject::Create("GameUIManager").AddComponent<game::GameUIManager>().BuildScreen();
        game::SceneStateManager::Init();
        game::SceneStateManager::RegisterModule(module);
        game::CommandThreadV1::RegisterResponder(module);
    }
    ~Stage() {
        game::CommandThreadV1::UnregisterResponder(module);
        game::SceneStateManager::UnregisterModule(module);
    }
};

void BM_ResumeAtLastCommand(benchmark::State& state) {
    Stage stage;
    const std::string script = Chapter(static_cast<int>(state.range(0)));
    auto& runner = GameObject::Create("Runner", false, &stage.commandEngine->GetTransform())
                       .AddComponent<game::CommandThreadV1>();
    runner.Init(*stage.commandEngine, script, 1);
    const int last = static_cast<int>(runner.Commands().size());
    for (auto _ : state) {
        state.PauseTiming();
        runner.SetSTATUS(game::COMMAND_STATUS::INITIALIZING);
        const int before = stage.module.presentations;
        state.ResumeTiming();
        runner.Load(last);
        runner.Run();
        stage.engine->RunFrame();
        if (stage.module.presentations != before + 1) state.SkipWithError("the resume did not present once");
    }
    state.counters["commands"] = last;
}
BENCHMARK(BM_ResumeAtLastCommand)->Arg(3000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

// The baseline: parsing the same script.
void BM_ParseSameScript(benchmark::State& state) {
    const std::string script = Chapter(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto parsed = game::ScenarioScriptParserV1::Parse(script);
        benchmark::DoNotOptimize(parsed.Commands.data());
    }
}
BENCHMARK(BM_ParseSameScript)->Arg(3000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

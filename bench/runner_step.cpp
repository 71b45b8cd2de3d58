// Cost of one message step of the version-1 runner: a generated chapter of 30,000 lines (two
// message lines to one module command) played headless, one message a frame, with a text module
// that keeps the current line in the scene state and presents at once. One iteration is the
// tap (Next) and the engine frame in which the runner presents the next message and waits again;
// the same engine's frame with the runner idle is the baseline, and their difference the runner's
// share.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "app/GameTypes.h"
#include "engine/CommandEngine.h"
#include "engine/CommandThreadV1.h"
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
#include "platform/scene/World.h"

namespace {

using platform::scene::GameObject;

struct TextPart : game::SceneStatePart {
    std::string speaker, text;
    std::string GetName() const override { return "bench"; }
    std::string ToJson() const override { return "{}"; }
};

// Takes "content" into the permanent state; presents nothing.
class TextModule : public game::SceneModule, public game::CommandResponder {
public:
    void Init() override {}
    bool IsReady() override { return true; }
    int GetOrder() override { return 0; }
    void ApplyState(game::CommandEngine&, game::SceneState&, game::SceneState&) override {}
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
    return script;
}

struct Stage {
    std::unique_ptr<platform::boot::Engine> engine;
    TextModule module;
    game::CommandEngine* commandEngine = nullptr;
    game::CommandThreadV1* runner = nullptr;
    std::string script;

    explicit Stage(int lines) : script(Chapter(lines)) {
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

    // A new runner at the first message, waiting for input.
    void Restart() {
        if (runner) platform::scene::Destroy(runner->GetGameObject());
        runner = &GameObject::Create("Runner", false, &commandEngine->GetTransform())
                      .AddComponent<game::CommandThreadV1>();
        runner->Init(*commandEngine, script, 1);
        runner->Load(1);
        runner->Run();
        engine->RunFrame();
        if (runner->STATUS() != game::COMMAND_STATUS::WAITING)
            platform::Fatal("the bench chapter does not wait");
    }
};

void BM_RunnerMessageStep(benchmark::State& state) {
    Stage stage(30000);
    stage.Restart();
    std::int64_t messages = 0;
    for (auto _ : state) {
        stage.runner->Next();
        stage.engine->RunFrame();
        if (stage.runner->IsEnd()) {
            state.PauseTiming();
            stage.Restart();
            state.ResumeTiming();
        }
        ++messages;
    }
    if (stage.runner->STATUS() != game::COMMAND_STATUS::WAITING && !stage.runner->IsEnd())
        state.SkipWithError("the runner stopped waiting");
    state.SetItemsProcessed(messages);
}
BENCHMARK(BM_RunnerMessageStep)->Unit(benchmark::kMicrosecond);

// The baseline: the same engine frame with the runner waiting for input.
void BM_IdleRunnerFrame(benchmark::State& state) {
    Stage stage(30000);
    stage.Restart();
    for (auto _ : state) stage.engine->RunFrame();
}
BENCHMARK(BM_IdleRunnerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

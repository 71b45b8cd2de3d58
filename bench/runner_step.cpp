// Cost of one message step of the version-1 runner: a generated chapter of 30,000 lines (two
// message lines to one module command) played headless, one message a frame, with a text module
// that keeps the current line in the scene state and presents at once. One iteration is the
// tap (Next) and the engine frame in which the runner presents the next message and waits again;
// the same engine's frame with the runner idle is the baseline, and their difference the runner's
// share.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/RunnerStage.h"
#include "platform/scene/World.h"

namespace {

// The shared stage with one chapter, restarted at its first message whenever it ends.
struct Stage : runner_bench::Stage {
    game::CommandThreadV1* runner = nullptr;
    std::string script;

    explicit Stage(int lines) : script(runner_bench::Chapter(lines)) {}

    // A new runner at the first message, waiting for input.
    void Restart() {
        if (runner) platform::scene::Destroy(runner->GetGameObject());
        runner = &NewRunner(script);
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

// Cost of resuming a chapter at its last command: Load fast-forwards every earlier command into
// the scene state, then Run and one engine frame present it. Chapters of 3,000, 30,000 and
// 300,000 generated lines (two message lines to one module command), with a text module that
// keeps the current line in the state. The baseline is parsing the same script alone, which the
// game does once before Load.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/RunnerStage.h"
#include "engine/ScenarioScriptParserV1.h"

namespace {

void BM_ResumeAtLastCommand(benchmark::State& state) {
    runner_bench::Stage stage;
    auto& runner = stage.NewRunner(runner_bench::Chapter(static_cast<int>(state.range(0))));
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
    const std::string script = runner_bench::Chapter(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto parsed = game::ScenarioScriptParserV1::Parse(script);
        benchmark::DoNotOptimize(&parsed.Commands);
    }
}
BENCHMARK(BM_ParseSameScript)->Arg(3000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

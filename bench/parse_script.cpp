// Parse speed of the version-1 script parser on a generated chapter: 2,000 scenes, each with
// eight message lines, a character line, a module command and a two-option choice (30,000
// lines). Reports lines per second.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "engine/ScenarioScriptParserV1.h"

namespace {

std::string MakeScript(int scenes, int& lines) {
    std::string script;
    lines = 0;
    for (int s = 0; s < scenes; ++s) {
        for (int m = 0; m < 8; ++m) {
            script += "(Aoi)The rain kept falling on the old station, line " + std::to_string(m) +
                      " of scene " + std::to_string(s) + ".\n";
        }
        script += "@aoi enter(left, style:smile, expression:happy)\n";
        script += "bgm(rain_theme, fade:1.5, loop:true)\n";
        script += "choice(timeLimit:10)\n{\nWait for the last train @cnd(F_TRAIN_" + std::to_string(s) +
                  ")\nWalk home in the rain\n}\n";
        lines += 15;
    }
    return script;
}

void BM_ParseScript(benchmark::State& state) {
    int lines = 0;
    const std::string script = MakeScript(2000, lines);
    std::size_t commands = 0;
    std::optional<game::ScriptParseResult> result;
    for (auto _ : state) {
        // Freeing the previous list is the caller's cost, not the parser's.
        state.PauseTiming();
        result.reset();
        state.ResumeTiming();
        result = game::ScenarioScriptParserV1::Parse(script);
        if (!result->Ok()) {
            state.SkipWithError("the generated script did not parse");
            return;
        }
        commands = result->Commands.size();
        benchmark::DoNotOptimize(result->Commands.data());
    }
    state.counters["lines"] = lines;
    state.counters["commands"] = static_cast<double>(commands);
    state.counters["lines_per_second"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(script.size()));
}
BENCHMARK(BM_ParseScript)->Unit(benchmark::kMillisecond);

// The same with the list freed inside the timed loop: what a chapter start costs in all.
void BM_ParseAndFreeScript(benchmark::State& state) {
    int lines = 0;
    const std::string script = MakeScript(2000, lines);
    for (auto _ : state) {
        game::ScriptParseResult result = game::ScenarioScriptParserV1::Parse(script);
        benchmark::DoNotOptimize(result.Commands.data());
    }
    state.counters["lines_per_second"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ParseAndFreeScript)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Parse speed of the version-1 script parser on a generated chapter: 2,000 scenes, each with
// eight message lines, a character line, a module command and a two-option choice (30,000
// lines). Reports lines per second, and the heap a parsed chapter holds and the allocations its
// parse makes, per line.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "engine/ScenarioScriptParserV1.h"

namespace {

// Heap accounting for BM_ParseScriptHeap, through the replaced global operator new and delete
// below. Bytes are the allocator's usable size of each block, what the heap really holds.
struct HeapCount {
    bool On = false;
    std::size_t Allocations = 0;
    std::size_t LiveBytes = 0;  // may wrap below zero while blocks from before are freed
};
HeapCount heap;

void* Allocate(std::size_t size, std::size_t align) {
    void* p = align <= alignof(std::max_align_t)
                  ? std::malloc(size ? size : 1)
                  : std::aligned_alloc(align, (size + align - 1) / align * align);
    if (!p) throw std::bad_alloc();
    if (heap.On) {
        ++heap.Allocations;
        heap.LiveBytes += malloc_usable_size(p);
    }
    return p;
}

void Free(void* p) noexcept {
    if (!p) return;
    if (heap.On) heap.LiveBytes -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size, 0); }
void* operator new[](std::size_t size) { return Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t align) {
    return Allocate(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return Allocate(size, static_cast<std::size_t>(align));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size, 0);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size, 0);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
void operator delete(void* p, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }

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
        benchmark::DoNotOptimize(&result->Commands);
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
        benchmark::DoNotOptimize(&result.Commands);
    }
    state.counters["lines_per_second"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ParseAndFreeScript)->Unit(benchmark::kMillisecond);

// The bytes malloc has handed out, its per-block overhead and large mapped blocks included.
std::size_t MallocInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The heap a parsed chapter holds (the script text it was given not included) and the
// allocations its parse makes, temporaries included, per line. Its time is not a speed figure.
// The bytes held are counted twice: the usable size of the blocks still live after the parse,
// and the growth of malloc's own count of bytes in use, which adds its block overhead.
void BM_ParseScriptHeap(benchmark::State& state) {
    int lines = 0;
    const std::string script = MakeScript(2000, lines);
    std::size_t allocations = 0;
    std::size_t held = 0;
    std::size_t inUse = 0;
    for (auto _ : state) {
        const std::size_t before = MallocInUse();
        heap = HeapCount{true, 0, 0};
        const game::ScriptParseResult result = game::ScenarioScriptParserV1::Parse(script);
        const HeapCount after = heap;
        heap.On = false;  // the result is freed uncounted at the end of the loop body
        inUse = MallocInUse() - before;
        benchmark::DoNotOptimize(&result.Commands);
        allocations = after.Allocations;
        held = after.LiveBytes;
    }
    state.counters["bytes_held_per_line"] = static_cast<double>(held) / lines;
    state.counters["malloc_in_use_per_line"] = static_cast<double>(inUse) / lines;
    state.counters["allocations_per_line"] = static_cast<double>(allocations) / lines;
}
BENCHMARK(BM_ParseScriptHeap)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

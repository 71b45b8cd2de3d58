// MessagePack speed on a typical server batch: an array of id-keyed records (six-digit ids,
// names, nested maps, tag arrays, floats, bools), about 2.6 KB packed. Unpacks it through the
// platform layer into a document (bytes -> MsgPackDocument, for readers that only look) and
// into a Value tree (bytes -> Value), packs it (Value -> bytes), and does the same through plain
// msgpack-cxx (bytes <-> object_handle) in the same run. The platform benchmarks report
// "vs_msgpack_cxx": the speed of the platform path as a share of msgpack-cxx's, measured side
// by side (1.0 = as fast).
#include <benchmark/benchmark.h>

#include <msgpack.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/formats/MsgPack.h"
#include "platform/formats/MsgPackDocument.h"

namespace {

using platform::Value;
using platform::ValueArray;
using platform::ValueMap;
using platform::formats::MsgPack;
using platform::formats::MsgPackDocument;
using Bytes = std::vector<std::uint8_t>;

Value Record(int i) {
    const std::int32_t id = 100000 + i * 7919;
    ValueMap stats{{"hp", Value(std::int32_t{120 + i})},
                   {"atk", Value(std::int32_t{35 + i % 9})},
                   {"def", Value(std::int32_t{28})}};
    ValueMap reward{{"id", Value(std::int32_t{400000 + i})},
                    {"kind", Value("item")},
                    {"count", Value(std::int32_t{1 + i % 3})}};
    ValueMap r;
    r.Set("id", Value(id));
    r.Set("name", Value("Aoi Mizuki " + std::to_string(i)));
    r.Set("title", Value(i % 2 ? "Rain at the old station" : "The last train home"));
    r.Set("level", Value(std::int32_t{1 + i % 50}));
    r.Set("rate", Value(0.25f * static_cast<float>(i % 4)));
    r.Set("score", Value(1234.5 + i));
    r.Set("active", Value(i % 3 != 0));
    r.Set("tags", Value(ValueArray{Value("drama"), Value("rain"), Value(std::int32_t{200000 + i})}));
    r.Set("stats", Value(std::move(stats)));
    r.Set("reward", Value(std::move(reward)));
    return Value(std::move(r));
}

Value Batch() {
    ValueArray records;
    for (int i = 0; i < 14; ++i) records.push_back(Record(i));
    ValueMap batch{{"id", Value(std::int32_t{910001})}, {"results", Value(std::move(records))}};
    return Value(std::move(batch));
}

const Value& BatchValue() {
    static const Value v = Batch();
    return v;
}

const Bytes& BatchBytes() {
    static const Bytes b = MsgPack::Pack(BatchValue());
    return b;
}

// msgpack-cxx's own tree of the same batch, for its pack side.
const msgpack::object_handle& BatchObject() {
    static const msgpack::object_handle oh =
        msgpack::unpack(reinterpret_cast<const char*>(BatchBytes().data()), BatchBytes().size());
    return oh;
}

void PlatformUnpack() {
    auto doc = MsgPackDocument::Read(BatchBytes());
    benchmark::DoNotOptimize(doc);
}

void PlatformUnpackValue() {
    auto v = MsgPack::Unpack(BatchBytes());
    benchmark::DoNotOptimize(v);
}

void CxxUnpack() {
    msgpack::object_handle oh =
        msgpack::unpack(reinterpret_cast<const char*>(BatchBytes().data()), BatchBytes().size());
    benchmark::DoNotOptimize(oh.get().type);
}

void PlatformPack() {
    auto b = MsgPack::Pack(BatchValue());
    benchmark::DoNotOptimize(b.data());
}

void CxxPack() {
    msgpack::sbuffer buf;
    msgpack::pack(buf, BatchObject().get());
    benchmark::DoNotOptimize(buf.data());
}

// Nanoseconds per call: the best of several interleaved blocks, so both sides see the same
// machine state.
template <class F>
double BlockNs(F f, int calls) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) f();
    auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    return ns / calls;
}

template <class P, class C>
double SpeedRatio(P platformCall, C cxxCall) {
    double bestPlatform = 1e30, bestCxx = 1e30;
    for (int block = 0; block < 15; ++block) {
        bestPlatform = std::min(bestPlatform, BlockNs(platformCall, 400));
        bestCxx = std::min(bestCxx, BlockNs(cxxCall, 400));
    }
    return bestCxx / bestPlatform;
}

void Report(benchmark::State& state, double ratio) {
    state.counters["bytes"] = static_cast<double>(BatchBytes().size());
    if (ratio > 0) state.counters["vs_msgpack_cxx"] = ratio;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(BatchBytes().size()));
}

void BM_UnpackPlatform(benchmark::State& state) {
    auto doc = MsgPackDocument::Read(BatchBytes());
    if (!doc || !(doc->Root() == BatchValue())) {
        state.SkipWithError("the batch did not read back");
        return;
    }
    for (auto _ : state) PlatformUnpack();
    Report(state, SpeedRatio(PlatformUnpack, CxxUnpack));
}
BENCHMARK(BM_UnpackPlatform);

void BM_UnpackPlatformValue(benchmark::State& state) {
    if (!MsgPack::Unpack(BatchBytes())) {
        state.SkipWithError("the batch did not unpack");
        return;
    }
    for (auto _ : state) PlatformUnpackValue();
    Report(state, SpeedRatio(PlatformUnpackValue, CxxUnpack));
}
BENCHMARK(BM_UnpackPlatformValue);

void BM_UnpackMsgpackCxx(benchmark::State& state) {
    for (auto _ : state) CxxUnpack();
    Report(state, 0);
}
BENCHMARK(BM_UnpackMsgpackCxx);

void BM_PackPlatform(benchmark::State& state) {
    for (auto _ : state) PlatformPack();
    Report(state, SpeedRatio(PlatformPack, CxxPack));
}
BENCHMARK(BM_PackPlatform);

void BM_PackMsgpackCxx(benchmark::State& state) {
    for (auto _ : state) CxxPack();
    Report(state, 0);
}
BENCHMARK(BM_PackMsgpackCxx);

}  // namespace

BENCHMARK_MAIN();

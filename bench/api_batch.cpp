// The API layer's batch speed: a typical batch (a dozen calls of integers, texts and arrays,
// about 2.7 KB) written and taken as the body the way a request is posted (BM_ApiPackBatch), the
// same calls built as Value maps and packed by MsgPack::Pack (BM_ApiPackBuiltMaps), and an
// answer of the same size decoded the way a status-1 answer is read (BM_ApiUnpackAnswer); beside
// them, in the same run, plain msgpack-cxx packing the same fields straight from the inputs and
// unpacking the same bytes. The whole answer road, decoded and read into records the way the
// answer handlers read theirs (each entry found by its id, then its record table), is timed for
// the document (BM_ApiDecodeAndReadAnswer), for the Value tree the answer was read as before
// (BM_ValueDecodeAndReadAnswer) and for msgpack-cxx reading the same fields by hand
// (BM_PlainDecodeAndReadAnswer).
#include <benchmark/benchmark.h>

#include <msgpack.hpp>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/ApiBatch.h"
#include "api/NetworkManager.h"
#include "platform/formats/MsgPack.h"
#include "platform/formats/MsgPackDocument.h"
#include "platform/formats/RecordTable.h"

namespace {

using platform::Value;
using platform::ValueArray;
using Bytes = std::vector<std::uint8_t>;

constexpr int kCalls = 12;

std::string ApiId(int i) { return std::to_string(50001 + i * 3).insert(0, "0"); }

const std::vector<std::string> kPartners = {"m-0a1b2c3d4e", "m-5f6a7b8c9d"};

// One call, as a request record writes it: the id, a few integers, texts and arrays.
void WriteCall(game::ApiBatch& batch, int i) {
    game::ApiCall call = batch.Call(ApiId(i));
    call.Int32("drama_id", 1000 + i).Int32("episode_id", i % 7).Int32("chapter_id", i * 11);
    call.Key("player_id").Int64(9000000000LL + i);
    call.Text("nickname", "Aoi Mizuki the " + std::to_string(i) + "th")
        .Text("choice", "rain at the old station, platform " + std::to_string(i))
        .Texts("partner_matching_identifiers", kPartners);
    auto& flags = call.Key("flags");
    flags.ArrayHeader(3);
    flags.Int32(1);
    flags.Int32(0);
    flags.Int32(i);
}

// The batch's body as NetworkManager posts it.
Bytes PostedBody() {
    game::ApiBatch batch;
    for (int i = 0; i < kCalls; ++i) WriteCall(batch, i);
    return batch.Body();
}

// The same call as a Value map (the answer's entries, and the maps packed by MsgPack::Pack).
Value Call(int i) {
    platform::ValueMap fields;
    fields.Reserve(9);
    fields.Set("id", Value(ApiId(i)));
    Value map(std::move(fields));
    map.Set("drama_id", Value(std::int32_t{1000 + i}));
    map.Set("episode_id", Value(std::int32_t{i % 7}));
    map.Set("chapter_id", Value(std::int32_t{i * 11}));
    map.Set("player_id", Value(std::int64_t{9000000000LL + i}));
    map.Set("nickname", Value("Aoi Mizuki the " + std::to_string(i) + "th"));
    map.Set("choice", Value("rain at the old station, platform " + std::to_string(i)));
    map.Set("partner_matching_identifiers", Value(ValueArray{Value("m-0a1b2c3d4e"), Value("m-5f6a7b8c9d")}));
    map.Set("flags",
            Value(ValueArray{Value(std::int32_t{1}), Value(std::int32_t{0}), Value(std::int32_t{i})}));
    return map;
}

ValueArray CallMaps() {
    ValueArray list;
    for (int i = 0; i < kCalls; ++i) list.push_back(Call(i));
    return list;
}

Value Answer() {
    platform::ValueMap answer;
    for (int i = 0; i < kCalls; ++i) {
        Value entry = Call(i);
        answer.Set(ApiId(i), std::move(entry));
    }
    return Value(std::move(answer));
}

const Bytes& AnswerBytes() {
    static const Bytes bytes = platform::formats::MsgPack::Pack(Answer());
    return bytes;
}

// One answer entry as a handler reads it, through its record table.
struct CallRecord {
    std::string Id;
    std::int32_t DramaId = 0;
    std::int32_t EpisodeId = 0;
    std::int32_t ChapterId = 0;
    std::int64_t PlayerId = 0;
    std::string Nickname;
    std::string Choice;
    std::vector<std::string> Partners;
    std::vector<std::int32_t> Flags;
    static void Describe(platform::formats::RecordTable<CallRecord>& t) {
        t.Name("CallRecord")
            .Key("id", &CallRecord::Id)
            .Key("drama_id", &CallRecord::DramaId)
            .Key("episode_id", &CallRecord::EpisodeId)
            .Key("chapter_id", &CallRecord::ChapterId)
            .Key("player_id", &CallRecord::PlayerId)
            .Key("nickname", &CallRecord::Nickname)
            .Key("choice", &CallRecord::Choice)
            .Key("partner_matching_identifiers", &CallRecord::Partners)
            .Key("flags", &CallRecord::Flags);
    }
};

const std::vector<std::string>& AnswerIds() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> out;
        for (int i = 0; i < kCalls; ++i) out.push_back(ApiId(i));
        return out;
    }();
    return ids;
}

// Every entry found by its id and read into its record, as the handlers do; false when one is
// missing or does not read.
template <class Node>
bool ReadRecords(const Node& answer, std::vector<CallRecord>& out) {
    out.clear();
    for (const std::string& id : AnswerIds()) {
        const auto entry = answer.Find(id);
        if (!entry) return false;
        auto record = platform::formats::UnpackRecord<CallRecord>(*entry);
        if (!record) return false;
        out.push_back(std::move(*record));
    }
    return true;
}

// The same fields read by hand from msgpack-cxx's objects, in wire order.
bool ReadPlainRecords(const msgpack::object& answer, std::vector<CallRecord>& out) {
    out.clear();
    if (answer.type != msgpack::type::MAP) return false;
    for (std::uint32_t i = 0; i < answer.via.map.size; ++i) {
        const msgpack::object& map = answer.via.map.ptr[i].val;
        if (map.type != msgpack::type::MAP) return false;
        CallRecord r;
        for (std::uint32_t j = 0; j < map.via.map.size; ++j) {
            const msgpack::object& k = map.via.map.ptr[j].key;
            const msgpack::object& v = map.via.map.ptr[j].val;
            if (k.type != msgpack::type::STR) continue;
            const std::string_view key(k.via.str.ptr, k.via.str.size);
            if (key == "id") v.convert(r.Id);
            else if (key == "drama_id") v.convert(r.DramaId);
            else if (key == "episode_id") v.convert(r.EpisodeId);
            else if (key == "chapter_id") v.convert(r.ChapterId);
            else if (key == "player_id") v.convert(r.PlayerId);
            else if (key == "nickname") v.convert(r.Nickname);
            else if (key == "choice") v.convert(r.Choice);
            else if (key == "partner_matching_identifiers") v.convert(r.Partners);
            else if (key == "flags") v.convert(r.Flags);
        }
        out.push_back(std::move(r));
    }
    return true;
}

// The same batch through msgpack-cxx's packer.
void PackPlain(msgpack::sbuffer& buffer) {
    msgpack::packer<msgpack::sbuffer> pk(buffer);
    pk.pack_array(kCalls);
    for (int i = 0; i < kCalls; ++i) {
        pk.pack_map(9);
        pk.pack(std::string("id"));
        pk.pack(ApiId(i));
        pk.pack(std::string("drama_id"));
        pk.pack_int32(1000 + i);
        pk.pack(std::string("episode_id"));
        pk.pack_int32(i % 7);
        pk.pack(std::string("chapter_id"));
        pk.pack_int32(i * 11);
        pk.pack(std::string("player_id"));
        pk.pack_int64(9000000000LL + i);
        pk.pack(std::string("nickname"));
        pk.pack("Aoi Mizuki the " + std::to_string(i) + "th");
        pk.pack(std::string("choice"));
        pk.pack("rain at the old station, platform " + std::to_string(i));
        pk.pack(std::string("partner_matching_identifiers"));
        pk.pack_array(2);
        pk.pack(std::string("m-0a1b2c3d4e"));
        pk.pack(std::string("m-5f6a7b8c9d"));
        pk.pack(std::string("flags"));
        pk.pack_array(3);
        pk.pack_int32(1);
        pk.pack_int32(0);
        pk.pack_int32(i);
    }
}

double PlainPackSeconds() {
    const auto start = std::chrono::steady_clock::now();
    constexpr int n = 2000;
    for (int i = 0; i < n; ++i) {
        msgpack::sbuffer buffer(4096);
        PackPlain(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / n;
}

double PlainUnpackSeconds() {
    const auto& bytes = AnswerBytes();
    const auto start = std::chrono::steady_clock::now();
    constexpr int n = 2000;
    for (int i = 0; i < n; ++i) {
        auto handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        benchmark::DoNotOptimize(handle.get().type);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / n;
}

void BM_ApiPackBatch(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state) {
        // As a request is posted: the record writes its calls, the transport takes the body.
        const Bytes body = PostedBody();
        size = body.size();
        benchmark::DoNotOptimize(body.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
    state.counters["ops_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    const double plain = PlainPackSeconds();
    state.counters["plain_ops_per_s"] = 1.0 / plain;
}

// The calls' maps already built, packed by MsgPack::Pack (the same bytes as the posted body).
void BM_ApiPackBuiltMaps(benchmark::State& state) {
    const Value batch(CallMaps());
    if (platform::formats::MsgPack::Pack(batch) != PostedBody()) {
        state.SkipWithError("the posted body differs from the packed maps");
        return;
    }
    for (auto _ : state) {
        const Bytes body = platform::formats::MsgPack::Pack(batch);
        benchmark::DoNotOptimize(body.data());
    }
    state.counters["ops_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ApiUnpackAnswer(benchmark::State& state) {
    const auto& bytes = AnswerBytes();
    const std::optional<std::string> status("1");
    for (auto _ : state) {
        auto decoded = game::NetworkManager::DecodeBatchAnswer(status, bytes);
        benchmark::DoNotOptimize(decoded.Answer.Root().Size());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["ops_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    const double plain = PlainUnpackSeconds();
    state.counters["plain_ops_per_s"] = 1.0 / plain;
}

void BM_PlainPackBatch(benchmark::State& state) {
    for (auto _ : state) {
        msgpack::sbuffer buffer(4096);
        PackPlain(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["ops_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PlainUnpackAnswer(benchmark::State& state) {
    const auto& bytes = AnswerBytes();
    for (auto _ : state) {
        auto handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        benchmark::DoNotOptimize(handle.get().type);
    }
    state.counters["ops_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ApiDecodeAndReadAnswer(benchmark::State& state) {
    const auto& bytes = AnswerBytes();
    const std::optional<std::string> status("1");
    std::vector<CallRecord> records;
    for (auto _ : state) {
        auto decoded = game::NetworkManager::DecodeBatchAnswer(status, bytes);
        if (!ReadRecords(decoded.Answer.Root(), records)) {
            state.SkipWithError("the answer's records do not read");
            return;
        }
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["ops_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ValueDecodeAndReadAnswer(benchmark::State& state) {
    const auto& bytes = AnswerBytes();
    std::vector<CallRecord> records;
    for (auto _ : state) {
        auto answer = platform::formats::MsgPack::Unpack(bytes);
        if (!answer || !ReadRecords(*answer, records)) {
            state.SkipWithError("the answer's records do not read");
            return;
        }
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["ops_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PlainDecodeAndReadAnswer(benchmark::State& state) {
    const auto& bytes = AnswerBytes();
    std::vector<CallRecord> records;
    for (auto _ : state) {
        auto handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (!ReadPlainRecords(handle.get(), records) || records.size() != kCalls) {
            state.SkipWithError("the answer's records do not read");
            return;
        }
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["ops_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ApiPackBatch);
BENCHMARK(BM_PlainPackBatch);
BENCHMARK(BM_ApiPackBuiltMaps);
BENCHMARK(BM_ApiUnpackAnswer);
BENCHMARK(BM_PlainUnpackAnswer);
BENCHMARK(BM_ApiDecodeAndReadAnswer);
BENCHMARK(BM_ValueDecodeAndReadAnswer);
BENCHMARK(BM_PlainDecodeAndReadAnswer);

}  // namespace

BENCHMARK_MAIN();

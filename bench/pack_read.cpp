// Read speed of resource packs: 64 MB of resources in 1 MB packs of 64 KiB chunks, written at
// start into a temporary folder, once with RAW chunks and once with DEFLATE chunks, read back
// pack by pack (every entry) through PackReader over the file and through the provider path
// (whole file read, then unpacked); and the same 64 MB as one pack of 1,024 chunks. The
// yardstick is one plain fread per file of the same bytes as ordinary files: raw entries should
// stay within 2x of it, and FileIOManager's whole-file read should be on par with it. Reports
// bytes per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/FileIOManager.h"
#include "data/PackReader.h"
#include "data/ResourceProvider.h"
#include "tools/packer/PackWriter.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kEntrySize = 1024 * 1024;
constexpr int kEntries = 64;

// Half text-like runs, half noise: deflate gets a realistic ratio, not a trivial one.
std::vector<std::uint8_t> Resource(int index) {
    std::vector<std::uint8_t> bytes(kEntrySize);
    std::uint32_t s = 0x9E3779B9u * static_cast<std::uint32_t>(index + 1);
    const char* words = "the old station under rain, a light in the window; ";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        s = s * 1664525u + 1013904223u;
        bytes[i] =
            (i / 4096) % 2 ? static_cast<std::uint8_t>(s >> 24) : static_cast<std::uint8_t>(words[i % 51]);
    }
    return bytes;
}

void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Fixture {
    fs::path root;
    std::vector<fs::path> plain, raw, deflated;
    fs::path plainWhole, rawWhole, deflatedWhole;  // all entries in one file or one pack

    Fixture() {
        root = fs::temp_directory_path() / ("sorvane-bench-pack-" + std::to_string(::getpid()));
        fs::create_directories(root);
        game::tools::PackOptions rawOptions;
        rawOptions.Compression = game::PackCompression::RAW;
        game::tools::PackOptions deflateOptions;
        deflateOptions.ScrambleSeed = 17;
        std::vector<std::uint8_t> whole;
        whole.reserve(kEntries * kEntrySize);
        for (int i = 0; i < kEntries; ++i) {
            const auto bytes = Resource(i);
            whole.insert(whole.end(), bytes.begin(), bytes.end());
            const std::string name = "entry" + std::to_string(i);
            plain.push_back(root / (name + ".bin"));
            Write(plain.back(), bytes);
            raw.push_back(root / (name + ".raw.qova"));
            Write(raw.back(), *game::tools::WritePack(name, bytes, rawOptions));
            deflated.push_back(root / (name + ".deflate.qova"));
            Write(deflated.back(), *game::tools::WritePack(name, bytes, deflateOptions));
        }
        plainWhole = root / "whole.bin";
        Write(plainWhole, whole);
        rawWhole = root / "whole.raw.qova";
        Write(rawWhole, *game::tools::WritePack("whole", whole, rawOptions));
        deflatedWhole = root / "whole.deflate.qova";
        Write(deflatedWhole, *game::tools::WritePack("whole", whole, deflateOptions));
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Fixture& Packs() {
    static Fixture fixture;
    return fixture;
}

void BM_PlainFileRead(benchmark::State& state) {
    game::FileIOManagerBase io;
    for (auto _ : state) {
        for (const fs::path& p : Packs().plain) {
            auto bytes = io.FileReadAllBytes(p.string());
            if (!bytes) {
                state.SkipWithError("read failed");
                break;
            }
            benchmark::DoNotOptimize(bytes->data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kEntries * kEntrySize);
}

// The same bytes with one fread per file into a buffer of the file's size.
void BM_PlainFread(benchmark::State& state) {
    for (auto _ : state) {
        for (const fs::path& p : Packs().plain) {
            std::FILE* f = std::fopen(p.c_str(), "rb");
            std::vector<std::uint8_t> bytes(kEntrySize);
            if (!f || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
                state.SkipWithError("read failed");
            if (f) std::fclose(f);
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kEntries * kEntrySize);
}

// PackReader over the file: chunks are read straight into the resource.
void ReadThroughReader(benchmark::State& state, const std::vector<fs::path>& files) {
    const std::size_t entrySize = kEntries * kEntrySize / files.size();
    for (auto _ : state) {
        for (const fs::path& p : files) {
            game::PackReader reader;
            if (!reader.Open(game::PackStream::FromFile(p).Value())) state.SkipWithError("not a pack");
            auto data = reader.ReadData();
            if (!data || data->size() != entrySize) {
                state.SkipWithError(reader.Error().c_str());
                break;
            }
            benchmark::DoNotOptimize(data->data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kEntries * kEntrySize);
}

// The 64 MB file read into one buffer kept across iterations, so that the yardstick measures
// the read and not the page faults of a fresh 64 MB allocation.
void BM_PlainFreadOneFile(benchmark::State& state) {
    std::vector<std::uint8_t> bytes(kEntries * kEntrySize);
    for (auto _ : state) {
        std::FILE* f = std::fopen(Packs().plainWhole.c_str(), "rb");
        if (!f || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
            state.SkipWithError("read failed");
        if (f) std::fclose(f);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kEntries * kEntrySize);
}

// What the providers do with a file (ResourceProvider::LoadFile), and, for comparison, the
// whole file read by FileIOManager and then unpacked.
void ReadThroughProvider(benchmark::State& state, const std::vector<fs::path>& files) {
    for (auto _ : state) {
        for (const fs::path& p : files) {
            auto data = game::ResourceProvider::LoadFile(p, "bench");
            if (!data || data->size() != kEntrySize) {
                state.SkipWithError("unpack failed");
                break;
            }
            benchmark::DoNotOptimize(data->data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kEntries * kEntrySize);
}

void ReadWholeThenUnpack(benchmark::State& state, const std::vector<fs::path>& files) {
    game::FileIOManagerBase io;
    for (auto _ : state) {
        for (const fs::path& p : files) {
            auto bytes = io.FileReadAllBytes(p.string());
            if (!bytes) {
                state.SkipWithError("read failed");
                break;
            }
            auto data = game::ResourceProvider::Unpack(std::move(*bytes), "bench");
            if (!data || data->size() != kEntrySize) {
                state.SkipWithError("unpack failed");
                break;
            }
            benchmark::DoNotOptimize(data->data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kEntries * kEntrySize);
}

void BM_RawEntries(benchmark::State& state) { ReadThroughReader(state, Packs().raw); }
void BM_RawEntriesViaProvider(benchmark::State& state) { ReadThroughProvider(state, Packs().raw); }
void BM_RawEntriesReadWholeThenUnpacked(benchmark::State& state) { ReadWholeThenUnpack(state, Packs().raw); }
void BM_DeflatedEntries(benchmark::State& state) { ReadThroughReader(state, Packs().deflated); }
void BM_DeflatedEntriesViaProvider(benchmark::State& state) { ReadThroughProvider(state, Packs().deflated); }
void BM_RawOnePack(benchmark::State& state) { ReadThroughReader(state, {Packs().rawWhole}); }
void BM_DeflatedOnePack(benchmark::State& state) { ReadThroughReader(state, {Packs().deflatedWhole}); }

}  // namespace

BENCHMARK(BM_PlainFileRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawEntriesViaProvider)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawEntriesReadWholeThenUnpacked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeflatedEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeflatedEntriesViaProvider)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFreadOneFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawOnePack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeflatedOnePack)->Unit(benchmark::kMillisecond);

// The packs are written before any timing starts.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Packs();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

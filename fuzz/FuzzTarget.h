// SORVANE_FUZZ_TARGET(name) { ... }: one fuzz target over outside bytes (data, size). In the
// clang fuzz build (SORVANE_FUZZ) it is the program's LLVMFuzzerTestOneInput; in the test build
// it registers with test_fuzz, which replays every file of fuzz/corpus/<name>/ through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace game::fuzz {

using FuzzFunction = void (*)(const std::uint8_t* data, std::size_t size);

struct FuzzTargetInfo {
    const char* Name;
    FuzzFunction Function;
};

inline std::vector<FuzzTargetInfo>& Targets() {
    static std::vector<FuzzTargetInfo> targets;
    return targets;
}

inline bool Register(const char* name, FuzzFunction function) {
    Targets().push_back({name, function});
    return true;
}

// A broken invariant is a crash in both builds, so the fuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what);
    std::abort();
}

}  // namespace game::fuzz

#define SORVANE_FUZZ_CHECK(cond) \
    ((cond) ? static_cast<void>(0) : ::game::fuzz::Fail(#cond, __FILE__, __LINE__))

#if defined(SORVANE_FUZZ_BUILD)
#define SORVANE_FUZZ_TARGET(name)                                                       \
    static void SorvaneFuzzBody_##name(const std::uint8_t* data, std::size_t size);     \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
        SorvaneFuzzBody_##name(data, size);                                             \
        return 0;                                                                       \
    }                                                                                   \
    static void SorvaneFuzzBody_##name(const std::uint8_t* data, std::size_t size)
#else
#define SORVANE_FUZZ_TARGET(name)                                                   \
    static void SorvaneFuzzBody_##name(const std::uint8_t* data, std::size_t size); \
    [[maybe_unused]] static const bool SorvaneFuzzRegistered_##name =               \
        ::game::fuzz::Register(#name, &SorvaneFuzzBody_##name);                     \
    static void SorvaneFuzzBody_##name(const std::uint8_t* data, std::size_t size)
#endif

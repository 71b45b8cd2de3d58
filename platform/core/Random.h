// Random: the engine's seedable pseudo-random generator. Shared() is the engine's generator
// (position shakes draw from it; game code may too); TestEngine seeds it with 1.
#pragma once

#include <cstdint>
#include <random>

namespace platform {

class Random {
public:
    // Seeded from the system's entropy source (a fixed seed where none is available).
    Random();
    explicit Random(std::uint32_t seed) { Seed(seed); }

    // The process-wide generator; main thread only.
    static Random& Shared();

    void Seed(std::uint32_t seed) { m_engine.seed(seed); }
    // Uniform in [0, 1). The mapping is our own, so a seed gives the same numbers on every
    // standard library.
    float Value();
    // Uniform in [min, max); min when the range is empty.
    float Range(float min, float max);
    // Uniform integer in [min, maxExclusive), without modulo bias; min when the range is empty.
    int Range(int min, int maxExclusive);

private:
    std::mt19937 m_engine;
};

}  // namespace platform

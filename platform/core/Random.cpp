#include "platform/core/Random.h"

namespace platform {

namespace {

std::uint32_t EntropySeed() {
    try {
        std::random_device device;
        return device();
    } catch (...) {
        // No entropy source: still a working generator, only a predictable one.
        return 5489u;
    }
}

}  // namespace

Random::Random() { Seed(EntropySeed()); }

Random& Random::Shared() {
    static Random shared;
    return shared;
}

float Random::Value() {
    // The top 24 bits fill a float's mantissa exactly, so the result never rounds up to 1.
    return static_cast<float>(m_engine() >> 8) * (1.0f / 16777216.0f);
}

float Random::Range(float min, float max) {
    if (!(max > min)) return min;
    float v = min + (max - min) * Value();
    return v < max ? v : min;
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Draws past the largest whole multiple of span are thrown back, so every value is as likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) / span * span;
    std::uint64_t r;
    do r = m_engine();
    while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

}  // namespace platform

// Wav(): a 16-bit PCM WAV file made in memory (a square wave), for the audio tests.
#pragma once

#include <cstdint>
#include <vector>

namespace audio_test {

// Builds the whole file in memory, low byte first: a 44-byte header, then interleaved 16-bit
// samples. For 100 frames of 2 channels the data is 400 bytes and the RIFF size field 436.
inline std::vector<std::uint8_t> Wav(std::uint32_t frames, std::uint32_t rate, std::uint16_t channels) {
    const std::uint32_t data = frames * channels * 2;
    std::vector<std::uint8_t> b;
    auto text = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
    };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint32_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    text("RIFF"), u32(36 + data), text("WAVE"), text("fmt "), u32(16), u16(1), u16(channels), u32(rate);
    u32(rate * channels * 2), u16(channels * 2u), u16(16), text("data"), u32(data);
    // Counts samples, not frames: the level flips between -8192 and 8192 every 20 samples, which
    // is 10 frames in stereo.
    for (std::uint32_t i = 0; i < frames * channels; ++i) u16((i / 20) % 2 ? 0x2000 : 0xe000);
    return b;
}

}  // namespace audio_test

// MixerDevice: the one SDL mixer device of the process, shared by the decoder and the SDL
// playback backend. Decoding needs an open device, so the decoder opens one on SDL's dummy
// driver when nothing else did; playback reopens it on the system's driver. The output
// format is fixed, so decoded samples stay valid across a reopen. Internal to audio/.
#pragma once

#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/audio/AudioClip.h"
#include "platform/core/Result.h"

namespace platform::audio {

struct PcmData {
    explicit PcmData(Mix_Chunk* c) : chunk(c) {}
    ~PcmData();
    PcmData(const PcmData&) = delete;
    PcmData& operator=(const PcmData&) = delete;
    Mix_Chunk* chunk;
};

// SDL_mixer's music decoder over a streamed clip's encoded bytes, which the owner keeps alive
// for as long as this lives: it reads them as it plays. SDL_mixer plays one at a time.
class MusicStream {
public:
    // Needs the open device (MixerDevice::EnsureOpen). The error says why the bytes do not open.
    static Result<std::unique_ptr<MusicStream>> Open(std::span<const std::uint8_t> bytes,
                                                     AudioContainer container);
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    Mix_Music* Music() const { return m_music; }
    // Seconds; 0 when the decoder cannot tell.
    double Length() const;

private:
    MusicStream(Mix_Music* music, SDL_RWops* stream) : m_music(music), m_stream(stream) {}
    Mix_Music* m_music;
    SDL_RWops* m_stream;
};

class MixerDevice {
public:
    static constexpr int Frequency = 48000;
    static constexpr int Channels = 2;
    static constexpr std::size_t BytesPerFrame = 2 * Channels;  // signed 16-bit samples

    // Opens the device for decoding if none is open (dummy driver).
    static Status EnsureOpen();
    // Opens the device on the system's driver for playback (falling back to the dummy
    // driver, with a warning, when none works). Refcounted with ClosePlayback.
    static Status OpenPlayback();
    static void ClosePlayback();
    static bool IsOpen();
    // True while the device plays on a real driver.
    static bool IsAudible();
};

}  // namespace platform::audio

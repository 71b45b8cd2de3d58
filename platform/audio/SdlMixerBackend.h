// SdlMixerBackend: the desktop's sound. Each voice with samples plays on an SDL_mixer
// channel of its own (more are allocated as needed); gains, pauses and stops follow the
// voice. Timing is the shared frame-by-frame timeline, so a game runs the same with sound
// and without.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/TimedAudioBackend.h"
#include "platform/core/Result.h"

namespace platform::loop {
class FrameHost;
}

namespace platform::audio {

class AudioSystem;

class SdlMixerBackend final : public TimedAudioBackend {
public:
    // Opens the sound output (SDL's dummy driver, with a warning, when the system has none).
    static Result<std::unique_ptr<SdlMixerBackend>> Create();
    // Installs the engine's audio system with this backend, or with a SilentAudioBackend
    // when `mute` is set or the output cannot be opened. The desktop app's main calls it.
    static AudioSystem& Install(loop::FrameHost& engine, bool mute = false);

    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    // Mixer channels allocated so far.
    int ChannelCount() const { return static_cast<int>(m_channelUsed.size()); }
    // Mixer channels sounding now (paused ones included).
    int SoundingChannels() const;

protected:
    void OnStarted(Voice& voice) override;
    void OnEnded(Voice& voice) override;
    void OnPaused(Voice& voice) override;
    void OnGain(Voice& voice) override;
    void OnWrapped(Voice& voice) override;

private:
    SdlMixerBackend() = default;
    int TakeChannel();
    std::vector<bool> m_channelUsed;
};

}  // namespace platform::audio

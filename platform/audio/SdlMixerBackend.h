// SdlMixerBackend: the desktop's sound. Each voice with samples plays on an SDL_mixer
// channel of its own (more are allocated as needed); a streamed clip's voice plays on
// SDL_mixer's one music stream, decoded as it plays. SDL_mixer streams one clip at a time: a
// streamed voice that starts while another holds the stream is decoded whole for as long as
// it plays. Gains, pauses and stops follow the voice. Timing is the shared frame-by-frame
// timeline, so a game runs the same with sound and without.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/audio/TimedAudioBackend.h"
#include "platform/core/Result.h"

struct Mix_Chunk;

namespace platform::loop {
class FrameHost;
}

namespace platform::audio {

class AudioSystem;
class MusicStream;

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
    // The voice on the music stream; 0 when none holds it.
    VoiceId StreamedVoice() const { return m_streamVoice; }
    // The music stream sounds (paused or not).
    bool StreamSounding() const;

protected:
    void OnStarted(Voice& voice) override;
    void OnEnded(Voice& voice) override;
    void OnPaused(Voice& voice) override;
    void OnGain(Voice& voice) override;
    void OnWrapped(Voice& voice) override;

private:
    SdlMixerBackend() = default;
    int TakeChannel();
    bool StartStream(Voice& voice);
    Mix_Chunk* ChunkOf(const Voice& voice) const;
    std::vector<bool> m_channelUsed;
    VoiceId m_streamVoice = 0;
    std::unique_ptr<MusicStream> m_stream;
    // Streamed clips decoded whole while their voice plays, the stream being taken.
    std::map<VoiceId, std::shared_ptr<const AudioClip>> m_decodedWhole;
};

}  // namespace platform::audio

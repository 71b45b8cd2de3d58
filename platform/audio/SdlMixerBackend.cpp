/*
 * Mirrors the voices timed by the base class on SDL_mixer. A starting voice takes either the music
 * stream, held by m_stream and m_streamVoice together, or a channel reserved in m_channelUsed,
 * whose index is kept in voice.Channel. The later hooks read those marks to find what to halt,
 * pause or change, and a voice with neither is timed but makes no sound. Create opens the output
 * and the destructor closes it, so the hooks run between the two.
 */
#include "platform/audio/SdlMixerBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixerDevice.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/log/Log.h"

namespace platform::audio {

namespace {

// Rounds a gain to SDL_mixer's 0 to 128 scale: 0.5 gives 64, and 1.5 is capped to 128. The negated
// test also sends NaN to 0.
int MixVolume(float gain) {
    if (!(gain > 0)) return 0;
    return static_cast<int>(std::lround(std::min(gain, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

// The voice's own whole decode wins over its clip, since that is where OnStarted puts the samples
// of a streamed clip that goes to a channel.
Mix_Chunk* SdlMixerBackend::ChunkOf(const Voice& voice) const {
    const AudioClip* clip = voice.Clip.get();
    if (auto it = m_decodedWhole.find(voice.Id); it != m_decodedWhole.end()) clip = it->second.get();
    const auto& data = clip->Data();
    return data ? data->chunk : nullptr;
}

bool SdlMixerBackend::StartStream(Voice& voice) {
    auto opened = MusicStream::Open(*voice.Clip->Encoded(), voice.Clip->Container());
    if (!opened) {
        log::Log::Warning("Cannot stream '{}': {}", voice.Clip->Name(), opened.Message());
        return false;
    }
    Mix_VolumeMusic(MixVolume(voice.Gain));
    if (Mix_PlayMusic((*opened)->Music(), voice.Loop ? -1 : 0) < 0) {
        log::Log::Warning("Cannot play '{}': {}", voice.Clip->Name(), Mix_GetError());
        return false;
    }
    // Kept only once it plays: on the failed paths above the local frees the music and m_stream
    // stays empty, so a later voice can still take it.
    m_stream = std::move(*opened);
    m_streamVoice = voice.Id;
    return true;
}

bool SdlMixerBackend::StreamSounding() const { return m_stream && Mix_PlayingMusic(); }

Result<std::unique_ptr<SdlMixerBackend>> SdlMixerBackend::Create() {
    if (Status opened = MixerDevice::OpenPlayback(); !opened) {
        MixerDevice::ClosePlayback();
        return opened.Err();
    }
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
    const int channels = Mix_AllocateChannels(16);
    backend->m_channelUsed.assign(static_cast<std::size_t>(std::max(channels, 0)), false);
    return backend;
}

AudioSystem& SdlMixerBackend::Install(loop::FrameHost& engine, bool mute) {
    if (!mute) {
        auto backend = Create();
        if (backend) return AudioSystem::Install(engine, std::move(*backend));
        log::Log::Warning("Sound output unavailable ({}); audio is silent", backend.Message());
    }
    return AudioSystem::Install(engine, std::make_unique<SilentAudioBackend>());
}

SdlMixerBackend::~SdlMixerBackend() {
    // Called here because in the base destructor the virtual OnEnded would no longer reach this
    // class. Channels and music are halted before the device closes.
    StopAll();
    m_stream.reset();
    MixerDevice::ClosePlayback();
}

int SdlMixerBackend::SoundingChannels() const { return Mix_Playing(-1); }

int SdlMixerBackend::TakeChannel() {
    for (std::size_t i = 0; i < m_channelUsed.size(); ++i)
        if (!m_channelUsed[i]) {
            m_channelUsed[i] = true;
            return static_cast<int>(i);
        }
    // Doubles the channels, with 16 as the least: 16 become 32 and the new voice gets index 16. If
    // the mixer grants no more than before, -1 tells the caller to go without.
    const int wanted = std::max<int>(16, static_cast<int>(m_channelUsed.size()) * 2);
    const int got = Mix_AllocateChannels(wanted);
    if (got <= static_cast<int>(m_channelUsed.size())) return -1;
    const std::size_t first = m_channelUsed.size();
    m_channelUsed.resize(static_cast<std::size_t>(got), false);
    m_channelUsed[first] = true;
    return static_cast<int>(first);
}

void SdlMixerBackend::OnStarted(Voice& voice) {
    if (voice.Clip->Streamed() && voice.Clip->Encoded()) {
        // A stream that fails to start falls through to the whole decode, just as when another
        // voice holds it.
        if (!m_stream && StartStream(voice)) return;
        auto whole =
            AudioDecoder::Decode(*voice.Clip->Encoded(), voice.Clip->Container(), voice.Clip->Name(), false);
        if (!whole) return;  // logged by the decoder; the voice is silent
        log::Log::Info("'{}' is decoded whole while it plays: the music stream is taken", voice.Clip->Name());
        m_decodedWhole[voice.Id] = std::make_shared<const AudioClip>(std::move(*whole));
    }
    Mix_Chunk* chunk = ChunkOf(voice);
    if (!chunk) return;  // a clip without samples is silence
    const int channel = TakeChannel();
    if (channel < 0) {
        log::Log::Warning("No mixer channel for '{}'; it plays silently", voice.Clip->Name());
        m_decodedWhole.erase(voice.Id);
        return;
    }
    Mix_Volume(channel, MixVolume(voice.Gain));
    if (Mix_PlayChannel(channel, chunk, voice.Loop ? -1 : 0) < 0) {
        log::Log::Warning("Cannot play '{}': {}", voice.Clip->Name(), Mix_GetError());
        m_channelUsed[static_cast<std::size_t>(channel)] = false;
        m_decodedWhole.erase(voice.Id);
        return;
    }
    // Set only on success, so a voice whose start failed keeps -1 and the other hooks leave the
    // channels alone.
    voice.Channel = channel;
}

void SdlMixerBackend::OnEnded(Voice& voice) {
    // m_streamVoice is 0 while the stream is free and voice ids start at 1, so a channel voice
    // cannot match an idle stream.
    if (voice.Id == m_streamVoice) {
        Mix_HaltMusic();
        m_stream.reset();
        m_streamVoice = 0;
        return;
    }
    if (voice.Channel >= 0) {
        Mix_HaltChannel(voice.Channel);
        m_channelUsed[static_cast<std::size_t>(voice.Channel)] = false;
        voice.Channel = -1;
    }
    m_decodedWhole.erase(voice.Id);  // after the halt: the channel played its samples
}

void SdlMixerBackend::OnPaused(Voice& voice) {
    if (voice.Id == m_streamVoice) {
        if (voice.Paused)
            Mix_PauseMusic();
        else
            Mix_ResumeMusic();
        return;
    }
    if (voice.Channel < 0) return;
    if (voice.Paused)
        Mix_Pause(voice.Channel);
    else
        Mix_Resume(voice.Channel);
}

void SdlMixerBackend::OnGain(Voice& voice) {
    if (voice.Id == m_streamVoice) Mix_VolumeMusic(MixVolume(voice.Gain));
    if (voice.Channel >= 0) Mix_Volume(voice.Channel, MixVolume(voice.Gain));
}

void SdlMixerBackend::OnWrapped(Voice& voice) {
    if (voice.Id == m_streamVoice) {
        // Music started with endless loops is still playing here; only music started to play once
        // can have run out and need a restart.
        if (!Mix_PlayingMusic()) (void)Mix_PlayMusic(m_stream->Music(), -1);
        return;
    }
    // A voice told to loop after it started was playing its samples once; start them again.
    if (voice.Channel >= 0 && !Mix_Playing(voice.Channel))
        (void)Mix_PlayChannel(voice.Channel, ChunkOf(voice), -1);
}

}  // namespace platform::audio

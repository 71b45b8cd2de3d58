/*
 * Starts voices on the audio backend, remembers their ids and keeps their gain, pause and loop
 * state in step with the component's. Play, PlayOneShot and StartTrack go through StartOwnVoice,
 * which also puts the source on the audio system's list; from then on Sync runs in the audio step
 * until it reports that no voice is left. Setters for volume, mute and group only store values,
 * which Sync hands to the backend. An id of 0 means no voice.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace platform::audio {

// The system lists sources by raw pointer, so a source must leave the list before it dies. With no
// system left there is no list, and the system's destructor has already cleared the ids of listed
// sources.
AudioSource::~AudioSource() {
    if (!AudioSystem::HasCurrent()) return;
    Stop();
    AudioSystem::Current().Untrack(*this);
}

void AudioSource::Describe(scene::Schema<AudioSource>& s) {
    s.Asset("Clip", &AudioSource::Clip, &AudioSource::SetClip)
        .Field("Volume", &AudioSource::Volume, &AudioSource::SetVolume)
        .Field("Loop", &AudioSource::Loop, &AudioSource::SetLoop)
        .Field("Mute", &AudioSource::Mute, &AudioSource::SetMute)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
}

void AudioSource::SetVolume(float volume) {
    // std::clamp would let NaN through, since its comparisons with NaN are false.
    if (std::isnan(volume)) return;
    m_volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::SetLoop(bool loop) {
    m_loop = loop;
    if (m_main && AudioSystem::HasCurrent()) AudioSystem::Current().Backend().SetVoiceLoop(m_main, loop);
}

// Volume 0.5 in a group at -20 dB gives 0.5 × 0.1 = 0.05.
float AudioSource::EffectiveGain() const {
    if (m_mute) return 0.0f;
    return m_volume * (m_group ? m_group->PathGain() : 1.0f);
}

bool AudioSource::CanPlay(const char* what, const std::shared_ptr<AudioClip>& clip) const {
    const std::string& owner = m_gameObject ? m_gameObject->Name() : std::string();
    if (!IsActiveAndEnabled()) {
        log::Log::Warning("AudioSource on '{}': cannot {} while disabled or inactive", owner, what);
        return false;
    }
    if (!clip) {
        log::Log::Warning("AudioSource on '{}': nothing to {} (no clip)", owner, what);
        return false;
    }
    if (!AudioSystem::HasCurrent()) {
        log::Log::Error("AudioSource on '{}': no audio system installed", owner);
        return false;
    }
    return true;
}

// Needs an installed system, which the callers check first. Tracking a source that is already
// listed changes nothing.
VoiceId AudioSource::StartOwnVoice(std::shared_ptr<const AudioClip> clip, float gain, bool loop) {
    AudioSystem& system = AudioSystem::Current();
    const VoiceId id = system.Backend().StartVoice(std::move(clip), gain, loop);
    system.Track(*this);
    return id;
}

void AudioSource::Play() {
    if (!CanPlay("play", m_clip)) return;
    // Also clears m_paused, which would otherwise make IsPlaying false for the new voice.
    UnPause();  // paused one-shots go on too
    if (m_main) AudioSystem::Current().Backend().StopVoice(m_main);
    m_main = StartOwnVoice(m_clip, EffectiveGain(), m_loop);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!CanPlay("play a one-shot", clip)) return;
    // NaN counts as 1 and negatives as 0, with no upper limit. The scale is stored because Sync
    // recomputes the gain at every step.
    const float scale = std::isnan(volumeScale) ? 1.0f : std::max(volumeScale, 0.0f);
    m_oneShots.push_back({StartOwnVoice(std::move(clip), EffectiveGain() * scale, false), scale});
}

void AudioSource::Stop() {
    if (AudioSystem::HasCurrent()) {
        IAudioBackend& backend = AudioSystem::Current().Backend();
        if (m_main) backend.StopVoice(m_main);
        for (const OneShot& s : m_oneShots) backend.StopVoice(s.Id);
        if (m_track) backend.StopVoice(m_track);
    }
    // Runs without a system too, so the ids and the paused flag are cleared either way.
    ForgetVoices();
}

void AudioSource::Pause() {
    // A video track alone does not count here: PauseTrack holds it separately.
    if (m_paused || (!m_main && m_oneShots.empty()) || !AudioSystem::HasCurrent()) return;
    m_paused = true;
    IAudioBackend& backend = AudioSystem::Current().Backend();
    if (m_main) backend.SetVoicePaused(m_main, true);
    for (const OneShot& s : m_oneShots) backend.SetVoicePaused(s.Id, true);
}

void AudioSource::UnPause() {
    if (!m_paused || !AudioSystem::HasCurrent()) return;
    m_paused = false;
    IAudioBackend& backend = AudioSystem::Current().Backend();
    if (m_main) backend.SetVoicePaused(m_main, false);
    for (const OneShot& s : m_oneShots) backend.SetVoicePaused(s.Id, false);
}

float AudioSource::Time() const {
    if (!m_main || !AudioSystem::HasCurrent()) return 0.0f;
    return static_cast<float>(AudioSystem::Current().Backend().VoicePosition(m_main));
}

void AudioSource::OnDisable() { Stop(); }

bool AudioSource::Sync(IAudioBackend& backend) {
    if (m_main && !backend.IsVoiceLive(m_main)) m_main = 0;
    if (m_track && !backend.IsVoiceLive(m_track)) m_track = 0;
    std::erase_if(m_oneShots, [&](const OneShot& s) { return !backend.IsVoiceLive(s.Id); });
    // With nothing left to hold, the flag must fall, or the next Pause would return early and
    // leave new voices sounding.
    if (!m_main && m_oneShots.empty()) m_paused = false;

    const float gain = EffectiveGain();
    if (m_main) backend.SetVoiceGain(m_main, gain);
    if (m_track) backend.SetVoiceGain(m_track, gain);
    for (const OneShot& s : m_oneShots) backend.SetVoiceGain(s.Id, gain * s.Scale);
    // False takes the source off the system's list; the next started voice puts it back.
    return m_main || m_track || !m_oneShots.empty();
}

void AudioSource::ForgetVoices() {
    m_main = 0;
    m_track = 0;
    m_paused = false;
    m_oneShots.clear();
}

void AudioSource::StartTrack(std::shared_ptr<const AudioClip> clip) {
    if (!AudioSystem::HasCurrent()) return;
    StopTrack();
    m_track = StartOwnVoice(std::move(clip), EffectiveGain(), false);
}

void AudioSource::StopTrack() {
    if (m_track && AudioSystem::HasCurrent()) AudioSystem::Current().Backend().StopVoice(m_track);
    m_track = 0;
}

void AudioSource::PauseTrack(bool paused) {
    if (m_track && AudioSystem::HasCurrent())
        AudioSystem::Current().Backend().SetVoicePaused(m_track, paused);
}

}  // namespace platform::audio

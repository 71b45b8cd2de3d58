/*
 * Runs one sound through waiting, fade-in, play and fade-out: Update moves the fade value and
 * LateUpdate passes the resulting volume to the source. Setup comes first and starts the sound
 * itself when there is no delay; otherwise Update counts the delay down and calls Begin. The sound
 * ends in Finish, or in OnDestroy when its object is destroyed from outside, and m_finished lets
 * only the first of them act. Both tell the player, which drops its references.
 */
#include "gamescreen/SoundAudio.h"

#include <algorithm>

#include "gamescreen/SoundAudioPlayer.h"
#include "gamescreen/SoundGroup.h"
#include "gamescreen/SoundManager.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace game {

using platform::audio::AudioSource;

void SoundAudio::Setup(SoundAudioPlayer& player, const SoundData& data, float delay, float fade) {
    m_player = platform::Ref<SoundAudioPlayer>(player);
    m_data = data;
    m_delay = std::max(delay, 0.0f);
    m_fadeInSeconds = std::max(fade, 0.0f);
    m_startFrame = platform::loop::Time::FrameCount();
    AudioSource& source = GetGameObject().AddComponent<AudioSource>();
    source.SetClip(m_data.Clip);
    source.SetLoop(m_data.IsLoop);
    m_source = platform::Ref<AudioSource>(source);
    m_loading = true;
    // Begin may finish the sound right here, so the player has to register it before calling
    // Setup.
    if (m_delay <= 0) Begin();
}

void SoundAudio::Begin() {
    m_loading = false;
    const bool fades = m_fadeInSeconds > 0;
    m_fade = fades ? 0.0f : 1.0f;
    m_status = fades ? SoundAudioStatus::FadeIn : SoundAudioStatus::Play;
    if (!m_source) {
        Finish();
        return;
    }
    // The volume is set before Play, so that a sound with a fade-in starts silent.
    m_appliedVolume = Volume();
    m_source->SetVolume(m_appliedVolume);
    m_source->Play();
    // A source that cannot play (it logged why) leaves nothing to wait for.
    if (!m_source->IsPlaying()) Finish();
}

void SoundAudio::FadeOut(float fade) {
    if (m_finished || m_status == SoundAudioStatus::FadeOut) return;
    if (m_status == SoundAudioStatus::None || fade <= 0 || m_fade <= 0) {
        Finish();
        return;
    }
    m_status = SoundAudioStatus::FadeOut;
    // Scaled to the current value, so the fade takes its full time from any level: from 0.5 over 2
    // seconds the rate is 0.25 per second.
    m_fadeOutRate = m_fade / fade;
}

float SoundAudio::Volume() const {
    float volume = m_fade * m_data.PlayVolume * m_data.ResourceVolume;
    const SoundAudioPlayer* player = m_player.Get();
    // Without a group only the sound's own factors count. A fade of 0.5, a PlayVolume of 0.8 and a
    // group level of 0.5, with the rest at 1, give 0.2.
    if (const SoundGroup* group = player ? player->Group() : nullptr) {
        volume *= group->masterVolume * group->DuckVolume();
        if (const SoundManager* manager = group->Manager())
            volume *= manager->MasterVolume() * manager->TaggedVolume(m_data.Tag);
    }
    return volume;
}

void SoundAudio::Update() {
    if (m_finished) return;
    const float dt = platform::loop::Time::DeltaTime();
    switch (m_status) {
        case SoundAudioStatus::None:
            m_delay -= dt;
            if (m_delay <= 0) Begin();
            // Leaves before the playing check below, which would end a sound whose source has not
            // started yet.
            return;
        case SoundAudioStatus::FadeIn:
            // FadeIn is entered only with m_fadeInSeconds above zero, so the division is defined.
            m_fade = std::min(1.0f, m_fade + dt / m_fadeInSeconds);
            if (m_fade >= 1) m_status = SoundAudioStatus::Play;
            break;
        case SoundAudioStatus::Play: break;
        case SoundAudioStatus::FadeOut:
            m_fade = std::max(0.0f, m_fade - m_fadeOutRate * dt);
            if (m_fade <= 0) {
                Finish();
                return;
            }
            break;
    }
    // A clip played once ran to its end (the audio step of the last frame noticed it).
    if (!m_source || !m_source->IsPlaying()) Finish();
}

void SoundAudio::LateUpdate() {
    if (m_finished || !m_source || m_status == SoundAudioStatus::None) return;
    const float volume = Volume();
    // Group, duck and tag levels can change during play, so the volume is computed each frame, but
    // the source is touched only on a real change.
    if (SoundApproximately(volume, m_appliedVolume)) return;
    m_appliedVolume = volume;
    m_source->SetVolume(volume);
}

void SoundAudio::Finish() {
    if (m_finished) return;
    // Set first, so that the OnDestroy that follows from the Destroy below does nothing more.
    m_finished = true;
    m_loading = false;
    m_status = SoundAudioStatus::None;
    if (m_source) m_source->Stop();
    if (SoundAudioPlayer* player = m_player.Get()) player->RemoveAudio(*this);
    platform::scene::Destroy(GetGameObject());
}

void SoundAudio::OnDestroy() {
    if (m_finished) return;
    m_finished = true;
    m_status = SoundAudioStatus::None;
    if (m_source) m_source->Stop();
    if (SoundAudioPlayer* player = m_player.Get()) player->RemoveAudio(*this);
}

}  // namespace game

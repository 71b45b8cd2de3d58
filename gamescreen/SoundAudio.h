// SoundAudio: one sound of a SoundAudioPlayer, on a child object of the player's object with the
// AudioSource it plays on. It waits its delay, fades in, plays and fades out on a linear fade
// value, sets its source's volume after each frame from the sound volume formula, and destroys
// its object once it faded out or its clip ran to its end.
#pragma once

#include "gamescreen/SoundData.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace game {

class SoundAudioPlayer;

class SoundAudio : public platform::scene::Behaviour {
    PF_COMPONENT(SoundAudio, platform::scene::Behaviour)
public:
    // None before the sound starts and once it ended.
    SoundAudioStatus Status() const { return m_status; }
    const SoundData& Data() const { return m_data; }
    SoundAudioPlayer* Player() const { return m_player.Get(); }
    platform::audio::AudioSource* Source() const { return m_source.Get(); }
    // Waits for its delayed start: the source has not begun the clip.
    bool IsLoading() const { return m_loading; }
    // 0 to 1: the fade's share of the volume.
    float FadeValue() const { return m_fade; }
    // Time::FrameCount() of the frame the sound was made in.
    int StartFrame() const { return m_startFrame; }

    // Starts the sound after `delay` seconds (at once for 0), fading in over `fade` seconds.
    void Setup(SoundAudioPlayer& player, const SoundData& data, float delay, float fade);
    // Fades out from the current fade value over `fade` seconds, then stops and destroys the
    // sound; with no fade, or before it started, at once. Once it fades out, a further call
    // changes nothing.
    void FadeOut(float fade);

    // fade × PlayVolume × ResourceVolume × the group's level × the manager's master volume × the
    // tagged volumes of the sound's tag × the group's duck factor.
    float Volume() const;

    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Begin();
    // Stops the source and destroys the sound's object, once.
    void Finish();

    platform::Ref<SoundAudioPlayer> m_player;
    platform::Ref<platform::audio::AudioSource> m_source;
    SoundData m_data;
    SoundAudioStatus m_status = SoundAudioStatus::None;
    bool m_loading = false;
    bool m_finished = false;
    float m_delay = 0;
    float m_fadeInSeconds = 0;
    float m_fadeOutRate = 0;  // fade value per second while fading out
    float m_fade = 0;
    float m_appliedVolume = -1;  // what the source was given last
    int m_startFrame = 0;
};

}  // namespace game

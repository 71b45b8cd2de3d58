// AudioSource: a component that plays clips: its own clip (Play, looping or once), any number
// of overlapping one-shots, and a video's sound track routed to it. Its output goes through
// a mixer group; the gain each voice gets is volume × the group path's level × (mute ? 0 : 1),
// applied in the audio step of each frame. Ended clips are noticed in that step too.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/IAudioBackend.h"
#include "platform/scene/Component.h"

namespace platform::audio {

class AudioSource : public scene::Behaviour {
    PF_COMPONENT(AudioSource, scene::Behaviour)
public:
    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& Clip() const { return m_clip; }
    // Takes effect at the next Play.
    void SetClip(std::shared_ptr<AudioClip> clip) { m_clip = std::move(clip); }
    // 0 to 1; values outside are clamped, NaN is ignored.
    float Volume() const { return m_volume; }
    void SetVolume(float volume);
    bool Loop() const { return m_loop; }
    // On a playing clip: a loop turned off ends at the end of the current pass.
    void SetLoop(bool loop);
    // Muted voices go on playing, unheard.
    bool Mute() const { return m_mute; }
    void SetMute(bool mute) { m_mute = mute; }
    // Null: straight to the output.
    const std::shared_ptr<AudioMixerGroup>& OutputGroup() const { return m_group; }
    void SetOutputGroup(std::shared_ptr<AudioMixerGroup> group) { m_group = std::move(group); }

    // Starts the clip from its beginning, replacing the clip's previous playing; paused
    // one-shots go on. Needs the component enabled on an active object (else a warning and
    // nothing plays).
    void Play();
    // Stops everything the source plays: its clip, one-shots, a routed video track.
    void Stop();
    // Holds every voice where it is; UnPause goes on from there.
    void Pause();
    void UnPause();
    // The clip started by Play sounds: not paused, not stopped, not ended (noticed in the
    // audio step). One-shots do not count.
    bool IsPlaying() const { return m_main != 0 && !m_paused; }
    // Seconds into the clip started by Play; 0 when none plays.
    float Time() const;
    // Plays `clip` once on top of whatever plays, at volume × volumeScale; also on a
    // paused source.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    // The gain a voice of this source gets now (before a one-shot's scale).
    float EffectiveGain() const;

    // Template fields "Clip", "Volume", "Loop", "Mute"; methods "Play", "Stop", "Pause",
    // "UnPause".
    static void Describe(scene::Schema<AudioSource>& s);

protected:
    void OnDisable() override;

private:
    friend class AudioSystem;
    friend class VideoPlayer;
    struct OneShot {
        VoiceId Id;
        float Scale;
    };
    bool CanPlay(const char* what, const std::shared_ptr<AudioClip>& clip) const;
    VoiceId StartOwnVoice(std::shared_ptr<const AudioClip> clip, float gain, bool loop);
    // Audio step: drops ended voices and applies the current gains. False when nothing is
    // left playing.
    bool Sync(IAudioBackend& backend);
    // The backend went away or was replaced: every voice is gone.
    void ForgetVoices();
    // The video player's sound (a silent clip as long as the video).
    void StartTrack(std::shared_ptr<const AudioClip> clip);
    void StopTrack();
    void PauseTrack(bool paused);

    std::shared_ptr<AudioClip> m_clip;
    float m_volume = 1;
    bool m_loop = false;
    bool m_mute = false;
    std::shared_ptr<AudioMixerGroup> m_group;
    VoiceId m_main = 0;
    bool m_paused = false;
    std::vector<OneShot> m_oneShots;
    VoiceId m_track = 0;
};

}  // namespace platform::audio

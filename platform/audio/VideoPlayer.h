// VideoPlayer: plays a video clip's timeline (name and length only; nothing is decoded or
// shown). Its sound is track 0, routed to an AudioSource: while the video plays, that
// source carries a silent voice as long as the video, so its group, volume and mute apply.
// Time follows the unscaled clock, advanced in the audio step.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace platform::audio {

class VideoClip {
public:
    // A negative or non-finite length counts as 0.
    VideoClip(std::string name, double lengthSeconds);
    const std::string& Name() const { return m_name; }
    double Length() const { return m_length; }

private:
    std::string m_name;
    double m_length;
};

class VideoPlayer : public scene::Behaviour {
    PF_COMPONENT(VideoPlayer, scene::Behaviour)
public:
    VideoPlayer() = default;
    ~VideoPlayer() override;

    const std::shared_ptr<VideoClip>& Clip() const { return m_clip; }
    // Stops a video that plays.
    void SetClip(std::shared_ptr<VideoClip> clip);

    // Only track 0 carries sound; other tracks are refused with a warning.
    void SetTargetAudioSource(int track, AudioSource* source);
    AudioSource* GetTargetAudioSource(int track) const;

    // From the start, or on from where Pause held it. Needs a clip and the component enabled
    // on an active object.
    void Play();
    void Pause();
    void Stop();
    // Playing and not paused; false again once the clip's length has passed.
    bool IsPlaying() const { return m_playing && !m_paused; }
    bool IsPaused() const { return m_playing && m_paused; }
    // Seconds into the clip.
    double Time() const { return m_time; }
    double Length() const { return m_clip ? m_clip->Length() : 0.0; }

protected:
    void OnDisable() override;

private:
    friend class AudioSystem;
    // Audio step: false once the video is over (or not playing).
    bool Advance(double unscaledSeconds);
    void ForgetPlayback();
    void EndPlayback();

    std::shared_ptr<VideoClip> m_clip;
    Ref<AudioSource> m_target;
    bool m_playing = false;
    bool m_paused = false;
    double m_time = 0;
    int m_startFrame = 0;
};

}  // namespace platform::audio

/*
 * Runs a video as a clock: Play marks the start and registers with the AudioSystem, Advance adds
 * time and ends playback at the clip's length, and Stop or the destructor ends it early. The
 * target source gets a track made from the clip's name and length alone, and is started, paused
 * and stopped along with the video. Playing and paused are two flags, where m_paused counts only
 * while m_playing is set.
 */
#include "platform/audio/VideoPlayer.h"

#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"

namespace platform::audio {

namespace {
constexpr double kEpsilon = 1e-6;  // as the audio voices: frame steps are float sums
}

// The finite test turns NaN and infinity into 0, and a video of length 0 ends on its first
// Advance.
VideoClip::VideoClip(std::string name, double lengthSeconds)
    : m_name(std::move(name)),
      m_length(std::isfinite(lengthSeconds) && lengthSeconds > 0 ? lengthSeconds : 0) {}

VideoPlayer::~VideoPlayer() {
    if (!AudioSystem::HasCurrent()) return;
    // Not only through OnDisable: a player set playing before its OnEnable ran is destroyed
    // without one.
    EndPlayback();
    AudioSystem::Current().Untrack(*this);
}

void VideoPlayer::SetClip(std::shared_ptr<VideoClip> clip) {
    // Stops before the clip is replaced, so the running track and time never belong to a different
    // clip.
    if (m_playing) Stop();
    m_clip = std::move(clip);
}

void VideoPlayer::SetTargetAudioSource(int track, AudioSource* source) {
    if (track != 0) {
        log::Log::Warning("VideoPlayer on '{}': track {} has no sound; only track 0 is routed",
                          m_gameObject ? m_gameObject->Name() : std::string(), track);
        return;
    }
    if (m_target.Get() == source) return;
    if (AudioSource* old = m_target.Get()) old->StopTrack();
    m_target = Ref<AudioSource>(source);
    // A source routed midway gets only what is left: at 4 seconds into a 10 second video its track
    // lasts 6, so both end together.
    if (source && m_playing && m_clip) {
        source->StartTrack(
            std::make_shared<const AudioClip>(AudioClip::Create(m_clip->Name(), m_clip->Length() - m_time)));
        // Routed during a pause: the track waits with the video.
        if (m_paused) source->PauseTrack(true);
    }
}

AudioSource* VideoPlayer::GetTargetAudioSource(int track) const {
    return track == 0 ? m_target.Get() : nullptr;
}

void VideoPlayer::Play() {
    const std::string owner = m_gameObject ? m_gameObject->Name() : std::string();
    if (!m_clip) {
        log::Log::Warning("VideoPlayer on '{}': no clip to play", owner);
        return;
    }
    if (!IsActiveAndEnabled()) {
        log::Log::Warning("VideoPlayer on '{}': cannot play while disabled or inactive", owner);
        return;
    }
    if (!AudioSystem::HasCurrent()) {
        log::Log::Error("VideoPlayer on '{}': no audio system installed", owner);
        return;
    }
    // Resuming keeps m_time and the existing track, and the player is still tracked from the first
    // Play, so nothing is registered again.
    if (m_playing && m_paused) {
        m_paused = false;
        if (AudioSource* s = m_target.Get()) s->PauseTrack(false);
        return;
    }
    if (m_playing) return;
    m_playing = true;
    m_paused = false;
    m_time = 0;
    // Lets Advance skip the frame in which Play was called, as the audio voices do, so picture
    // time and track stay in step.
    m_startFrame = loop::Time::FrameCount();
    if (AudioSource* s = m_target.Get())
        s->StartTrack(std::make_shared<const AudioClip>(AudioClip::Create(m_clip->Name(), m_clip->Length())));
    AudioSystem::Current().Track(*this);
}

void VideoPlayer::Pause() {
    if (!m_playing || m_paused) return;
    m_paused = true;
    if (AudioSource* s = m_target.Get()) s->PauseTrack(true);
}

void VideoPlayer::Stop() {
    if (!m_playing) return;
    EndPlayback();
    if (AudioSystem::HasCurrent()) AudioSystem::Current().Untrack(*this);
}

void VideoPlayer::OnDisable() { Stop(); }

bool VideoPlayer::Advance(double unscaledSeconds) {
    if (!m_playing) return false;
    if (!m_paused && m_startFrame != loop::Time::FrameCount() && std::isfinite(unscaledSeconds) &&
        unscaledSeconds > 0)
        m_time += unscaledSeconds;
    // Checked even when no time was added, so a player whose clip is missing or empty ends here
    // too.
    if (m_time + kEpsilon >= Length()) {
        EndPlayback();
        return false;
    }
    return true;
}

// The track is stopped only if this player was playing; otherwise the source may be carrying
// something this player did not start.
void VideoPlayer::EndPlayback() {
    if (m_playing)
        if (AudioSource* s = m_target.Get()) s->StopTrack();
    ForgetPlayback();
}

// Clears the player's own state and leaves the target source untouched, unlike EndPlayback.
void VideoPlayer::ForgetPlayback() {
    m_playing = false;
    m_paused = false;
    m_time = 0;
}

}  // namespace platform::audio

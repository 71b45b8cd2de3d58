/*
 * Keeps the list of live voices and moves their positions forward once per Update, calling a hook
 * when a voice starts, ends, wraps or changes. The timeline decides when a voice ends, and the
 * hooks follow it, never the other way round. A voice leaves m_voices before its OnEnded runs, so
 * inside that hook its id is no longer live.
 */
#include "platform/audio/TimedAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/Time.h"

namespace platform::audio {

namespace {
// Frame steps are sums of float seconds; a clip ends when within this of its length.
constexpr double kEpsilon = 1e-6;
}  // namespace

VoiceId TimedAudioBackend::StartVoice(std::shared_ptr<const AudioClip> clip, float gain, bool loop) {
    Voice voice;
    voice.Id = m_nextId++;
    // A null clip becomes an empty one, so Update and the hooks can use voice.Clip without a
    // check.
    voice.Clip = clip ? std::move(clip) : std::make_shared<const AudioClip>();
    voice.Gain = gain;
    voice.Loop = loop;
    voice.StartFrame = loop::Time::FrameCount();
    m_voices.push_back(std::move(voice));
    OnStarted(m_voices.back());
    return m_voices.back().Id;
}

void TimedAudioBackend::StopVoice(VoiceId id) {
    auto it = std::find_if(m_voices.begin(), m_voices.end(), [id](const Voice& v) { return v.Id == id; });
    if (it == m_voices.end()) return;
    Voice voice = std::move(*it);
    m_voices.erase(it);
    OnEnded(voice);
}

void TimedAudioBackend::StopAll() {
    std::vector<Voice> voices = std::move(m_voices);
    m_voices.clear();
    for (Voice& v : voices) OnEnded(v);
}

void TimedAudioBackend::SetVoicePaused(VoiceId id, bool paused) {
    if (Voice* v = Find(id); v && v->Paused != paused) {
        v->Paused = paused;
        OnPaused(*v);
    }
}

void TimedAudioBackend::SetVoiceGain(VoiceId id, float gain) {
    if (Voice* v = Find(id); v && v->Gain != gain) {
        v->Gain = gain;
        OnGain(*v);
    }
}

void TimedAudioBackend::SetVoiceLoop(VoiceId id, bool loop) {
    // No hook is called: a voice no longer looping is ended by Update at its clip's end, and one
    // newly looping reaches OnWrapped there.
    if (Voice* v = Find(id)) v->Loop = loop;
}

bool TimedAudioBackend::IsVoiceLive(VoiceId id) const { return Find(id) != nullptr; }

double TimedAudioBackend::VoicePosition(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? v->Position : 0.0;
}

void TimedAudioBackend::Update(double unscaledSeconds) {
    const int frame = loop::Time::FrameCount();
    const double dt = std::isfinite(unscaledSeconds) && unscaledSeconds > 0 ? unscaledSeconds : 0.0;
    // Ended voices are gathered and reported after the loop, so OnEnded never runs while m_voices
    // is being walked and erased from.
    std::vector<Voice> ended;
    for (std::size_t i = 0; i < m_voices.size();) {
        Voice& v = m_voices[i];
        if (v.Paused) {  // held where it is; it ends only once it runs again
            ++i;
            continue;
        }
        // A voice started in this frame has played none of it yet, so its first step comes in the
        // next frame.
        if (v.StartFrame != frame) v.Position += dt;
        const double length = v.Clip->Length();
        if (v.Position + kEpsilon >= length) {
            if (!v.Loop) {
                ended.push_back(std::move(v));
                m_voices.erase(m_voices.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // An empty looping clip stays live at 0; fmod by a zero length would give NaN.
            if (length <= 0) {
                v.Position = 0;
            } else {
                // Keeps the overshoot: at 2.1 seconds in a 2 second clip the voice goes on from
                // 0.1. A position just short of the end, such as 1.9999999, passes fmod unchanged
                // and is set to 0 below, or it would wrap again on the next step.
                v.Position = std::fmod(v.Position, length);
                if (v.Position + kEpsilon >= length) v.Position = 0;
                OnWrapped(v);
            }
        }
        ++i;
    }
    for (Voice& v : ended) OnEnded(v);
}

TimedAudioBackend::Voice* TimedAudioBackend::Find(VoiceId id) {
    for (Voice& v : m_voices)
        if (v.Id == id) return &v;
    return nullptr;
}

const TimedAudioBackend::Voice* TimedAudioBackend::Find(VoiceId id) const {
    for (const Voice& v : m_voices)
        if (v.Id == id) return &v;
    return nullptr;
}

}  // namespace platform::audio

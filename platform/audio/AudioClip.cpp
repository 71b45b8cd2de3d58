/*
 * Gives audio containers readable names and builds clips that have a length and format but no
 * sound data.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>

namespace platform::audio {

const char* ContainerName(AudioContainer container) {
    switch (container) {
        case AudioContainer::OggVorbis: return "Ogg Vorbis";
        case AudioContainer::Wav: return "WAV";
        case AudioContainer::Aiff: return "AIFF";
        case AudioContainer::Mp3: return "MP3";
    }
    return "unknown";
}

// A NaN or infinite length also becomes 0, and a frequency or channel count below 1 falls back to
// 48000 or 1. Samples are rounded: 0.5 s at 44100 gives 22050.
AudioClip AudioClip::Create(std::string name, double lengthSeconds, int frequency, int channels) {
    AudioClip clip;
    clip.m_name = std::move(name);
    clip.m_length = std::isfinite(lengthSeconds) && lengthSeconds > 0 ? lengthSeconds : 0;
    clip.m_frequency = frequency > 0 ? frequency : 48000;
    clip.m_channels = channels > 0 ? channels : 1;
    clip.m_samples = static_cast<std::int64_t>(std::llround(clip.m_length * clip.m_frequency));
    return clip;
}

}  // namespace platform::audio

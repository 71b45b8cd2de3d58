/*
 * Follows a group's parents to build its path and its combined linear gain.
 */
#include "platform/audio/AudioMixerGroup.h"

#include <cmath>

namespace platform::audio {

std::string AudioMixerGroup::Path() const { return m_parent ? m_parent->Path() + "/" + m_name : m_name; }

float AudioMixerGroup::PathGain() const {
    double gain = 1;
    // -20 dB under -20 dB gives 0.1 × 0.1 = 0.01.
    for (const AudioMixerGroup* g = this; g; g = g->m_parent.get())
        gain *= std::pow(10.0, g->m_volumeDb / 20.0);
    return static_cast<float>(gain);
}

}  // namespace platform::audio

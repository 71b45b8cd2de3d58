// IAudioBackend: where voices sound. A voice is one playing of one clip, started by an
// AudioSource (its clip, its one-shots, a video's track). The audio system calls Update
// first in step 12 of each frame; voices end there, never between frames.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"

namespace platform::audio {

using VoiceId = std::uint64_t;  // 0 is no voice

class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;

    // Starts `clip` from its beginning at `gain` (linear, may exceed 1). Never returns 0.
    virtual VoiceId StartVoice(std::shared_ptr<const AudioClip> clip, float gain, bool loop) = 0;
    // Unknown or ended ids are ignored by every call below.
    virtual void StopVoice(VoiceId id) = 0;
    virtual void SetVoicePaused(VoiceId id, bool paused) = 0;
    virtual void SetVoiceGain(VoiceId id, float gain) = 0;
    // A looping voice told not to loop ends at the end of its current pass.
    virtual void SetVoiceLoop(VoiceId id, bool loop) = 0;
    // False once the voice was stopped or, not looping, ran to its clip's end.
    virtual bool IsVoiceLive(VoiceId id) const = 0;
    // Seconds into the clip; 0 for an unknown voice.
    virtual double VoicePosition(VoiceId id) const = 0;

    // Step 12: advances the voices by the frame's unscaled seconds and ends finished ones.
    // A voice started in this frame has not advanced yet.
    virtual void Update(double unscaledSeconds) = 0;
};

}  // namespace platform::audio

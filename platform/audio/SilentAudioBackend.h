// SilentAudioBackend: voices without a device, for tests and the desktop's --mute. Positions
// follow the unscaled clock; Voices() lists each live voice's clip, gain, loop flag and
// start frame for tests to read.
#pragma once

#include "platform/audio/TimedAudioBackend.h"

namespace platform::audio {

class SilentAudioBackend final : public TimedAudioBackend {};

}  // namespace platform::audio

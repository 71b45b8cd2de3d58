// The audio module's registrations: AudioSource and VideoPlayer by name for templates and
// scenes, and the loader that turns a template's {"asset": "Sounds/click"} into an AudioClip.
#pragma once

#include <memory>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/core/Result.h"

namespace platform::audio {

// Safe to call more than once.
void RegisterTypes();

// The clip at a resource path without extension (.ogg, .wav, .aif, .aiff or .mp3), decoded
// by its first bytes. A clip still in use is handed out again without decoding.
Result<std::shared_ptr<AudioClip>> LoadClipResource(std::string_view path);

}  // namespace platform::audio

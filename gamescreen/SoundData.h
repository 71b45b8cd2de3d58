// The records of the sound manager: its play modes and sound states, one play request
// (SoundData) and a volume that applies to the sounds of one tag (TaggedMasterVolume). The
// sound manager, its groups, players and sounds share them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace game {

// Add: another sound beside the playing ones. Replay: the current sound fades out and the
// new one starts from its beginning. NotPlaySame: nothing while the same clip plays.
enum class SoundPlayMode : std::int32_t { Add = 0, Replay = 1, NotPlaySame = 2 };

enum class SoundAudioStatus : std::int32_t { None = 0, FadeIn = 1, Play = 2, FadeOut = 3 };

struct SoundData {
    SoundData() = default;
    SoundData(std::shared_ptr<platform::audio::AudioClip> clip, SoundPlayMode playMode, float playVolume,
              bool isLoop)
        : Clip(std::move(clip)), PlayMode(playMode), IsLoop(isLoop), PlayVolume(playVolume) {}

    std::shared_ptr<platform::audio::AudioClip> Clip;
    SoundPlayMode PlayMode = SoundPlayMode::Add;
    bool IsLoop = false;
    float PlayVolume = 1;
    float ResourceVolume = 1;
    // Seconds of the clip before the part that loops. Kept with the request; the sound loops
    // the whole clip, since a source starts a clip only from its beginning.
    float IntroTime = 0;
    // The TaggedMasterVolume entries of this tag scale the sound.
    std::string Tag;
};

struct TaggedMasterVolume {
    std::string tag;
    float volume = 1;
};

// Equal within a millionth of the larger magnitude, or within eight of the smallest positive
// single-precision value near zero: the comparison the manager's volumes and times use.
bool SoundApproximately(float a, float b);

}  // namespace game

// AudioGroup: one mixer group of the audio manager (music, effects, voice, movie, master) and
// the named channels that play in it. Each channel is one AudioSource on the group's object;
// AudioManager creates the groups and plays through them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace game {

// Also the names of the mixer groups and the stems of their level parameters ("BGM_V").
enum class AudioGroupType : std::int32_t { Master = 0, BGM = 1, SFX = 2, VOICE = 3, MOVIE = 4 };

enum class AudioPlayMode : std::int32_t { ONCE = 0, REPEAT = 1, ADD = 2 };

inline constexpr int AudioGroupTypeCount = 5;

// "Master", "BGM", ...; "" for a value outside the enum.
std::string_view AudioGroupTypeName(AudioGroupType type);
// "ONCE", "REPEAT", "ADD"; the number for a value outside the enum.
std::string AudioPlayModeName(AudioPlayMode mode);

struct AudioChannel {
    std::string name;  // the caller's channel name (a movie's: the video clip's name)
    platform::Ref<platform::audio::AudioSource> source;
    // Set once a stop began: the channel is out of the group's list and no longer found by name.
    bool destroyed = false;
};

class AudioGroup : public platform::scene::Behaviour {
    PF_COMPONENT(AudioGroup, platform::scene::Behaviour)
public:
    using Channel = std::shared_ptr<AudioChannel>;

    AudioGroupType groupType = AudioGroupType::Master;
    // Live channels in creation order; several may share a name.
    std::vector<Channel> channels;

    AudioGroup& setType(AudioGroupType type);

    // A new channel: a source on this object with the clip (none: no clip) whose output is the
    // first mixer group named after the group type.
    Channel createChannel(const std::string& name, std::shared_ptr<platform::audio::AudioClip> clip);
    // The first live channel of that name, or null.
    Channel getChannel(std::string_view name) const;

    void Stop(float fadeSeconds);
    void Stop(std::string_view channelName, float fadeSeconds);
    // Marks the channel destroyed and takes it out of the list; the source fades from 1 to 0
    // over the fade (tween "<name>.fadeOut" on the manager's object), stops, and is destroyed
    // 0.1 s later.
    void Stop(const Channel& channel, float fadeSeconds);
    // Stops the channel with the fade once `delaySeconds` have passed.
    void StopDelay(const Channel& channel, float delaySeconds, float fadeSeconds);

    void Mute(bool mute);
    void Mute(const Channel& channel, bool mute);

    // Channels whose one-shot clip ran to its end are stopped here, after the frame's updates.
    void LateUpdate() override;
};

}  // namespace game

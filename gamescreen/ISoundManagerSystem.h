// ISoundManagerSystem: what the sound manager hands its groups to. Sounds are addressed by
// group name and label; SoundManagerSystem is the one the manager makes unless a listener of
// its OnCreateSoundSystem sets another.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gamescreen/SoundData.h"

namespace game {

class SoundGroup;
class SoundManager;

class ISoundManagerSystem {
public:
    virtual ~ISoundManagerSystem() = default;

    // Called once, when the manager takes the system; `names` are the groups it plays most.
    virtual void Init(SoundManager& manager, const std::vector<std::string>& names) = 0;
    // Null when no group of that name exists.
    virtual SoundGroup* GetGroup(std::string_view name) = 0;

    // Delay and fade in seconds. Play and the setters create a missing group; the others leave
    // it missing and do nothing.
    virtual void Play(std::string_view groupName, std::string_view label, const SoundData& data, float delay,
                      float fade) = 0;
    virtual void Stop(std::string_view groupName, std::string_view label, float fade) = 0;
    virtual void StopGroup(std::string_view groupName, float fade) = 0;
    // Stops the players of the group that do not play a loop.
    virtual void StopIgnoreLoop(std::string_view groupName, float fade) = 0;
    virtual void StopAll(float fade) = 0;
    virtual bool IsPlaying(std::string_view groupName, std::string_view label) = 0;
    // Some player of some group waits for its sound to start.
    virtual bool IsLoading() = 0;

    virtual void SetVolume(std::string_view groupName, float volume) = 0;
    // 1 without the group.
    virtual float GetVolume(std::string_view groupName) = 0;
    virtual void SetMultiPlay(std::string_view groupName, bool on) = 0;
    // False without the group.
    virtual bool GetMultiPlay(std::string_view groupName) = 0;
};

}  // namespace game

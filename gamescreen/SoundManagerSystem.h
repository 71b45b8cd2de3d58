// SoundManagerSystem: the sound manager's groups by name. A group is a SoundGroup on a child
// object of the manager's object, made on first use (or taken from a child of that name that
// already carries one) and set up by its name: music and ambience dip while the voice group
// plays, voices and effects drop their players once silent, effects play several labels at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gamescreen/ISoundManagerSystem.h"
#include "platform/core/Object.h"
#include "platform/core/OrderedMap.h"

namespace game {

class SoundManagerSystem : public ISoundManagerSystem {
public:
    SoundManagerSystem() = default;
    SoundManagerSystem(const SoundManagerSystem&) = delete;
    SoundManagerSystem& operator=(const SoundManagerSystem&) = delete;
    // Its groups outlive it on the manager's object; they forget their owner.
    ~SoundManagerSystem() override;

    void Init(SoundManager& manager, const std::vector<std::string>& names) override;
    SoundGroup* GetGroup(std::string_view name) override;

    void Play(std::string_view groupName, std::string_view label, const SoundData& data, float delay,
              float fade) override;
    void Stop(std::string_view groupName, std::string_view label, float fade) override;
    void StopGroup(std::string_view groupName, float fade) override;
    void StopIgnoreLoop(std::string_view groupName, float fade) override;
    void StopAll(float fade) override;
    bool IsPlaying(std::string_view groupName, std::string_view label) override;
    bool IsLoading() override;

    void SetVolume(std::string_view groupName, float volume) override;
    float GetVolume(std::string_view groupName) override;
    void SetMultiPlay(std::string_view groupName, bool on) override;
    bool GetMultiPlay(std::string_view groupName) override;

    // Null before Init or once the manager is gone.
    SoundManager* Manager() const { return m_manager.Get(); }
    // The group of that name; made when missing. Null (and an error logged) without a manager.
    SoundGroup* GetOrCreateGroup(std::string_view name);

private:
    platform::Ref<SoundManager> m_manager;
    platform::OrderedMap<std::string, platform::Ref<SoundGroup>> m_groups;
};

}  // namespace game

// SoundGroup: one named group of the sound manager ("Bgm", "Ambience", "Voice", "Se", ...), on a
// child object of the manager's object, holding one SoundAudioPlayer per label on child objects
// of its own. Its level scales every sound of the group; while a player of one of its duck
// groups plays, the group dips to the manager's duck volume.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gamescreen/SoundData.h"
#include "platform/core/Object.h"
#include "platform/core/OrderedMap.h"
#include "platform/scene/Component.h"

namespace game {

class SoundAudioPlayer;
class SoundManager;
class SoundManagerSystem;

class SoundGroup : public platform::scene::Behaviour {
    PF_COMPONENT(SoundGroup, platform::scene::Behaviour)
public:
    // Several labels may sound at once; without it a play stops the group's other players.
    bool multiPlay = false;
    // A player whose last sound ended is destroyed, and its label made anew on its next play.
    bool autoDestroyPlayer = false;
    float masterVolume = 1;
    std::vector<platform::Ref<SoundGroup>> duckGroups;

    // Null for a group its system no longer serves.
    SoundManagerSystem* Owner() const { return m_system; }
    void SetOwner(SoundManagerSystem* system) { m_system = system; }
    // The manager of the owning system; null when there is none.
    SoundManager* Manager() const;

    // The current dip factor, 1 when not ducked.
    float DuckVolume() const { return m_duckVolume; }
    void SetDuckVolume(float volume);

    // The label's player, made (on a child object named after the label) when missing.
    SoundAudioPlayer& GetOrCreatePlayer(std::string_view label);
    // Null when the label has no player.
    SoundAudioPlayer* GetPlayer(std::string_view label) const;
    // The live players in the order their labels were first played.
    std::vector<SoundAudioPlayer*> Players() const;

    // Delay and fade in seconds.
    void Play(std::string_view label, const SoundData& data, float delay, float fade);
    void Stop(std::string_view label, float fade);
    void Stop(float fade);
    // Stops the players that do not play a loop.
    void StopIgnoreLoop(float fade);
    bool IsPlaying(std::string_view label) const;
    // Some player of the group plays.
    bool IsPlaying() const;
    bool IsLoading() const;

    // A player leaving the group; its label is free for a new player.
    void RemovePlayer(const SoundAudioPlayer& player);

    // Ducking, once a frame.
    void Update() override;

private:
    SoundManagerSystem* m_system = nullptr;
    platform::OrderedMap<std::string, platform::Ref<SoundAudioPlayer>> m_players;
    float m_duckVolume = 1;
    float m_duckSpeed = 0;  // of the smoothing toward the duck target, per second
};

}  // namespace game

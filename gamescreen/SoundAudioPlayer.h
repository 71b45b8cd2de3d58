// SoundAudioPlayer: the player of one label of a sound group, on a child object of the group's
// object. It starts its sounds (SoundAudio, on child objects of its own) by the request's play
// mode and fades them out when it stops.
#pragma once

#include <string>
#include <vector>

#include "gamescreen/SoundData.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace game {

class SoundAudio;
class SoundGroup;

class SoundAudioPlayer : public platform::scene::Behaviour {
    PF_COMPONENT(SoundAudioPlayer, platform::scene::Behaviour)
public:
    const std::string& Label() const { return m_label; }
    SoundGroup* Group() const { return m_group.Get(); }
    void Setup(SoundGroup& group, std::string label);

    // The sound started last; null when none is left.
    SoundAudio* Audio() const { return m_audio.Get(); }
    // The sound a Replay sent fading out last; null when none fades.
    SoundAudio* FadeOutAudio() const { return m_fadeOutAudio.Get(); }
    // Every sound of the player, in the order they started, fading ones included.
    std::vector<SoundAudio*> Audios() const;

    // Add: another sound beside the others (none when a sound of the same clip started in this
    // frame). Replay: the current sound fades out over `fade` and a new one starts after
    // `delay`. NotPlaySame: nothing while the current sound has the same clip and is not
    // fading out; otherwise as Replay. A request without a clip plays nothing.
    void Play(const SoundData& data, float delay, float fade);
    // Fades every sound out over `fade` seconds (at once for 0).
    void Stop(float fade);

    // A sound of the player is fading in or playing.
    bool IsPlaying() const;
    // The current sound plays a loop.
    bool IsPlayingLoop() const;
    // A sound of the player waits for its delayed start.
    bool IsLoading() const;

    // A sound leaving the player; with the group's autoDestroyPlayer the player goes when it
    // was the last.
    void RemoveAudio(const SoundAudio& audio);
    void OnDestroy() override;

private:
    void PlayByMode(const SoundData& data, float delay, float fade);
    void StartAudio(const SoundData& data, float delay, float fade);
    // Destroys the player's object and frees its label, once.
    void DestroySelf();

    std::string m_label;
    platform::Ref<SoundGroup> m_group;
    platform::Ref<SoundAudio> m_audio;
    platform::Ref<SoundAudio> m_fadeOutAudio;
    std::vector<platform::Ref<SoundAudio>> m_audios;
    bool m_leaving = false;
    bool m_starting = false;  // inside Play
};

}  // namespace game

// AudioManager: the game's one audio player. One AudioGroup per AudioGroupType sits on a child
// object of the manager; callers play and stop clips by group and channel name, set group
// levels (the mixer's "<Group>_V" parameters, in decibels) and mute everything. The sound
// module, the settings screen, the title music and the ad screens use it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/ManagerSingleton.h"
#include "base/AudioGroup.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/VideoPlayer.h"

namespace game {

class AudioManager : public ManagerSingleton<AudioManager> {
    PF_COMPONENT(AudioManager, ManagerSingleton<AudioManager>)
public:
    // The resource the mixer is loaded from.
    static constexpr const char* MixerPath = "Audio/MainMixer";

    // Null when the mixer did not load (levels then read as 0 dB and cannot be set).
    std::shared_ptr<platform::audio::AudioMixer> mixer;
    // One per group type, in the enum's order.
    std::vector<platform::Ref<AudioGroup>> groups;

    void Awake() override;

    // Without a clip: stops the whole group at once unless the mode is ADD, and plays nothing.
    // ONCE and REPEAT replace the channels of that name (REPEAT loops); ADD plays beside them.
    // A fade above 0.001 s raises the volume from 0 to 1 (tween "<channel>.fadeIn").
    static void Play(std::shared_ptr<platform::audio::AudioClip> clip, const std::string& channelName,
                     AudioPlayMode mode, AudioGroupType type, float fadeSeconds);
    static void Stop(AudioGroupType type, std::string_view channelName, float fadeSeconds);
    static void Stop(AudioGroupType type, float fadeSeconds);
    static void StopAll(float fadeSeconds);
    static void StopAllWithoutGroupType(AudioGroupType type, float fadeSeconds);

    // Group levels, linear 0..1 through the decibel mapping below.
    static void SetVolume(AudioGroupType type, float volume);
    // A level that cannot be read counts as 0 dB (1).
    static float GetVolume(AudioGroupType type);
    // The source volume of the first live channel of that name; 0 when there is none.
    static void SetVolume(std::string_view channelName, AudioGroupType type, float volume);
    static float GetVolume(std::string_view channelName, AudioGroupType type);

    static AudioGroup::Channel getChannel(AudioGroupType type, std::string_view channelName);
    static AudioGroup* GetGroup(AudioGroupType type);

    // Remembered and applied to every source; each new source starts with it.
    static void MuteAll(bool mute);
    static bool GetMute();

    // Plays the video's sound on a MOVIE channel named after the video clip, stopped when the
    // clip's length has passed. Nothing when the player has no clip.
    static void setVideoAudioSource(platform::audio::VideoPlayer& player);

    // -144 for exactly 0, else 20 log10(v).
    static float LinearToDecibel(float linear);
    static float DecibelToLinear(float decibel);

private:
    static std::string ParameterName(AudioGroupType type);
    bool m_muted = false;
};

}  // namespace game

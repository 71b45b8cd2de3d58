// SoundManager: the game screen's second sound facility beside AudioManager. Sounds play by
// group ("Bgm", "Ambience", "Voice", "Se" or any other name) and label, one player per label;
// music and ambience dip while a voice plays, and voices are scaled by the volume of their
// character's tag. The group work is done by its ISoundManagerSystem, made on first use.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/ManagerSingleton.h"
#include "gamescreen/ISoundManagerSystem.h"
#include "gamescreen/SoundData.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Signal.h"

namespace game {

class SoundManager : public ManagerSingleton<SoundManager> {
    PF_COMPONENT(SoundManager, ManagerSingleton<SoundManager>)
public:
    static constexpr const char* IdBgm = "Bgm";
    static constexpr const char* IdAmbience = "Ambience";
    static constexpr const char* IdVoice = "Voice";
    static constexpr const char* IdSe = "Se";
    // The tag of a voice whose label has no tagged volume of its own.
    static constexpr const char* TaggedMasterVolumeOthers = "Others";
    // The fade of a sound effect's start and of the sound it replaces, in seconds.
    static constexpr float SeFadeTime = 0.02f;

    void Awake() override;

    // Made on first use: the listeners of OnCreateSoundSystem may set one, else a
    // SoundManagerSystem; either is then given Init (this, {"Bgm", "Ambience"}).
    ISoundManagerSystem& System();
    // Replaces the system as it is (no Init).
    void SetSystem(std::unique_ptr<ISoundManagerSystem> system);
    platform::Signal<SoundManager&>& OnCreateSoundSystem() { return onCreateSoundSystem; }

    // Music and ambience: NotPlaySame on the group's one label, at DefaultVolume.
    void PlayBgm(std::shared_ptr<platform::audio::AudioClip> clip, bool loop);
    void PlayAmbience(std::shared_ptr<platform::audio::AudioClip> clip, bool loop);
    void PlayAmbience(std::shared_ptr<platform::audio::AudioClip> clip, bool loop, float delay, float fade);
    // A character's voice on its label, in VoicePlayMode at DefaultVolume; it becomes the current
    // voice, tagged by its label when a tagged volume of that tag exists, else "Others".
    void PlayVoice(const std::string& label, std::shared_ptr<platform::audio::AudioClip> clip, bool loop);
    void PlayVoice(const std::string& label, std::shared_ptr<platform::audio::AudioClip> clip, bool loop,
                   float delay, float fade);
    void PlayVoice(const std::string& label, SoundData data, float delay, float fade);
    // An effect; an empty label becomes the clip's name.
    void PlaySe(std::shared_ptr<platform::audio::AudioClip> clip, float volume, const std::string& label,
                SoundPlayMode mode, bool loop);
    // Nothing without a clip; else at DefaultVolume.
    void PlaySe(std::shared_ptr<platform::audio::AudioClip> clip, const std::string& label,
                SoundPlayMode mode, bool loop);

    // Without a fade: DefaultFadeTime (voices: DefaultVoiceFadeTime).
    void StopBgm();
    void StopBgm(float fade);
    void StopAmbience();
    void StopAmbience(float fade);
    void StopVoice();
    void StopVoice(float fade);
    void StopVoice(std::string_view label);
    void StopVoice(std::string_view label, float fade);
    void StopVoiceIgnoreLoop();
    void StopVoiceIgnoreLoop(float fade);
    void StopSeAll();
    void StopSeAll(float fade);
    void StopSe(std::string_view label, float fade);
    void StopGroups(const std::vector<std::string>& names);
    void StopGroups(const std::vector<std::string>& names, float fade);
    void StopAll();
    void StopAll(float fade);

    // The voice of CurrentVoiceCharacterLabel plays; false for an empty label.
    bool IsPlayingVoice();
    bool IsLoading();

    // The levels of the four groups (1 for a group not made yet).
    float BgmVolume();
    void SetBgmVolume(float volume);
    float AmbienceVolume();
    void SetAmbienceVolume(float volume);
    float VoiceVolume();
    void SetVoiceVolume(float volume);
    float SeVolume();
    void SetSeVolume(float volume);
    // Several voice labels at once.
    bool MultiVoice();
    void SetMultiVoice(bool on);

    // Sets the first entry of the tag, or adds one.
    void SetTaggedMasterVolume(const std::string& tag, float volume);
    std::vector<TaggedMasterVolume>& TaggedMasterVolumes() { return taggedMasterVolumes; }
    void SetTaggedMasterVolumes(std::vector<TaggedMasterVolume> volumes) {
        taggedMasterVolumes = std::move(volumes);
    }
    // The product of the tagged volumes of that tag (1 when none has it).
    float TaggedVolume(std::string_view tag) const;

    // The setters keep the value when the new one is approximately equal (SoundApproximately).
    float DefaultVolume() const { return defaultVolume; }
    void SetDefaultVolume(float volume);
    float DefaultFadeTime() const { return defaultFadeTime; }
    void SetDefaultFadeTime(float seconds);
    float DefaultVoiceFadeTime() const { return defaultVoiceFadeTime; }
    void SetDefaultVoiceFadeTime(float seconds);

    float MasterVolume() const { return masterVolume; }
    void SetMasterVolume(float volume) { masterVolume = volume; }
    // The level music and ambience dip to while a voice plays; 1 turns ducking off.
    float DuckVolume() const { return duckVolume; }
    void SetDuckVolume(float volume) { duckVolume = volume; }
    // The smoothing time of the dip, in seconds.
    float DuckFadeTime() const { return duckFadeTime; }
    void SetDuckFadeTime(float seconds) { duckFadeTime = seconds; }
    SoundPlayMode VoicePlayMode() const { return voicePlayMode; }
    void SetVoicePlayMode(SoundPlayMode mode) { voicePlayMode = mode; }
    // Empty when no voice was played.
    const std::string& CurrentVoiceCharacterLabel() const { return m_currentVoiceCharacterLabel; }
    void SetCurrentVoiceCharacterLabel(std::string label) { m_currentVoiceCharacterLabel = std::move(label); }

private:
    float masterVolume = 1;
    std::vector<TaggedMasterVolume> taggedMasterVolumes;
    float duckVolume = 0.5f;
    float duckFadeTime = 0.1f;
    float defaultFadeTime = 0.2f;
    float defaultVoiceFadeTime = 0.05f;
    float defaultVolume = 1;
    std::string m_currentVoiceCharacterLabel;
    SoundPlayMode voicePlayMode = SoundPlayMode::Replay;
    platform::Signal<SoundManager&> onCreateSoundSystem;
    std::unique_ptr<ISoundManagerSystem> m_system;
};

}  // namespace game

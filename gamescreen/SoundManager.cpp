#include "gamescreen/SoundManager.h"

#include "gamescreen/SoundManagerSystem.h"

namespace game {

using platform::audio::AudioClip;

void SoundManager::Awake() { DestroyIfNotInstance(); }

ISoundManagerSystem& SoundManager::System() {
    if (!m_system) {
        m_onCreateSoundSystem.Invoke(*this);
        if (!m_system) m_system = std::make_unique<SoundManagerSystem>();
        m_system->Init(*this, {IdBgm, IdAmbience});
    }
    return *m_system;
}

void SoundManager::SetSystem(std::unique_ptr<ISoundManagerSystem> system) { m_system = std::move(system); }

void SoundManager::PlayBgm(std::shared_ptr<AudioClip> clip, bool loop) {
    System().Play(IdBgm, IdBgm, SoundData(std::move(clip), SoundPlayMode::NotPlaySame, m_defaultVolume, loop),
                  0, m_defaultFadeTime);
}

void SoundManager::PlayAmbience(std::shared_ptr<AudioClip> clip, bool loop) {
    PlayAmbience(std::move(clip), loop, 0, m_defaultFadeTime);
}

void SoundManager::PlayAmbience(std::shared_ptr<AudioClip> clip, bool loop, float delay, float fade) {
    System().Play(IdAmbience, IdAmbience,
                  SoundData(std::move(clip), SoundPlayMode::NotPlaySame, m_defaultVolume, loop), delay, fade);
}

void SoundManager::PlayVoice(const std::string& label, std::shared_ptr<AudioClip> clip, bool loop) {
    PlayVoice(label, std::move(clip), loop, 0, m_defaultVoiceFadeTime);
}

void SoundManager::PlayVoice(const std::string& label, std::shared_ptr<AudioClip> clip, bool loop,
                             float delay, float fade) {
    PlayVoice(label, SoundData(std::move(clip), m_voicePlayMode, m_defaultVolume, loop), delay, fade);
}

void SoundManager::PlayVoice(const std::string& label, SoundData data, float delay, float fade) {
    m_currentVoiceCharacterLabel = label;
    bool tagged = false;
    for (const TaggedMasterVolume& entry : m_taggedMasterVolumes)
        if (entry.tag == label) tagged = true;
    data.Tag = tagged ? label : TaggedMasterVolumeOthers;
    System().Play(IdVoice, label, data, delay, fade);
}

void SoundManager::PlaySe(std::shared_ptr<AudioClip> clip, float volume, const std::string& label,
                          SoundPlayMode mode, bool loop) {
    const std::string name = label.empty() && clip ? clip->Name() : label;
    System().Play(IdSe, name, SoundData(std::move(clip), mode, volume, loop), 0, SeFadeTime);
}

void SoundManager::PlaySe(std::shared_ptr<AudioClip> clip, const std::string& label, SoundPlayMode mode,
                          bool loop) {
    if (!clip) return;
    PlaySe(std::move(clip), m_defaultVolume, label, mode, loop);
}

void SoundManager::StopBgm() { StopBgm(m_defaultFadeTime); }
void SoundManager::StopBgm(float fade) { System().StopGroup(IdBgm, fade); }
void SoundManager::StopAmbience() { StopAmbience(m_defaultFadeTime); }
void SoundManager::StopAmbience(float fade) { System().StopGroup(IdAmbience, fade); }
void SoundManager::StopVoice() { StopVoice(m_defaultVoiceFadeTime); }
void SoundManager::StopVoice(float fade) { System().StopGroup(IdVoice, fade); }
void SoundManager::StopVoice(std::string_view label) { StopVoice(label, m_defaultVoiceFadeTime); }
void SoundManager::StopVoice(std::string_view label, float fade) { System().Stop(IdVoice, label, fade); }
void SoundManager::StopVoiceIgnoreLoop() { StopVoiceIgnoreLoop(m_defaultVoiceFadeTime); }
void SoundManager::StopVoiceIgnoreLoop(float fade) { System().StopIgnoreLoop(IdVoice, fade); }
void SoundManager::StopSeAll() { StopSeAll(m_defaultFadeTime); }
void SoundManager::StopSeAll(float fade) { System().StopGroup(IdSe, fade); }
void SoundManager::StopSe(std::string_view label, float fade) { System().Stop(IdSe, label, fade); }
void SoundManager::StopGroups(const std::vector<std::string>& names) { StopGroups(names, m_defaultFadeTime); }

void SoundManager::StopGroups(const std::vector<std::string>& names, float fade) {
    for (const std::string& name : names) System().StopGroup(name, fade);
}

void SoundManager::StopAll() { StopAll(m_defaultFadeTime); }
void SoundManager::StopAll(float fade) { System().StopAll(fade); }

bool SoundManager::IsPlayingVoice() {
    if (m_currentVoiceCharacterLabel.empty()) return false;
    return System().IsPlaying(IdVoice, m_currentVoiceCharacterLabel);
}

bool SoundManager::IsLoading() { return System().IsLoading(); }

float SoundManager::BgmVolume() { return System().GetVolume(IdBgm); }
void SoundManager::SetBgmVolume(float volume) { System().SetVolume(IdBgm, volume); }
float SoundManager::AmbienceVolume() { return System().GetVolume(IdAmbience); }
void SoundManager::SetAmbienceVolume(float volume) { System().SetVolume(IdAmbience, volume); }
float SoundManager::VoiceVolume() { return System().GetVolume(IdVoice); }
void SoundManager::SetVoiceVolume(float volume) { System().SetVolume(IdVoice, volume); }
float SoundManager::SeVolume() { return System().GetVolume(IdSe); }
void SoundManager::SetSeVolume(float volume) { System().SetVolume(IdSe, volume); }
bool SoundManager::MultiVoice() { return System().GetMultiPlay(IdVoice); }
void SoundManager::SetMultiVoice(bool on) { System().SetMultiPlay(IdVoice, on); }

void SoundManager::SetTaggedMasterVolume(const std::string& tag, float volume) {
    for (TaggedMasterVolume& entry : m_taggedMasterVolumes)
        if (entry.tag == tag) {
            entry.volume = volume;
            return;
        }
    m_taggedMasterVolumes.push_back({tag, volume});
}

float SoundManager::TaggedVolume(std::string_view tag) const {
    float volume = 1;
    for (const TaggedMasterVolume& entry : m_taggedMasterVolumes)
        if (entry.tag == tag) volume *= entry.volume;
    return volume;
}

void SoundManager::SetDefaultVolume(float volume) {
    if (!SoundApproximately(m_defaultVolume, volume)) m_defaultVolume = volume;
}

void SoundManager::SetDefaultFadeTime(float seconds) {
    if (!SoundApproximately(m_defaultFadeTime, seconds)) m_defaultFadeTime = seconds;
}

void SoundManager::SetDefaultVoiceFadeTime(float seconds) {
    if (!SoundApproximately(m_defaultVoiceFadeTime, seconds)) m_defaultVoiceFadeTime = seconds;
}

}  // namespace game

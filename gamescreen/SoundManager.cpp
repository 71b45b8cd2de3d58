/*
 * Turns calls for music, ambience, voices and effects into requests to a sound system, each play
 * carrying a group id, a label, a SoundData and times in seconds. System() creates that system on
 * first use, so even a volume getter can bring it into being. Short overloads fill in default
 * volumes and fades and hand on to the full ones. The manager itself keeps the defaults, the
 * tagged volumes and the label of the last voice; sounds read the tagged volumes back while they
 * play.
 */
#include "gamescreen/SoundManager.h"

#include "gamescreen/SoundManagerSystem.h"

namespace game {

using platform::audio::AudioClip;

void SoundManager::Awake() { DestroyIfNotInstance(); }

ISoundManagerSystem& SoundManager::System() {
    if (!m_system) {
        // m_system is still empty during the event, so a handler can supply its own system through
        // SetSystem; the default is made only if none did.
        onCreateSoundSystem.Invoke(*this);
        if (!m_system) m_system = std::make_unique<SoundManagerSystem>();
        m_system->Init(*this, {IdBgm, IdAmbience});
    }
    return *m_system;
}

// Destroys the system held so far; after a null, the next System() call builds one again.
void SoundManager::SetSystem(std::unique_ptr<ISoundManagerSystem> system) { m_system = std::move(system); }

void SoundManager::PlayBgm(std::shared_ptr<AudioClip> clip, bool loop) {
    // Group and label are the same id, so all music shares one label. With NotPlaySame, a request
    // for the clip already playing leaves it running and does not apply the new volume or loop
    // flag.
    System().Play(IdBgm, IdBgm, SoundData(std::move(clip), SoundPlayMode::NotPlaySame, defaultVolume, loop),
                  0, defaultFadeTime);
}

void SoundManager::PlayAmbience(std::shared_ptr<AudioClip> clip, bool loop) {
    PlayAmbience(std::move(clip), loop, 0, defaultFadeTime);
}

void SoundManager::PlayAmbience(std::shared_ptr<AudioClip> clip, bool loop, float delay, float fade) {
    System().Play(IdAmbience, IdAmbience,
                  SoundData(std::move(clip), SoundPlayMode::NotPlaySame, defaultVolume, loop), delay, fade);
}

void SoundManager::PlayVoice(const std::string& label, std::shared_ptr<AudioClip> clip, bool loop) {
    PlayVoice(label, std::move(clip), loop, 0, defaultVoiceFadeTime);
}

void SoundManager::PlayVoice(const std::string& label, std::shared_ptr<AudioClip> clip, bool loop,
                             float delay, float fade) {
    PlayVoice(label, SoundData(std::move(clip), voicePlayMode, defaultVolume, loop), delay, fade);
}

void SoundManager::PlayVoice(const std::string& label, SoundData data, float delay, float fade) {
    // Remembered for IsPlayingVoice, which asks about this label alone.
    m_currentVoiceCharacterLabel = label;
    bool tagged = false;
    for (const TaggedMasterVolume& entry : taggedMasterVolumes)
        if (entry.tag == label) tagged = true;
    // Replaces any tag the caller set. With an entry only for A, a voice labelled A gets tag A and
    // one labelled B gets TaggedMasterVolumeOthers. The choice is made once here, while the tag's
    // volume is looked up during play.
    data.Tag = tagged ? label : TaggedMasterVolumeOthers;
    System().Play(IdVoice, label, data, delay, fade);
}

void SoundManager::PlaySe(std::shared_ptr<AudioClip> clip, float volume, const std::string& label,
                          SoundPlayMode mode, bool loop) {
    // Taken before the clip is moved from in the next statement. Without a label the clip's name
    // serves, so clips of different names do not share one.
    const std::string name = label.empty() && clip ? clip->Name() : label;
    System().Play(IdSe, name, SoundData(std::move(clip), mode, volume, loop), 0, SeFadeTime);
}

void SoundManager::PlaySe(std::shared_ptr<AudioClip> clip, const std::string& label, SoundPlayMode mode,
                          bool loop) {
    // The overload with a volume passes a null clip on to the system; this one drops it.
    if (!clip) return;
    PlaySe(std::move(clip), defaultVolume, label, mode, loop);
}

// Without a fade argument, voice stops take defaultVoiceFadeTime, and the other stops, effects
// included, take defaultFadeTime.
void SoundManager::StopBgm() { StopBgm(defaultFadeTime); }
void SoundManager::StopBgm(float fade) { System().StopGroup(IdBgm, fade); }
void SoundManager::StopAmbience() { StopAmbience(defaultFadeTime); }
void SoundManager::StopAmbience(float fade) { System().StopGroup(IdAmbience, fade); }
void SoundManager::StopVoice() { StopVoice(defaultVoiceFadeTime); }
void SoundManager::StopVoice(float fade) { System().StopGroup(IdVoice, fade); }
void SoundManager::StopVoice(std::string_view label) { StopVoice(label, defaultVoiceFadeTime); }
void SoundManager::StopVoice(std::string_view label, float fade) { System().Stop(IdVoice, label, fade); }
void SoundManager::StopVoiceIgnoreLoop() { StopVoiceIgnoreLoop(defaultVoiceFadeTime); }
void SoundManager::StopVoiceIgnoreLoop(float fade) { System().StopIgnoreLoop(IdVoice, fade); }
void SoundManager::StopSeAll() { StopSeAll(defaultFadeTime); }
void SoundManager::StopSeAll(float fade) { System().StopGroup(IdSe, fade); }
void SoundManager::StopSe(std::string_view label, float fade) { System().Stop(IdSe, label, fade); }
void SoundManager::StopGroups(const std::vector<std::string>& names) { StopGroups(names, defaultFadeTime); }

void SoundManager::StopGroups(const std::vector<std::string>& names, float fade) {
    for (const std::string& name : names) System().StopGroup(name, fade);
}

void SoundManager::StopAll() { StopAll(defaultFadeTime); }
void SoundManager::StopAll(float fade) { System().StopAll(fade); }

bool SoundManager::IsPlayingVoice() {
    // Before the first labelled voice there is nothing to ask about, and the system is not created
    // just to answer.
    if (m_currentVoiceCharacterLabel.empty()) return false;
    return System().IsPlaying(IdVoice, m_currentVoiceCharacterLabel);
}

bool SoundManager::IsLoading() { return System().IsLoading(); }

// The volume getters cannot be const, because System() may have to create the system.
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
    for (TaggedMasterVolume& entry : taggedMasterVolumes)
        if (entry.tag == tag) {
            // Sounds already playing with this tag follow, since they compute their volume anew
            // each frame.
            entry.volume = volume;
            return;
        }
    taggedMasterVolumes.push_back({tag, volume});
}

float SoundManager::TaggedVolume(std::string_view tag) const {
    float volume = 1;
    // Entries with the same tag multiply, so 0.5 and 0.8 give 0.4; a tag without an entry leaves
    // the factor at 1.
    for (const TaggedMasterVolume& entry : taggedMasterVolumes)
        if (entry.tag == tag) volume *= entry.volume;
    return volume;
}

void SoundManager::SetDefaultVolume(float volume) {
    // The default is copied into each request, so a change reaches later sounds only.
    if (!SoundApproximately(defaultVolume, volume)) defaultVolume = volume;
}

void SoundManager::SetDefaultFadeTime(float seconds) {
    // Read when a play or stop is requested; fades already running keep their time.
    if (!SoundApproximately(defaultFadeTime, seconds)) defaultFadeTime = seconds;
}

void SoundManager::SetDefaultVoiceFadeTime(float seconds) {
    if (!SoundApproximately(defaultVoiceFadeTime, seconds)) defaultVoiceFadeTime = seconds;
}

}  // namespace game

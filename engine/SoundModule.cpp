/*
 * Collects sound keywords in the scene state and turns them into audio calls when that state is
 * applied. Music and ambience are compared with the applied state, so only a changed name starts
 * or stops them. Effects and voices are queued as events and play on each apply that still finds
 * them in the immediate part.
 */
#include "engine/SoundModule.h"

#include "base/AudioManager.h"

namespace game {

namespace {

bool IsSilence(const std::optional<std::string>& name) { return !name || name->empty(); }

std::unique_ptr<AudioClipCache> MakeCache(int limit) {
    auto cache = std::make_unique<AudioClipCache>();
    cache->SetMaxCount(limit);
    return cache;
}

}  // namespace

bool SoundModule::ApplyCommandToState(const std::string& name, const std::vector<std::string>& args,
                                      SceneState& state, CommandEngine&) {
    // A missing argument becomes an empty name, so "bgm" alone asks for silence, while "se" and
    // "voice" alone queue nothing.
    const std::string first = args.empty() ? std::string() : args.front();
    if (name == "bgm") {
        state.GetPermanent<SoundState>().bgm = first;
    } else if (name == "bgm_fade_time") {
        state.GetPermanent<SoundState>().bgmFadeTime = ParseFloatArg(
            args.empty() ? std::nullopt : std::optional<std::string>(first), DefaultBgmFadeTime);
    } else if (name == "ambient") {
        state.GetPermanent<SoundState>().ambient = first;
    } else if (name == "se") {
        if (!first.empty()) state.GetImmediate<SoundEvents>().ses.push_back(first);
    } else if (name == "voice") {
        if (!first.empty()) state.GetImmediate<SoundEvents>().voices.push_back(first);
    } else if (name == "se_stop") {
        // Drops the effects queued so far but not later ones: "se a", "se_stop", "se b" stops the
        // channel and then plays only b.
        auto& events = state.GetImmediate<SoundEvents>();
        events.ses.clear();
        events.seStop = true;
    } else if (name == "voice_stop") {
        auto& events = state.GetImmediate<SoundEvents>();
        events.voices.clear();
        events.voiceStop = true;
    } else {
        return false;
    }
    return true;
}

void SoundModule::Init() { EnsureCaches(); }

// Called from Init and again from ApplyState, so the caches exist even if a state is applied
// first. A cache already made is kept with its clips.
void SoundModule::EnsureCaches() {
    if (!m_bgmCache) m_bgmCache = MakeCache(BgmCacheLimit);
    if (!m_seCache) m_seCache = MakeCache(SeCacheLimit);
    if (!m_voiceCache) m_voiceCache = MakeCache(VoiceCacheLimit);
}

void SoundModule::ApplyState(CommandEngine&, SceneState& newState, SceneState& appliedState) {
    EnsureCaches();
    static const SoundState kNoSound;
    static const SoundEvents kNoEvents;
    const SoundState* foundState = newState.permanent.Find<SoundState>();
    const SoundState& next = foundState ? *foundState : kNoSound;
    const SoundEvents* foundEvents = newState.immediate.Find<SoundEvents>();
    const SoundEvents& events = foundEvents ? *foundEvents : kNoEvents;
    SoundState& applied = appliedState.GetPermanent<SoundState>();
    const bool sounding = !useExternalPlayer;

    applied.bgmLoop = next.bgmLoop;

    // The applied name is updated even when an external player sounds the scene, so clearing that
    // flag later does not by itself start a name already recorded.
    if (next.ambient != applied.ambient) {
        if (sounding) {
            // Ambience shares the music cache. Silence and a null clip both end in Stop, which
            // passes 0 here instead of the fade time used for starting.
            auto clip = IsSilence(next.ambient) ? nullptr : m_bgmCache->Load(*next.ambient);
            if (clip)
                AudioManager::Play(clip, ambChannel, AudioPlayMode::REPEAT, AudioGroupType::SFX,
                                   AmbientFadeTime);
            else
                AudioManager::Stop(AudioGroupType::SFX, ambChannel, 0);
        }
        applied.ambient = next.ambient;
    }

    // The fade time is read only when the name changes, so "bgm_fade_time" may come before or
    // after "bgm" in the same step, and alone it makes no audio call.
    if (next.bgm != applied.bgm) {
        if (sounding) {
            auto clip = IsSilence(next.bgm) ? nullptr : m_bgmCache->Load(*next.bgm);
            if (clip)
                AudioManager::Play(clip, bgmChannel, AudioPlayMode::REPEAT, AudioGroupType::BGM,
                                   next.bgmFadeTime);
            else
                AudioManager::Stop(AudioGroupType::BGM, bgmChannel, next.bgmFadeTime);
        }
        applied.bgm = next.bgm;
    }

    // A voice stop cuts only the voice channel; the music the state names plays on.
    if (!events.voices.empty() || events.voiceStop)
        AudioManager::Stop(AudioGroupType::VOICE, voiceChannel, 0);
    // The voice channel was stopped once, before this loop, so no stop comes between several
    // voices of one step.
    if (sounding)
        for (const std::string& name : events.voices)
            AudioManager::Play(m_voiceCache->Load(name), voiceChannel, AudioPlayMode::ADD,
                               AudioGroupType::VOICE, 0);

    if (!sounding) return;
    // The stop must come before the plays, or it would cut the effects queued after "se_stop".
    if (events.seStop) AudioManager::Stop(AudioGroupType::SFX, seChannel, 0);
    for (const std::string& name : events.ses)
        AudioManager::Play(m_seCache->Load(name), seChannel, AudioPlayMode::ADD, AudioGroupType::SFX, 0);
}

// Both parts are read from the same text; both go by the name "sound", one in the permanent and
// one in the immediate state.
void SoundModule::StateFromJSON(const std::string& text, SceneState& state) {
    state.permanent.FromJson<SoundState>(text);
    state.immediate.FromJson<SoundEvents>(text);
}

}  // namespace game

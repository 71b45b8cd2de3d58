// SoundModule: the scene module of music, ambience, sound effects and voices. Script keywords
// write the running music and ambience into the permanent state and the step's effects and
// voices into the immediate state; ApplyState starts and stops them through AudioManager,
// with clips loaded by resource name through its clip caches. Sound never holds the runner.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/AudioClipCache.h"
#include "engine/ModuleBase.h"
#include "engine/SceneState.h"

namespace game {

// What plays on: music and ambience by clip name. Absent or empty names mean silence.
struct SoundState : SceneStatePartOf<SoundState> {
    std::optional<std::string> bgm;
    bool bgmLoop = true;  // carried into the applied state only
    std::optional<std::string> ambient;
    float bgmFadeTime = 0.5f;  // seconds, for the music's start and stop

    std::string GetName() const override { return "sound"; }
    PF_JSON_FIELDS(bgm, bgmLoop, ambient, bgmFadeTime)
};

// This step's one-shots.
struct SoundEvents : SceneStatePartOf<SoundEvents> {
    bool voiceStop = false;
    std::vector<std::string> voices;
    bool seStop = false;
    std::vector<std::string> ses;

    std::string GetName() const override { return "sound"; }
    PF_JSON_FIELDS(voiceStop, voices, seStop, ses)
};

class SoundModule : public ModuleBase<SoundModule> {
    PF_COMPONENT(SoundModule, ModuleBase<SoundModule>)
public:
    static constexpr const char* bgmChannel = "music";
    static constexpr const char* ambChannel = "ambient";
    static constexpr const char* seChannel = "sfx";
    static constexpr const char* voiceChannel = "voice";
    static constexpr int BgmCacheLimit = 3;  // shared by music and ambience
    static constexpr int SeCacheLimit = 5;
    static constexpr int VoiceCacheLimit = 1;
    static constexpr float DefaultBgmFadeTime = 0.5f;
    static constexpr float AmbientFadeTime = 0.5f;
    // When set, another player sounds the scene: every audio manager call but the voice
    // channel's stop is skipped.
    static inline bool useExternalPlayer = false;

    bool ApplyCommandToState(const std::string& name, const std::vector<std::string>& args, SceneState& state,
                             CommandEngine& engine) override;
    void Init() override;
    void ApplyState(CommandEngine& engine, SceneState& newState, SceneState& appliedState) override;
    void StateFromJSON(const std::string& text, SceneState& state) override;

private:
    void EnsureCaches();

    std::unique_ptr<AudioClipCache> m_bgmCache;
    std::unique_ptr<AudioClipCache> m_seCache;
    std::unique_ptr<AudioClipCache> m_voiceCache;
};

}  // namespace game

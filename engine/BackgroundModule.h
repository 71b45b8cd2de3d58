// BackgroundModule: the scene module of the full-screen background picture. Script keywords
// write the wanted picture, its variables, the background camera's colour effect and a fade
// time into the scene state; at a wait point the module swaps the canvas object "background",
// dimming the old picture to black and bringing the new one up when a fade time is set.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/ModuleBase.h"
#include "engine/SceneState.h"

namespace game {

struct BackgroundImage {
    // The canvas node to show; absent or empty: no background.
    std::optional<std::string> node;
    // Object variables handed to the canvas; a key set without a value is kept as absent.
    std::map<std::string, std::optional<std::string>> vars;

    PF_JSON_FIELDS(node, vars)
};

struct BackgroundState : SceneStatePartOf<BackgroundState> {
    BackgroundImage image;
    // Colour effect of the background camera (NORMAL, GRAY, SEPIA in any letter case).
    std::optional<std::string> effect;
    // Seconds of a whole picture change (dim out plus light up); 0 or less switches at once.
    float fadeTime = 0;

    std::string GetName() const override { return "background"; }
    PF_JSON_FIELDS(image, effect, fadeTime)
};

struct BackgroundFade {
    BackgroundImage from;
    BackgroundImage to;
    float time = 0;

    PF_JSON_FIELDS(from, to, time)
};

// This step's picture change with a fade, if any.
struct BackgroundTransition : SceneStatePartOf<BackgroundTransition> {
    std::optional<BackgroundFade> fade;

    std::string GetName() const override { return "background"; }
    PF_JSON_FIELDS(fade)
};

class BackgroundModule : public ModuleBase<BackgroundModule> {
    PF_COMPONENT(BackgroundModule, ModuleBase<BackgroundModule>)
public:
    enum class FadeState { FADE_NONE = 0, FADE_OUT = 1, FADE_IN = 2 };

    // The canvas object id of the background.
    static constexpr const char* ObjectId = "background";

    bool ApplyCommandToState(const std::string& name, const std::vector<std::string>& args, SceneState& state,
                             CommandEngine& engine) override;
    void Init() override;
    void ApplyState(CommandEngine& engine, SceneState& newState, SceneState& appliedState) override;
    void StateFromJSON(const std::string& text, SceneState& state) override;
    bool IsReady() override { return m_fadeState == FadeState::FADE_NONE; }
    // finish: the running fade ends on the new picture at full brightness; otherwise it stops
    // where it is.
    void Force(bool finish) override;
    void OnUpdate() override;

    FadeState GetFadeState() const { return m_fadeState; }

private:
    void ShowImage(const BackgroundImage& image);
    static void ApplyEffect(const std::string& name);
    static void SetBrightness(float brightness);

    FadeState m_fadeState = FadeState::FADE_NONE;
    float m_progress = 0;   // 1 down to 0 within each half of a fade
    float m_fadeSpeed = 0;  // progress units per second
    BackgroundImage m_pendingImage;
};

}  // namespace game

// UIModule: the scene module of the in-game UI's share of the scene state — the dialogue line
// and its speaker, the hidden text box and UI — and the one-shot screen effects a script asks
// for (popup, fade, flash, quake, loading screen). Presents through the in-game screen
// (StoryScreen), the camera manager and the page host's modals.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "canvas/CameraManager.h"
#include "engine/ModuleBase.h"
#include "engine/SceneState.h"

namespace game {

enum class FadeDirection { IN, OUT };
PF_ENUM_NAMES(FadeDirection, IN, OUT)

struct UIModuleState : SceneStatePartOf<UIModuleState> {
    std::optional<std::string> Speaker;  // empty for narration
    std::optional<std::string> Text;
    std::optional<std::string> CharacterId;
    std::optional<std::string> Position;
    bool HideText = true;
    bool HideUI = false;

    std::string GetName() const override { return "ui"; }
    PF_JSON_FIELDS(Speaker, Text, CharacterId, Position, HideText, HideUI)
};

struct PopupRequest {
    std::optional<std::string> Title;
    std::optional<std::string> Content;
    PF_JSON_FIELDS(Title, Content)
};

struct QuakeRequest {
    CameraManager::QuakeAxis Axis = CameraManager::QuakeAxis::HORIZONTAL;
    float Time = 0.3f;  // seconds
    float Power = 0.3f;
    PF_JSON_FIELDS(Axis, Time, Power)
};

struct UIModuleApply : SceneStatePartOf<UIModuleApply> {
    bool RestartText = false;
    std::optional<PopupRequest> Popup;
    std::optional<FadeDirection> Fade;
    bool Flash = false;
    std::vector<float> FlashColor{1, 1, 1};  // red, green, blue, 0 to 1
    std::optional<QuakeRequest> Quake;
    bool ShowLoading = false;
    bool HideLoading = false;

    std::string GetName() const override { return "ui"; }
    PF_JSON_FIELDS(RestartText, Popup, Fade, Flash, FlashColor, Quake, ShowLoading, HideLoading)
};

class UIModule : public ModuleBase<UIModule> {
    PF_COMPONENT(UIModule, ModuleBase<UIModule>)
public:
    static constexpr float FadeSeconds = 0.5f;

    // Speaker name to display nickname, read from the resource "canvas" on first need.
    std::optional<std::map<std::string, std::string>> Nicknames;
    // A popup message is open; the runner waits until it is closed.
    bool IsShowingPopup = false;
    // The loading screen opened by "show_loading" is open.
    bool IsLoadingOpen = false;

    bool ApplyCommandToState(const std::string& name, const std::vector<std::string>& args, SceneState& state,
                             CommandEngine& engine) override;
    void ApplyState(CommandEngine& engine, SceneState& newState, SceneState& appliedState) override;
    void Force(bool playing) override;
    void Init() override;
    bool IsReady() override { return !IsShowingPopup; }
    void StateFromJSON(const std::string& text, SceneState& state) override;

    void LoadNicknames();
};

}  // namespace game

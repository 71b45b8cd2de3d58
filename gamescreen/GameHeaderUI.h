// GameHeaderUI: the HUD at the top of the game screen, loaded from "GAME_HEADER_UI": the in-game
// menu button, the play and stop buttons that pause and resume group playback, the microphone
// buttons of voice chat and the hit points. The in-game UI manager loads it through Load, which
// falls back on the footer (GameUI) when the template carries no HUD of its own.
#pragma once

#include <vector>

#include "gamescreen/IGameUI.h"
#include "platform/core/Object.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Transform.h"
#include "ui/TRUIRoles.h"

namespace platform::anim {
class Animator;
}
namespace platform::render {
class Sprite;
}
namespace platform::ui {
class Button;
class Image;
class Text;
}  // namespace platform::ui

namespace game {

class VoiceChatButtonItem;

class GameHeaderUI : public TRUIGameComponent, public IGameUI {
    PF_COMPONENT(GameHeaderUI, TRUIGameComponent)
public:
    static void Describe(platform::scene::Schema<GameHeaderUI>& s);

    // Step 2 of the game screen's component loading: instantiates "GAME_HEADER_UI" under
    // `parent`, adds the localisation binder when it has none, takes the copy's IGameUI or adds
    // a footer (GameUI) when it has none, runs its Init and the two binders without listeners,
    // and after the next physics step its ExecuteAfterOneFrame. The HUD is a TRUIBase component
    // (keep it as a Ref of that); null (logged) when the template does not load.
    static IGameUI* Load(platform::scene::Transform& parent);

    // The play control of group play: Play resumes automatic playback, Stop pauses it. The
    // buttons are the header's descendants "Play", "Stop" and "Wait" (each may be absent).
    struct GamePlayerGroupUI {
        platform::Ref<platform::ui::Button> Play;
        platform::Ref<platform::ui::Button> Stop;
        platform::Ref<platform::ui::Image> Wait;
        platform::Ref<platform::anim::Animator> m_waitAnimator;
        bool isPausedPlayBeforeOpeningMenu = false;

        // Binds the two buttons; shows the paused state when the auto-play preference is off.
        void Initialize(GameHeaderUI& header);
        // The play button shown, and the running story's group playback paused.
        void ShowPaused();
        // Paused when the preference is off; else the stop button shown and playback resumed.
        void RefreshPlayState();
        void OnStop();
        void OnPlay();
        // Opening the in-game menu always pauses; closing it resumes only when playback was
        // playing before and no restart or match end set DisableAutoPlay.
        void PauseForMenu();
        void ResumeAfterMenu();
    };
    // Hit-point images; no code changes them.
    struct HPGroupUI {
        std::vector<platform::Ref<platform::ui::Image>> HPImages;
        std::shared_ptr<platform::render::Sprite> FullSprite;
        std::shared_ptr<platform::render::Sprite> EmptySprite;
        void Initialize() {}
    };

    // Set by the in-game menu when the player restarts the chapter or ends group matching:
    // the next resume after the menu stays paused and clears it.
    static inline bool DisableAutoPlay = false;
    // A one-time request to show the pause-and-stop balloon help (set when a group match
    // starts its play).
    static inline bool Request_BallonHelp_PauseStop = false;
    // With a request: opens the balloon help "pausestop" (1 s delay) over the others' backs,
    // then clears the request. Without one: nothing.
    static void Show_BallonHelp_PauseStop();
    // Back to no request and no disabled auto play (the static registry's reset between runs).
    static void ResetStatics();

    platform::Ref<platform::scene::GameObject> m_onChoiseShowUI;  // hidden at Init
    platform::Ref<platform::ui::Button> m_menuBotton;
    platform::Ref<VoiceChatButtonItem> m_voiceChatButtonItem;  // the microphone buttons; may be absent
    platform::Ref<platform::ui::Text> m_headerText;            // no code writes it

    // IGameUI.
    // The base Init; the menu button opens the in-game menu; the play control and the hit
    // points are set up; m_onChoiseShowUI is hidden.
    void Init() override;
    void GenericBtnsMap(std::function<void(platform::ui::Button&)> listener = {}) override {
        TRUIGameComponent::GenericBtnsMap(std::move(listener));
    }
    void GenericTogBtnsMap(std::function<void(bool)> listener = {}) override {
        TRUIGameComponent::GenericTogBtnsMap(std::move(listener));
    }
    void ExecuteAfterOneFrame() override { TRUIGameComponent::ExecuteAfterOneFrame(); }
    // The base Open when shown, the base Hide when hidden.
    void SetVisible(bool value) override;
    bool Visible() const override { return m_visible; }
    void OnTap() override {}
    void OnNext() override {}
    // Play and stop cannot be pressed while a choice page is open; with the manager's
    // IsEnableQTE set, neither can the menu button nor the microphone buttons.
    void OnOpenEventUI() override { SetEventInteractable(false); }
    void OnCloseEventUI() override { SetEventInteractable(true); }

    // Opens the in-game menu, pauses the play control and resumes it once the menu has ended.
    void OnInGameMenu();
    // The same pause and resume bracket without opening the menu.
    void OnMenu();

    GamePlayerGroupUI& PlayerGroup() { return m_gamePlayerGroupUI; }
    const GamePlayerGroupUI& PlayerGroup() const { return m_gamePlayerGroupUI; }

private:
    void SetEventInteractable(bool on);
    void PauseUntilMenuEnd();
    static platform::routine::Routine WaitForPhysicsStep(platform::Ref<TRUIBase> hud);

    GamePlayerGroupUI m_gamePlayerGroupUI;
    HPGroupUI m_hpGroupUI;
    bool m_visible = false;
};

}  // namespace game

// GameUI: the footer HUD of the game screen: auto-play and fast-forward toggles, home and menu
// buttons, the tap and next animations, the mini-game badge and the video-bonus button with its
// countdown. The in-game UI manager adds it as the HUD only when the header template carries no
// IGameUI of its own (GameHeaderUI::Load); its buttons and toggles are bound by name.
#pragma once

#include <cstdint>
#include <string>

#include "gamescreen/IGameUI.h"
#include "platform/core/Object.h"
#include "platform/core/Signal.h"
#include "platform/routine/Routine.h"
#include "ui/TRUIRoles.h"

namespace platform::anim {
class Animator;
}

namespace game {

class GameUI : public TRUIGameComponent, public IGameUI {
    PF_COMPONENT(GameUI, TRUIGameComponent)
public:
    static void Describe(platform::scene::Schema<GameUI>& s);

    static constexpr const char* AutoToggleName = "TogOnAutoMode";
    static constexpr const char* VideoBonusButtonName = "BtnOnVideoBonus";

    ~GameUI() override;

    // IGameUI.
    // Hidden; the base Init; follows the manager's auto-play events; the badge shows 1 when
    // the user's mini-game status asks for one, else it is hidden.
    void Init() override;
    void GenericBtnsMap(std::function<void(platform::ui::Button&)> listener = {}) override {
        TRUIGameComponent::GenericBtnsMap(std::move(listener));
    }
    void GenericTogBtnsMap(std::function<void(bool)> listener = {}) override {
        TRUIGameComponent::GenericTogBtnsMap(std::move(listener));
    }
    void ExecuteAfterOneFrame() override { TRUIGameComponent::ExecuteAfterOneFrame(); }
    void SetVisible(bool value) override;
    bool Visible() const override { return m_visible; }
    // The animator's "tap" set and "next" reset; nothing without an animator.
    void OnTap() override;
    // "tap" reset and "next" set.
    void OnNext() override;
    void OnOpenEventUI() override {}
    void OnCloseEventUI() override {}

    // Bound by name ("Tog…" and "Btn…").
    void OnAutoMode(bool on);
    void OnFastFoward(bool on);
    void OnHome();
    void OnMenu();
    // Plays a rewarded video for the bonus when one is due and a video is ready; else nothing.
    void OnVideoBonus();

    // On: only the buttons on the auto toggle's object stay shown (nothing without the toggle).
    // Off: the toggle is unchecked and every button shown.
    void ToggleByAutoMode(bool on);
    // The descendant image "Badge" shown when count > 0, its text "count" showing count.
    void ShowBadge(int count);
    // Asks before playing the video; a watched video requests the bonus from the server. A
    // video that fails shows "NO_AD_ERROR" and requests nothing.
    platform::routine::Routine PlayVideo();
    // The video-bonus button, its "on" and "off" images and its "timer" text (each frame).
    void RefreshVideoBonus();

    void Update() override;

private:
    platform::anim::Animator* FooterAnimator();

    platform::Ref<platform::anim::Animator> m_animator;
    bool m_animatorLooked = false;
    bool m_visible = false;
    // The listeners on the manager's auto-play events, removed with the footer.
    std::uint64_t m_accelerate = 0;
    std::uint64_t m_accelerateStops = 0;
};

}  // namespace game

// ModalBalloonHelp: the transparent modal that points at a control of the screen below it with
// a help balloon ("pausestop": the header's pause and stop buttons, "present": the menu button).
// Opened through GlobalSceneManager::ShowModal with "helptype" and "startdelay": it fades its
// "bg" in after the delay, runs the BalloonHelp that sits in the target control, fades out
// once the balloon has finished and closes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/FieldTraits.h"
#include "platform/core/Object.h"
#include "ui/TRUIModal.h"

namespace platform::ui {
class CanvasGroup;
}

namespace game {

class BalloonHelp;

enum class BalloonModalState : std::int32_t { None = 0, FadeIn = 1, Running = 2, FadeOut = 3, End = 4 };
PF_ENUM_NAMES(BalloonModalState, None, FadeIn, Running, FadeOut, End)

class ModalBalloonHelp : public TRUIModal {
    PF_COMPONENT(ModalBalloonHelp, TRUIModal)
public:
    static constexpr const char* PARAM_HELPTYPE = "helptype";
    static constexpr const char* PARAM_STARTDELAY = "startdelay";
    static constexpr const char* HELPTYPE_PAUSESTOP = "pausestop";
    static constexpr const char* HELPTYPE_PRESENT = "present";
    static constexpr const char* TARGET_PAUSESTOP = "GamePlayerBottons";
    static constexpr const char* TARGET_PRESENT = "MenuButton";
    static constexpr const char* NameBackground = "bg";
    static constexpr float BgFadeSeconds = 0.25f;  // the "bg" fade in and out
    // Seconds in all that a running balloon may stay under a hidden screen before it is ended.
    static constexpr float HiddenGraceSeconds = 3;

    // Finds the target and its balloon and starts the fade in; with no balloon to run, the
    // modal closes on its first frame.
    void Init() override;
    void OnOpen() override;
    void Resume() override;
    void Update() override;
    // A disabled modal is killed.
    void OnDisable() override;

    // Unless the state is None: the modal hidden and the state None.
    void KillBallon();
    // Forwarded to the balloon: end it early; hide its frame.
    void EndBallon();
    void HideBallon();

    // 0 none, 1 pause-stop, 2 present; from "helptype".
    std::int32_t HelpType() const { return m_helpType; }
    float StartDelay() const { return m_startDelay; }
    BalloonModalState State() const { return m_state; }
    // The balloon found in the target; null when none.
    BalloonHelp* Balloon() const { return m_balloon.Get(); }
    // The help type a "helptype" text names; 0 for any other text.
    static std::int32_t HelpTypeOf(const std::string& text);
    // The object searched for a help type; null for 0 and unknown types.
    static const char* TargetOf(std::int32_t helpType);

private:
    // The first object named `name` in the tree that holds the modal, in hierarchy order,
    // inactive ones included.
    platform::scene::Transform* FindTarget(const std::string& name);
    void BeginBalloon();
    // Fades "bg" after the delay; done runs at the end unless the state changed meanwhile.
    void StartFade(float from, float to, float delay, void (ModalBalloonHelp::*done)());
    void OnFadedIn();
    void OnFadedOut();

    std::int32_t m_helpType = 0;
    float m_startDelay = 0;
    platform::Ref<BalloonHelp> m_balloon;
    platform::Ref<platform::ui::CanvasGroup> m_fade;
    BalloonModalState m_state = BalloonModalState::None;
    bool m_closePending = false;
    float m_hiddenSeconds = 0;  // while running, under a hidden screen
};

}  // namespace game

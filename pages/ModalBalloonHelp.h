// ModalBalloonHelp: the transparent modal that points at a control of the screen below it with
// a help balloon ("pausestop": the header's pause and stop buttons, "present": the menu button).
// Opened through GlobalSceneManager::ShowModal with "helptype" and "startdelay".
#pragma once

#include <cstdint>

#include "ui/TRUIModal.h"

namespace game {

class ModalBalloonHelp : public TRUIModal {
    PF_COMPONENT(ModalBalloonHelp, TRUIModal)
public:
    static constexpr const char* PARAM_HELPTYPE = "helptype";
    static constexpr const char* PARAM_STARTDELAY = "startdelay";
    static constexpr const char* HELPTYPE_PAUSESTOP = "pausestop";
    static constexpr const char* HELPTYPE_PRESENT = "present";
    static constexpr const char* TARGET_PAUSESTOP = "GamePlayerBottons";
    static constexpr const char* TARGET_PRESENT = "MenuButton";

    void Init() override;
    void OnOpen() override;
    void Resume() override;
    void Update() override;

    // 0 none, 1 pause-stop, 2 present; from "helptype".
    std::int32_t HelpType() const { return m_helpType; }
    float StartDelay() const { return m_startDelay; }
    // The help type a "helptype" text names; 0 for any other text.
    static std::int32_t HelpTypeOf(const std::string& text);

private:
    std::int32_t m_helpType = 0;
    float m_startDelay = 0;
    bool m_closePending = false;
};

}  // namespace game

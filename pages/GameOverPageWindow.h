// GameOverPageWindow: the page the runner opens at a game over; it carries the command ids
// where the chapter continues or skips to ("continue_commandid", "skip_commandid").
#pragma once

#include "ui/TRUIWindow.h"

namespace game {

class GameOverPageWindow : public TRUIWindow {
    PF_COMPONENT(GameOverPageWindow, TRUIWindow)
public:
    static constexpr const char* KeyContinue = "continue_commandid";
    static constexpr const char* KeySkip = "skip_commandid";

    void Init() override;

    // 0 when the page data has none.
    int ContinueCommandId() const { return m_continueId; }
    int SkipCommandId() const { return m_skipId; }

private:
    int m_continueId = 0;
    int m_skipId = 0;
};

}  // namespace game

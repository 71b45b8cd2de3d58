// QTEPageWindow: the page of a quick-time event. GameUIManager::OpenQTE and OpenBarrageQTE open
// it with a QTEPageParam under "Param"; Init takes the command from it.
#pragma once

#include <memory>

#include "ui/TRUIWindow.h"

namespace game {

class CommandV1;

// What the QTE page is opened with: the QTE command of the runner's list.
struct QTEPageParam {
    const CommandV1* Command = nullptr;
};

class QTEPageWindow : public TRUIWindow {
    PF_COMPONENT(QTEPageWindow, TRUIWindow)
public:
    static constexpr const char* KeyParam = "Param";

    void Init() override;

    // Null when the page was opened without a parameter.
    const QTEPageParam* Param() const { return m_param.get(); }
    // The QTE has ended and shown its result; the runner polls it once a frame.
    virtual bool IsFinished() const { return m_finished; }
    // The page's play calls it once the result has been shown.
    void Finish() { m_finished = true; }

private:
    bool m_finished = false;
    std::shared_ptr<const QTEPageParam> m_param;
};

}  // namespace game

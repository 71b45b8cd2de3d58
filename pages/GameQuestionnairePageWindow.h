// GameQuestionnairePageWindow: the questionnaire page of a running chapter. GameUIManager opens
// it once per chapter; "IsOverStory" tells whether the story has ended.
#pragma once

#include "ui/TRUIWindow.h"

namespace game {

class GameQuestionnairePageWindow : public TRUIWindow {
    PF_COMPONENT(GameQuestionnairePageWindow, TRUIWindow)
public:
    static constexpr const char* KeyIsOverStory = "IsOverStory";

    void Init() override;
    bool IsOverStory() const { return m_isOverStory; }

private:
    bool m_isOverStory = false;
};

}  // namespace game

// FirstQuestionnairePageWindow: the first-run questionnaire page that follows chapter 1
// (GameUIManager::OpenFirstQuestionnairePage keeps it). Its routines fetch and answer a
// questionnaire behind the loading modal; the login chain and the runner fetch through them.
#pragma once

#include <functional>
#include <optional>

#include "api/QuestionnaireRecords.h"
#include "platform/routine/Routine.h"
#include "ui/TRUIWindow.h"

namespace game {

class FirstQuestionnairePageWindow : public TRUIWindow {
    PF_COMPONENT(FirstQuestionnairePageWindow, TRUIWindow)
public:
    // A routine that shows the gauge loading modal, fetches questionnaire `questionId`
    // ("010011"), calls back with it, or with none when the answer holds none or the fetch
    // failed, then hides the modal. Stopped early, it hides the modal and never calls back.
    static platform::routine::Routine SendGetQuestionnaire(
        int questionId, std::function<void(std::optional<QuestionnaireData>)> callback);
};

}  // namespace game

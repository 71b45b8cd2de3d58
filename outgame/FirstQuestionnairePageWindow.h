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
    // A routine that sends the answers behind the gauge loading modal and calls back once the
    // server has answered: sent is false when the answers could not be sent, in which case they
    // are kept in the user folder for ResendKeptAnswers.
    static platform::routine::Routine SendAnswerQuestionnaire(std::shared_ptr<QuestionnaireData> data,
                                                              std::function<void(bool sent)> callback);
    // Sends the answers kept by a failed SendAnswerQuestionnaire once more, one after the other,
    // and forgets those the server took; done runs when all have been tried (at once when none
    // is kept). A kept file that does not read is logged and removed.
    static void ResendKeptAnswers(std::function<void()> done);
};

}  // namespace game

// FirstQuestionnairePageWindow: the first-run questionnaire page that follows chapter 1
// (GameUIManager::OpenFirstQuestionnairePage keeps it). The runner also asks it to fetch the
// questionnaire before the chapter ends; the server request is not in this build, so the fetch
// logs that it would open and gives no questionnaire.
#pragma once

#include <functional>
#include <optional>

#include "platform/routine/Routine.h"
#include "ui/TRUIWindow.h"

namespace game {

// A questionnaire from the server: its question id and whether the player answered it.
struct QuestionnaireData {
    int question_id = 0;
    bool is_answered = false;
};

class FirstQuestionnairePageWindow : public TRUIWindow {
    PF_COMPONENT(FirstQuestionnairePageWindow, TRUIWindow)
public:
    // A routine that fetches questionnaire `questionId` and calls back with it, or with none
    // when it could not be fetched.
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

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
};

}  // namespace game

// FirstQuestionnairePageWindow: the first-run questionnaire that follows chapter 1. What the
// runner asks of it: fetch the questionnaire before the chapter ends. The server request and the
// page are not in this build: the fetch logs that it would open and gives no questionnaire.
#pragma once

#include <functional>
#include <optional>

#include "platform/routine/Routine.h"

namespace game {

// A questionnaire from the server: its question id and whether the player answered it.
struct QuestionnaireData {
    int question_id = 0;
    bool is_answered = false;
};

class FirstQuestionnairePageWindow {
public:
    // A routine that fetches questionnaire `questionId` and calls back with it, or with none
    // when it could not be fetched.
    static platform::routine::Routine SendGetQuestionnaire(
        int questionId, std::function<void(std::optional<QuestionnaireData>)> callback);
};

}  // namespace game

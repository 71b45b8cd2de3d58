// ApiManager's questionnaire calls: the fetch of a questionnaire and the player's answer.
#include "api/ApiManager.h"
#include "api/QuestionnaireRecords.h"

namespace game {

using platform::Status;
using platform::formats::MsgPackView;

// Unpacks the answer and moves the result into onSuccess. The callback takes an optional, so
// whoever supplies it must be ready for an empty one.
void ApiManager::RequestGetQuestionnaire(std::int32_t questionId,
                                         std::function<void(std::optional<QuestionnaireData>)> onSuccess,
                                         std::function<void()> onFailure) {
    GetQuestionnaireRequest request;
    request.QuestionId = questionId;
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](MsgPackView answer) -> Status {
            auto questionnaire = QuestionnaireData::Unpack(answer);
            // An unreadable answer becomes the handler's own status, and onSuccess is then not
            // called.
            if (!questionnaire) return questionnaire.Err();
            if (onSuccess) onSuccess(std::move(*questionnaire));
            return {};
        },
        std::move(onFailure));
}

void ApiManager::RequestAnswerQuestionnaire(const QuestionnaireData& answer, std::function<void()> onSuccess,
                                            std::function<void()> onFailure) {
    AnswerQuestionnaireRequest request;
    // The whole questionnaire record is copied into the request. onSuccess gets no data back,
    // because the content of the server's answer is not passed on.
    request.Answer = answer;
    SendRequest(request.packed(), AnswerIgnored(std::move(onSuccess)), std::move(onFailure));
}

}  // namespace game

#include "outgame/FirstQuestionnairePageWindow.h"

#include <utility>

#include "platform/log/Log.h"

namespace game {

platform::routine::Routine FirstQuestionnairePageWindow::SendGetQuestionnaire(
    int questionId, std::function<void(std::optional<QuestionnaireData>)> callback) {
    platform::log::Log::Info(
        "Questionnaire {} would be fetched and its page opened; this build has no server for it", questionId);
    if (callback) callback(std::nullopt);
    co_return;
}

}  // namespace game

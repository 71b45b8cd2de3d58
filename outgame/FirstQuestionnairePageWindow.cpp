#include "outgame/FirstQuestionnairePageWindow.h"

#include <memory>
#include <utility>

#include "api/ApiManager.h"
#include "platform/log/Log.h"
#include "ui/ModalFacade.h"

namespace game {

namespace {

// What a fetch shares with its API callbacks. The routine's frame owns the guard; once the
// routine ends or is stopped the late callbacks find it gone and do nothing.
struct FetchState {
    bool Done = false;
    std::function<void(std::optional<QuestionnaireData>)> Callback;

    void Finish(std::optional<QuestionnaireData> received) {
        if (Done) return;
        Done = true;
        if (Callback) Callback(std::move(received));
    }
};

// Hides the loading modal however the routine ends.
struct LoadingGuard {
    platform::Ref<TRUIBase> Loading;
    ~LoadingGuard() {
        if (TRUIBase* modal = Loading.Get()) modal->Hide();
    }
};

}  // namespace

platform::routine::Routine FirstQuestionnairePageWindow::SendGetQuestionnaire(
    int questionId, std::function<void(std::optional<QuestionnaireData>)> callback) {
    auto state = std::make_shared<FetchState>();
    state->Callback = std::move(callback);
    ApiManager* api = ApiManager::Instance();
    if (!api) {
        platform::log::Log::Error("Questionnaire {} cannot be fetched: no API manager", questionId);
        state->Finish(std::nullopt);
        co_return;
    }
    LoadingGuard guard{platform::Ref<TRUIBase>(ModalFacade::ShowLoading(true, LoadingStyle::Gauge))};
    const std::weak_ptr<FetchState> weak = state;
    api->RequestGetQuestionnaire(
        questionId,
        [weak](std::optional<QuestionnaireData> received) {
            if (auto live = weak.lock()) live->Finish(std::move(received));
        },
        [weak, questionId] {
            platform::log::Log::Warning("Questionnaire {} was not fetched", questionId);
            if (auto live = weak.lock()) live->Finish(std::nullopt);
        });
    co_yield platform::routine::Wait::Until([live = state.get()] { return live->Done; });
}

}  // namespace game

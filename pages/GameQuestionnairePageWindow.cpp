/*
 * Takes the player off the questionnaire page when its button is pressed, in one of two ways
 * chosen by a flag read from the page data. With the flag set, a review modal, then a message,
 * leads to the title scene; otherwise the story is reset through the API manager and its first
 * episode starts. The ways out are hooks in shell, and a missing one is logged when its turn
 * comes.
 */
#include "pages/GameQuestionnairePageWindow.h"

#include <utility>

#include "api/ApiManager.h"
#include "data/MasterDataManager.h"
#include "data/UserSaveData.h"
#include "pages/PageData.h"
#include "platform/log/Log.h"
#include "platform/scene/Schema.h"
#include "ui/ModalFacade.h"
#include "ui/ModalReview.h"
#include "ui/PrefabTables.h"

namespace game {

using platform::log::Log;

void GameQuestionnairePageWindow::Describe(platform::scene::Schema<GameQuestionnairePageWindow>& s) {
    s.Method("OnClickNext", &GameQuestionnairePageWindow::OnClickNext);
}

void GameQuestionnairePageWindow::Open() {
    TRUIWindow::Open();
    // "BtnOnClickNext"; the window is kept and opened again, so it is bound once.
    if (!m_bound) GenericBtnsMap();
    m_bound = true;
}

void GameQuestionnairePageWindow::Init() {
    TRUIWindow::Init();
    isOverStory = PageData::Get<bool>(data, KeyIsOverStory, false);
}

void GameQuestionnairePageWindow::ExecuteAfterOneFrame() {
    TRUIWindow::ExecuteAfterOneFrame();
    // Data without the key leaves the flag as it stands; reading it unconditionally would turn it
    // back to false.
    if (data && data->contains(KeyIsOverStory))
        isOverStory = PageData::Get<bool>(data, KeyIsOverStory, false);
}

void GameQuestionnairePageWindow::OnClickNext() {
    Hide();
    if (isOverStory) {
        // The callbacks below run after this method has returned, so they hold their own copy of
        // the hooks and need nothing from the page.
        const Shell copy = shell;
        ModalFacade::ShowModal<ModalReview>(
            ModalPrefabTable::MODAL_REVIEW(), nullptr,
            [copy](const UIData&) {
                const MasterDataManager* master = MasterDataManager::Instance();
                // Without master data the key itself becomes the message text.
                const std::string text = master ? master->I18N(KeyOtherApps) : std::string(KeyOtherApps);
                ModalFacade::ShowMessageModal(text, std::string(), [copy] {
                    if (copy.LeaveToTitle)
                        copy.LeaveToTitle();
                    else
                        Log::Error("GameQuestionnairePage: no way to the title scene");
                });
            },
            true);
        return;
    }
    // A failed reset brings the page back, so the player is not left on an empty game screen.
    platform::Ref<GameQuestionnairePageWindow> self(this);
    RestartStory(shell, [self] {
        if (GameQuestionnairePageWindow* page = self.Get()) page->Open();
    });
}

// onFailed may run before this returns, when a precondition is missing, or later, when the request
// fails. On success it is not called.
void GameQuestionnairePageWindow::RestartStory(const Shell& shell, std::function<void()> onFailed) {
    const std::optional<FirstEpisode> first =
        shell.FindFirstEpisode ? shell.FindFirstEpisode() : std::nullopt;
    ApiManager* api = ApiManager::Instance();
    // Checked before the loading modal is shown, so this early exit has none to hide.
    if (!first || !first->Save || !api) {
        Log::Error("The story cannot start again: {}", !first         ? "no first episode"
                                                       : !first->Save ? "its save does not read"
                                                                      : "no API manager");
        if (onFailed) onFailed();
        return;
    }
    TRUIBase* shown = ModalFacade::ShowLoading(true, LoadingStyle::Normal);
    platform::Ref<TRUIBase> loading(shown);
    // shell is only a reference and first a local, while the answer may come after both are gone;
    // the callbacks therefore capture copies.
    const std::function<void(std::int32_t, std::int32_t)> start = shell.StartEpisode;
    const FirstEpisode episode = *first;
    api->RequestUserStoryReset(
        *episode.Save,
        [loading, start, episode] {
            if (TRUIBase* modal = loading.Get()) modal->Hide();
            if (start)
                start(episode.DramaId, episode.EpisodeId);
            else
                Log::Error("The story was reset but nothing starts it");
        },
        [loading, onFailed = std::move(onFailed)] {
            if (TRUIBase* modal = loading.Get()) modal->Hide();
            Log::Warning("The story's reset failed; the questionnaire page stays");
            if (onFailed) onFailed();
        });
}

}  // namespace game

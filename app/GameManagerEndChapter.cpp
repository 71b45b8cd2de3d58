// GameManager::EndChapter, the developer operation that declares the story's play-through
// finished, and what the questionnaire page it opens asks of the game shell.
#include <optional>

#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "data/MasterDataManager.h"
#include "data/UserSaveData.h"
#include "gamescreen/GameUIManager.h"
#include "pages/GameQuestionnairePageWindow.h"
#include "platform/log/Log.h"
#include "platform/scene/Schema.h"

namespace game {

using platform::log::Log;

namespace {

// FindFirstEpisode reads the save from this slot and StartEpisode starts in it, so the page is
// told about the same slot it may go on to play.
constexpr std::int32_t StorySlot = 1;

std::string Text(const char* key) {
    const MasterDataManager* master = MasterDataManager::Instance();
    return master ? master->I18N(key) : std::string(key);
}

// The callbacks capture nothing from here and look up the managers when they run, so the page can
// keep its shell long after this function has returned.
GameQuestionnairePageWindow::Shell QuestionnaireShell() {
    GameQuestionnairePageWindow::Shell shell;
    shell.FindFirstEpisode = []() -> std::optional<GameQuestionnairePageWindow::FirstEpisode> {
        GameManager* game = GameManager::Instance();
        const MasterDataManager* master = MasterDataManager::Instance();
        const DramaMasterData* drama =
            game && master ? master->GetDramaMasterData(game->PackageName) : nullptr;
        // One exit covers a missing game, missing master data, an unknown drama and a drama
        // without episodes; front() below needs a list that is not empty.
        if (!drama || drama->EpisodeList.empty()) return std::nullopt;
        GameQuestionnairePageWindow::FirstEpisode first;
        first.DramaId = drama->DramaId;
        first.EpisodeId = drama->EpisodeList.front().EpisodeId;
        first.Save = game->LoadSaveData(first.DramaId, first.EpisodeId, StorySlot);
        return first;
    };
    shell.StartEpisode = [](std::int32_t dramaId, std::int32_t episodeId) {
        if (GameManager* game = GameManager::Instance())
            game->RequestGameStart(dramaId, episodeId, StorySlot);
    };
    shell.LeaveToTitle = [] {
        // With a screen, the title load is the callback of the fade; without one it runs directly,
        // so leaving does not depend on the UI.
        const auto title = [] { GlobalSceneManager::LoadTitleScene([] {}); };
        if (GameUIManager* ui = GameUIManager::Instance())
            ui->FadeCanvas(false, title);
        else
            title();
    };
    return shell;
}

void OpenQuestionnaire(bool isOverStory) {
    GameUIManager* ui = GameUIManager::Instance();
    GameQuestionnairePageWindow* page = ui ? ui->OpenQuestionnaire(isOverStory) : nullptr;
    if (page)
        page->shell = QuestionnaireShell();
    else
        Log::Warning("EndChapter: no questionnaire page opened (one is open already, or no game screen)");
}

}  // namespace

void GameManager::Describe(platform::scene::Schema<GameManager>& s) {
    s.Method("EndChapter", &GameManager::EndChapter);
}

// The save is marked before the screen is looked up, so the chapter end is recorded even when
// nothing can be asked. The first question opens the questionnaire with false; its other answer
// leads to a second question, which opens it with true or restarts the story.
void GameManager::EndChapter() {
    ForgetActiveThread();
    ReachChapterEnd();
    GameUIManager* ui = GameUIManager::Instance();
    if (!ui) {
        Log::Error("EndChapter: no game screen to ask on");
        return;
    }
    ui->ShowMessageModal(
        Text("DEBUG_END_CHAPTER_MIDDLE"), std::string(), [] { OpenQuestionnaire(false); },
        [] {
            // This runs when the player answers, so the screen is looked up again instead of
            // keeping the earlier pointer.
            GameUIManager* again = GameUIManager::Instance();
            if (!again) return;
            again->ShowMessageModal(
                Text("DEBUG_END_CHAPTER_LAST"), std::string(), [] { OpenQuestionnaire(true); },
                [] { GameQuestionnairePageWindow::RestartStory(QuestionnaireShell(), {}); }, false);
        },
        false);
}

}  // namespace game

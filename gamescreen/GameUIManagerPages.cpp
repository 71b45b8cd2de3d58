// The story pages of GameUIManager: the choice, QTE, cipher, game-over, questionnaire, ending
// and question pages the runner and the menus open over the in-game windows.
#include "gamescreen/GameUIManager.h"

#include "gamescreen/FadeScreenUI.h"
#include "gamescreen/GameHeaderUI.h"
#include "gamescreen/GameTextScrollerUI.h"
#include "outgame/EndingListPageWindow.h"
#include "outgame/EndingRankPageWindow.h"
#include "outgame/FirstQuestionnairePageWindow.h"
#include "outgame/ModalCommonMenu.h"
#include "pages/ChoiceSelectPageWindow.h"
#include "pages/CryptographPageWindow.h"
#include "pages/GameOverPageWindow.h"
#include "pages/GameQuestionnairePageWindow.h"
#include "pages/QTEPageWindow.h"
#include "pages/QuestionUI.h"
#include "platform/log/Log.h"
#include "ui/PrefabTables.h"

namespace game {

using platform::log::Log;

// Gives null in two cases: ShowWindow returned nothing, or the window it opened is not a T, which
// is the case logged here. Every page opened this way passes true for hideOthers. The template is
// defined in this source file, so its uses belong here too; another source file would have no
// definition to instantiate.
template <class T>
T* GameUIManager::OpenPage(const std::string& path, UIData data, UICompleteCallback callback) {
    TRUIBase* window = ShowWindow(path, std::move(data), std::move(callback), true);
    T* page = dynamic_cast<T*>(window);
    if (window && !page) Log::Warning("GameUIManager: the window {} is not a {}", path, T::StaticTypeName());
    return page;
}

ChoiceSelectPageWindow* GameUIManager::OpenChoiceSelect(const ChoiceStartCommand* cmd,
                                                        ChoiceAnswerType answerType, bool isFirstTime,
                                                        int currentLife, std::vector<int> selectedIds) {
    // The command goes into the map as a plain pointer, not a copy, so it has to outlive the
    // page's use of it.
    auto data = std::make_shared<UIDataMap>();
    (*data)[ChoiceSelectPageWindow::KeyCommand] = cmd;
    (*data)[ChoiceSelectPageWindow::KeyAnswerType] = answerType;
    (*data)[ChoiceSelectPageWindow::KeyIsFirstTime] = isFirstTime;
    (*data)[ChoiceSelectPageWindow::KeyCurrentLife] = currentLife;
    (*data)[ChoiceSelectPageWindow::KeySelectedIds] = std::move(selectedIds);
    // The question is the dialogue log's newest line: the options leave it readable.
    if (const auto* log = dynamic_cast<const GameTextScrollerUI*>(GameText()); log && !TextBoxHidden())
        if (const auto question = log->NewestBubbleWorldRect())
            (*data)[ChoiceSelectPageWindow::KeyKeepVisible] = *question;
    // The keep-visible entry exists only when the text box is a scroller log, is not hidden and
    // has a newest bubble. In every other case the key is absent, not set to an empty rectangle.
    // With no text box loaded, the cast of null gives null and the block is skipped.
    return OpenPage<ChoiceSelectPageWindow>("Windows/ChoiceSelectPage", data, nullptr);
}

QTEPageWindow* GameUIManager::OpenQTE(const CommandV1* cmd) {
    auto data = std::make_shared<UIDataMap>();
    (*data)[QTEPageWindow::KeyParam] = std::make_shared<const QTEPageParam>(QTEPageParam{cmd, {}});
    return OpenPage<QTEPageWindow>("Windows/QTEPage", data, nullptr);
}

// Both kinds share one page and one parameter, so only the content of cmd can tell a barrage from
// a plain QTE.
QTEPageWindow* GameUIManager::OpenBarrageQTE(const CommandV1* cmd) { return OpenQTE(cmd); }

// Two callbacks travel by different routes: onResult goes inside the data for the page to call
// with the puzzle's result, while callback is handed to ShowWindow as the window's own completion.
void GameUIManager::OpenCryptograph(const CryptographData& puzzle,
                                    std::function<void(const CryptographResult&)> onResult,
                                    UICompleteCallback callback) {
    auto data = std::make_shared<UIDataMap>();
    (*data)[CryptographPageWindow::KeyData] = puzzle;
    (*data)[CryptographPageWindow::KeyOnResult] = CryptographPageWindow::ResultAction(std::move(onResult));
    // HUD() may be null or the footer; the cast then fails and the page gets no header entry.
    if (auto* header = dynamic_cast<GameHeaderUI*>(HUD()))
        (*data)[CryptographPageWindow::KeyHeader] =
            platform::Ref<platform::scene::GameObject>(&header->GetGameObject());
    // The query is stored in the page's data and can be called long after this method returns, so
    // it holds a Ref and looks the manager up on each call instead of capturing this.
    const platform::Ref<GameUIManager> self(this);
    (*data)[CryptographPageWindow::KeyMenuEnd] = CryptographPageWindow::MenuEndQuery([self] {
        const GameUIManager* ui = self.Get();
        // With the manager gone the answer is true, so a page waiting for the menu to end is not
        // held up.
        return !ui || ui->IsMenuEnd();
    });
    ShowWindow("Windows/CryptographPage", data, std::move(callback), true);
}

// The hooks are static and shared by all game-over pages, and each call sets them again. They are
// set before ShowWindow so that the page finds them from the moment it opens. They capture nothing
// and ask for Instance() when run.
void GameUIManager::OpenGameOver(int continueId, int skipId, UICompleteCallback callback) {
    // The page fades this screen in and opens the in-game menu through its hooks.
    GameOverPageHooks::FadeScreen = []() -> platform::scene::GameObject* {
        const GameUIManager* ui = Instance();
        FadeScreenUI* fade = ui ? ui->FadeScreen() : nullptr;
        return fade ? &fade->GetGameObject() : nullptr;
    };
    GameOverPageHooks::FadeIn = [](float seconds, std::function<void()> done) {
        const GameUIManager* ui = Instance();
        FadeScreenUI* fade = ui ? ui->FadeScreen() : nullptr;
        // Without a manager or fade screen, done runs at once, so whatever follows the fade still
        // happens. An empty done is skipped, as calling an empty std::function throws.
        if (!fade) {
            if (done) done();
            return;
        }
        fade->Fade(FadeScreenUI::Direction::IN, seconds, std::move(done), FadeScreenUI::FadeColor::BLACK);
    };
    GameOverPageHooks::OpenMenu = [] { ModalCommonMenu::Show(nullptr); };
    auto data = std::make_shared<UIDataMap>();
    (*data)[GameOverPageWindow::KeyContinue] = continueId;
    (*data)[GameOverPageWindow::KeySkip] = skipId;
    ShowWindow("Windows/GameOverPage", data, std::move(callback), true);
}

// Null until a page has been kept, since casting a null pointer gives null. The Open methods use
// this and the three accessors below to choose between opening the kept page again and loading a
// new one.
EndingListPageWindow* GameUIManager::EndingListUI() const {
    return dynamic_cast<EndingListPageWindow*>(m_endingListUI.Get());
}
EndingRankPageWindow* GameUIManager::EndingRankUI() const {
    return dynamic_cast<EndingRankPageWindow*>(m_endingRankUI.Get());
}
GameQuestionnairePageWindow* GameUIManager::GameQuestionnaireUI() const {
    return dynamic_cast<GameQuestionnairePageWindow*>(m_gameQuestionnaireUI.Get());
}
FirstQuestionnairePageWindow* GameUIManager::FirstQuestionnairePageUI() const {
    return dynamic_cast<FirstQuestionnairePageWindow*>(m_firstQuestionnaireUI.Get());
}

EndingListPageWindow* GameUIManager::OpenEndingList(UICompleteCallback callback) {
    // A kept page is opened in place, without passing through ShowWindow or loading the template
    // again.
    if (EndingListPageWindow* page = EndingListUI()) {
        page->Open();
        page->Init();
        return page;
    }
    auto data = std::make_shared<UIDataMap>();
    (*data)[EndingListPageWindow::KeyIsUIManager] = false;
    EndingListPageWindow* page =
        OpenPage<EndingListPageWindow>(EndingListPageWindow::PagePath, data, std::move(callback));
    // A failed load stores null here, so the next call tries to load again.
    m_endingListUI = platform::Ref<TRUIBase>(page);
    return page;
}

EndingRankPageWindow* GameUIManager::OpenEndingRank(UIData data, UICompleteCallback callback) {
    // Moving data and callback inside this branch is fine because it returns; the load below runs
    // only when they are untouched.
    if (EndingRankPageWindow* page = EndingRankUI()) {
        // Opened again as a window, so that its one-frame-later request asks for the new ending's
        // list.
        ShowWindow(*page, std::move(data), std::move(callback), true);
        return page;
    }
    EndingRankPageWindow* page =
        OpenPage<EndingRankPageWindow>("Windows/EndingRankPage", std::move(data), std::move(callback));
    m_endingRankUI = platform::Ref<TRUIBase>(page);
    return page;
}

GameQuestionnairePageWindow* GameUIManager::OpenQuestionnaire(bool isOverStory) {
    GameQuestionnairePageWindow* kept = GameQuestionnaireUI();
    // Null here means the page is already open, so a second request neither restarts it nor
    // replaces its data. Callers also get null when the first load fails.
    if (kept && kept->GetGameObject().ActiveSelf()) return nullptr;
    auto data = std::make_shared<UIDataMap>();
    (*data)[GameQuestionnairePageWindow::KeyIsOverStory] = isOverStory;
    if (kept) {
        // The page was closed: it opens again with the new data.
        ShowWindow(*kept, std::move(data), nullptr, true);
        return kept;
    }
    GameQuestionnairePageWindow* page =
        OpenPage<GameQuestionnairePageWindow>("Windows/GameQuestionnairePage", data, nullptr);
    m_gameQuestionnaireUI = platform::Ref<TRUIBase>(page);
    return page;
}

FirstQuestionnairePageWindow* GameUIManager::OpenFirstQuestionnairePage(UIData data,
                                                                        UICompleteCallback callback) {
    if (FirstQuestionnairePageWindow* page = FirstQuestionnairePageUI()) {
        // The new data and callback must be in place before Open and Init run, or the page would
        // start with those of its previous opening.
        page->Initialize(std::move(data), std::move(callback));
        page->Open();
        page->Init();
        return page;
    }
    FirstQuestionnairePageWindow* page = OpenPage<FirstQuestionnairePageWindow>(
        "Windows/FirstQuestionnairePage", std::move(data), std::move(callback));
    m_firstQuestionnaireUI = platform::Ref<TRUIBase>(page);
    return page;
}

// Unlike the pages above, the question goes on the modal stack and not in the window table, so it
// counts as a shown modal for IsMenuEnd. If its template does not load, ShowModal logs the path
// and nothing opens.
void GameUIManager::OpenQuestion(const ChoiceStartCommand* cmd) {
    auto data = std::make_shared<UIDataMap>();
    (*data)[QuestionUI::KeyCommand] = cmd;
    ShowModal<QuestionUI>(EngineV1PrefabTable::QUESTION_UI(), data, nullptr, true);
}

}  // namespace game

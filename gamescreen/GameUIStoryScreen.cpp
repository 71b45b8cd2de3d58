/*
 * Forwards the runner's screen calls to the GameUIManager live at that moment and holds no state
 * of its own. Without a manager the setters do nothing and the queries give an answer that lets
 * the caller go on. The questionnaire takes two steps: FetchQuestionnaire hands its result to a
 * callback, and OpenFirstQuestionnairePage then shows a questionnaire it is given.
 */
#include "gamescreen/GameUIStoryScreen.h"

#include <memory>
#include <utility>

#include "gamescreen/GameUIManager.h"
#include "outgame/FirstQuestionnairePageWindow.h"

namespace game {

GameUIStoryScreen& GameUIStoryScreen::Shared() {
    static GameUIStoryScreen screen;
    return screen;
}

// The manager itself is the ChoiceProgress, so this is null whenever no manager is live, and the
// pointer should not outlast the manager.
ChoiceProgress* GameUIStoryScreen::Progress() { return GameUIManager::Instance(); }

void GameUIStoryScreen::AddTextDialog(const std::string& speaker, const std::string& namePlateColor,
                                      const std::string& speakerObjectId, const std::string& position) {
    if (GameUIManager* ui = GameUIManager::Instance())
        ui->AddTextDialog(speaker, namePlateColor, speakerObjectId, position);
}

void GameUIStoryScreen::ChangeSpeakerText(const std::string& name) {
    if (GameUIManager* ui = GameUIManager::Instance()) ui->ChangeSpeakerText(name);
}

void GameUIStoryScreen::ChangeText(const std::string& text, bool typing) {
    if (GameUIManager* ui = GameUIManager::Instance()) ui->ChangeText(text, typing);
}

void GameUIStoryScreen::RestartTextAnimation() {
    if (GameUIManager* ui = GameUIManager::Instance()) ui->RestartTextAnimation();
}

bool GameUIStoryScreen::CompleteTyping() {
    GameUIManager* ui = GameUIManager::Instance();
    IGameText* text = ui ? ui->GameText() : nullptr;
    // True is returned only when this call ended a typing in progress. A first tap during typing
    // gives true and completes the text; a second finds TypeWriting false and gives false, so the
    // caller can advance.
    if (!text || !text->TypeWriting()) return false;
    text->CompleteTypeAnimation();
    return true;
}

bool GameUIStoryScreen::TextBoxHidden() const {
    const GameUIManager* ui = GameUIManager::Instance();
    // Without a manager there is no text box, which counts as hidden.
    return !ui || ui->TextBoxHidden();
}

void GameUIStoryScreen::SetTextBoxHidden(bool hidden) {
    if (GameUIManager* ui = GameUIManager::Instance()) ui->SetTextBoxHidden(hidden);
}

void GameUIStoryScreen::SetUIHidden(bool hidden) {
    if (GameUIManager* ui = GameUIManager::Instance()) ui->SetUIHidden(hidden);
}

void GameUIStoryScreen::SetPaused(bool paused) {
    if (GameUIManager* ui = GameUIManager::Instance()) ui->SetPaused(paused);
}

void GameUIStoryScreen::ShowEventTimer(bool show) {
    GameUIManager* ui = GameUIManager::Instance();
    GameEventTimer* timer = ui ? ui->EventTimer() : nullptr;
    // The timer can be missing even with a live manager; the request is then dropped.
    if (!timer) return;
    if (show)
        timer->Open();
    else
        timer->Hide();
}

void GameUIStoryScreen::Fade(bool in, float seconds) {
    GameUIManager* ui = GameUIManager::Instance();
    // The callback passed is empty, so nothing tells the caller when the fade ends; it has to time
    // the wait from `seconds` itself.
    if (FadeScreenUI* fade = ui ? ui->FadeScreen() : nullptr)
        fade->Fade(in ? FadeScreenUI::Direction::IN : FadeScreenUI::Direction::OUT, seconds, {},
                   FadeScreenUI::FadeColor::BLACK);
}

void GameUIStoryScreen::Flash(float red, float green, float blue) {
    GameUIManager* ui = GameUIManager::Instance();
    if (FadeScreenUI* fade = ui ? ui->FadeScreen() : nullptr) fade->Flash(red, green, blue, {});
}

platform::routine::Routine GameUIStoryScreen::FetchQuestionnaire(
    int questionId, std::function<void(std::optional<QuestionnaireData>)> done) {
    // Needs no manager, unlike the other calls: the request is the page class's own static
    // function, and the returned routine is the caller's to run.
    return FirstQuestionnairePageWindow::SendGetQuestionnaire(questionId, std::move(done));
}

bool GameUIStoryScreen::OpenFirstQuestionnairePage(std::shared_ptr<QuestionnaireData> questionnaire,
                                                   std::function<void()> closed) {
    GameUIManager* ui = GameUIManager::Instance();
    // On this path `closed` is not run, so the caller must go on by itself when it gets false.
    if (!ui || !questionnaire) return false;
    auto data = std::make_shared<UIDataMap>();
    (*data)["QuestionnaireResponse"] = std::move(questionnaire);
    // The page pointer is turned into the bool result. `closed` is moved into the wrapper, which
    // drops the UIData and allows for an empty function.
    return ui->OpenFirstQuestionnairePage(std::move(data), [closed = std::move(closed)](const UIData&) {
        if (closed) closed();
    }) != nullptr;
}

}  // namespace game

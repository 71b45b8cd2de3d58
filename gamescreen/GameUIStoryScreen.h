// GameUIStoryScreen: the in-game screen as the runner and the UI module see it, answered through
// the live GameUIManager: its text box, pause, event timer and fade screen, and the progress it
// carries. RegisterGameScreenTypes installs the shared one as the current screen.
#pragma once

#include "engine/StoryScreen.h"

namespace game {

class GameUIStoryScreen : public StoryScreen {
public:
    static GameUIStoryScreen& Shared();

    ChoiceProgress* Progress() override;
    void AddTextDialog(const std::string& speaker, const std::string& namePlateColor,
                       const std::string& speakerObjectId, const std::string& position) override;
    void ChangeSpeakerText(const std::string& name) override;
    void ChangeText(const std::string& text, bool typing) override;
    void RestartTextAnimation() override;
    bool CompleteTyping() override;
    bool TextBoxHidden() const override;
    void SetTextBoxHidden(bool hidden) override;
    void SetUIHidden(bool hidden) override;
    void SetPaused(bool paused) override;
    void ShowEventTimer(bool show) override;
    void Fade(bool in, float seconds) override;
    void Flash(float red, float green, float blue) override;
    // Through the first-run questionnaire page's request.
    platform::routine::Routine FetchQuestionnaire(
        int questionId, std::function<void(std::optional<QuestionnaireData>)> done) override;
    // GameUIManager::OpenFirstQuestionnairePage with the questionnaire as "QuestionnaireResponse".
    bool OpenFirstQuestionnairePage(std::shared_ptr<QuestionnaireData> questionnaire,
                                    std::function<void()> closed) override;
};

}  // namespace game

// StoryScreen: what the runner and the UI module ask of the in-game screen beside the pages the
// page host opens: the text box, the pause and the event timer, the fade and the flash, the
// progress of the open blocks and the first-run questionnaire. GameUIStoryScreen answers it
// through the in-game UI manager and is installed with the game screen's types; without an
// in-game UI each operation does nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "api/QuestionnaireRecords.h"
#include "engine/ChoiceProgress.h"
#include "platform/routine/Routine.h"

namespace game {

class StoryScreen {
public:
    virtual ~StoryScreen() = default;

    // The screen the runner uses; null before the game screen's types are registered.
    static StoryScreen* Current() { return s_current; }
    static void SetCurrent(StoryScreen* screen) { s_current = screen; }
    // The current screen's progress; null without a screen or an in-game UI.
    static ChoiceProgress* CurrentProgress() { return s_current ? s_current->Progress() : nullptr; }

    // The progress of the open blocks, kept by the in-game UI; null without one.
    virtual ChoiceProgress* Progress() = 0;

    // The text box: a new message (speaker, name plate colour key, the speaker's canvas object
    // id, the position word), the speaker's name, the text (typed when asked), typing it again.
    virtual void AddTextDialog(const std::string& speaker, const std::string& namePlateColor,
                               const std::string& speakerObjectId, const std::string& position) = 0;
    virtual void ChangeSpeakerText(const std::string& name) = 0;
    virtual void ChangeText(const std::string& text, bool typing) = 0;
    virtual void RestartTextAnimation() = 0;
    // True when the text box was typing: its whole text is then shown at once.
    virtual bool CompleteTyping() = 0;
    // True without an in-game UI.
    virtual bool TextBoxHidden() const = 0;
    virtual void SetTextBoxHidden(bool hidden) = 0;
    virtual void SetUIHidden(bool hidden) = 0;
    virtual void SetPaused(bool paused) = 0;
    // Opens or hides the event timer.
    virtual void ShowEventTimer(bool show) = 0;
    // The full-screen fade in from or out to black over the seconds; the flash in the colour
    // (red, green, blue, 0 to 1).
    virtual void Fade(bool in, float seconds) = 0;
    virtual void Flash(float red, float green, float blue) = 0;
    // Asks for the questionnaire with the id; `done` gets it, none when it did not come.
    virtual platform::routine::Routine FetchQuestionnaire(
        int questionId, std::function<void(std::optional<QuestionnaireData>)> done) = 0;
    // Opens the first-run questionnaire page on the questionnaire; `closed` runs once the page
    // has closed. False, and `closed` never runs, when no page opens.
    virtual bool OpenFirstQuestionnairePage(std::shared_ptr<QuestionnaireData> questionnaire,
                                            std::function<void()> closed) = 0;

private:
    static inline StoryScreen* s_current = nullptr;
};

}  // namespace game

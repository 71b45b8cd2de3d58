// FirstTutorialPageWindow: a first-run page ("Windows/FirstTutorialPage") that stands in for a
// tutorial scenario: its start shows a message and then opens the first-run questionnaire page.
// No flow of the game opens it.
#pragma once

#include "ui/TRUIWindow.h"

namespace game {

class FirstTutorialPageWindow : public TRUIWindow {
    PF_COMPONENT(FirstTutorialPageWindow, TRUIWindow)
public:
    static void Describe(platform::scene::Schema<FirstTutorialPageWindow>& s);

    static constexpr const char* QuestionnairePage = "Windows/FirstQuestionnairePage";
    // A system text of the stand-in tutorial.
    static constexpr const char* TutorialMessage = "チュートリアルのシナリオを再生したことにする";

    // Base open, then the canvas fades in; start is taken once it has.
    void Open() override;
    // Once per opening: the canvas fades out, then the message, whose OK opens the questionnaire.
    void OnClickStart();

    bool AcceptsStart() const { return m_acceptsStart; }

private:
    bool m_acceptsStart = false;
    bool m_buttonsBound = false;
};

}  // namespace game

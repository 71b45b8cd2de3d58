// LoginAuto: how an auto run (--auto) answers the pages of the login road as a player would:
// on the first-run questionnaire it ticks the first option of each choice page (a free-text
// page gets a short text) and presses Next; on the name page it types a name and presses OK.
// It acts once a page has been shown for a moment, one step at a time, and prints each step.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace platform::scene {
class Transform;
}

namespace desktop {

class LoginAuto : public platform::scene::Behaviour {
    PF_COMPONENT(LoginAuto, platform::scene::Behaviour)
public:
    // Seconds of game time between two steps, so that each page is seen as it is answered.
    static constexpr float StepSeconds = 0.5f;
    static constexpr const char* TypedName = "Alex";
    static constexpr const char* TypedAnswer = "Played by the auto run";

    void Update() override;

private:
    // One step on the questionnaire page; false when nothing could be done.
    bool AnswerQuestionnaire(platform::scene::Transform& page);
    bool AnswerNamePage();

    float m_waited = 0;
    std::string m_lastPrinted;
};

}  // namespace desktop

// LoginAuto: how an auto run (--auto) answers the pages of the login road as a player would:
// on the first-run questionnaire it ticks the first option of each choice page (a free-text
// page gets a short text) and presses Next; on the title tutorial it pages to the last page and
// presses Start; on the play-mode page it picks the play mode (--play-mode, solo unless told);
// on the name page it types a name and presses OK. Without --auto, --play-mode alone has it
// answer the play-mode page only. It acts once a page has been shown for a moment, one step at
// a time, and prints each step. The splash, each questionnaire page before it is answered, the
// title tutorial, the play-mode page and the name page with the name typed are reported once
// each has settled on screen, for the program's screenshots.
#pragma once

#include <string>
#include <utility>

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

    // The login page on screen, once per page when it has been shown for PageSettleSeconds:
    // "1-splash", "2-questionnaire-N" (N from 1, each questionnaire page before it is answered),
    // "3-title-tutorial" (its first page), "4-play-mode" or "5-name" (the name page with the
    // name typed, before OK); empty otherwise. The program takes its screenshot then.
    static std::string TakeSettledPage() { return std::exchange(s_settledPage, std::string()); }
    static constexpr float PageSettleSeconds = 0.5f;
    // The splash is on screen only while the chain's first requests run, which on loopback can
    // take less than PageSettleSeconds; it counts as settled sooner.
    static constexpr float SplashSettleSeconds = 0.1f;
    // With it on, a questionnaire page or the typed name page is answered only after the
    // program took its settled page (and wrote its screenshot).
    static void WaitForScreenshots(bool on) { s_waitForShots = on; }
    // The play mode the play-mode page is answered with: true solo, false group.
    static void ChooseSolo(bool solo) { s_solo = solo; }
    // With it on, only the play-mode page is answered.
    static void AnswerPlayModeOnly(bool on) { s_playModeOnly = on; }

    void Update() override;

private:
    // The key of the page to be screenshotted on screen ("splash", "questionnaire-<index>",
    // "name"); empty when none is.
    std::string ShownPage(platform::scene::Behaviour* window) const;

public:
    // One step on a questionnaire page (the login's, or the one a group chapter 1 asks at its
    // end): tick the first option, type a short text or press Next; printed; false when nothing
    // could be done.
    static bool AnswerQuestionnaire(platform::scene::Transform& page);

private:
    bool AnswerNamePage();
    // One step on the title tutorial: the next page, or Start on the last one.
    static bool AnswerTitleTutorial(platform::scene::Transform& page);
    static bool AnswerPlayMode(platform::scene::Transform& page);

    float m_waited = 0;
    std::string m_lastPrinted;
    std::string m_page;  // ShownPage's key, and how long it has been on screen
    float m_pageSeconds = 0;
    bool m_pageSettled = false;
    bool m_splashSettled = false;  // the splash is reported once, not again between pages
    int m_questionnairePages = 0;
    static inline std::string s_settledPage;
    static inline bool s_waitForShots = false;
    static inline bool s_solo = true;
    static inline bool s_playModeOnly = false;
};

}  // namespace desktop

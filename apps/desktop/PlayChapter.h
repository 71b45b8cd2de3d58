// PlayChapter: `sorvane --play <drama folder>/<chapter id>` plays one chapter of a drama content
// folder (a folder with drama.json, such as content/demo) on the stage, with a save for the
// chapter that lives in memory and is never written, so its flags, lives and game over work as
// in the game. A click, Space or Return advances, Escape quits; with auto mode it advances by
// itself and quits at the end (and at a game over of a chapter played on its own; on the game's
// own road the game-over page is played). Each message line is printed with its speaker, and the
// final status when the run stops. A choice opens the choice page, whose options are
// printed; a tap on one plays its branch, and in auto mode the first option not picked before is
// taken after AutoChoiceSeconds. When the game reports the chapter's end, its chapter-clear
// screen's panels are printed and, in auto mode, tapped in turn; the next chapter is played the
// same way, and after the episode's last the ending rank is printed.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/CommandThreadV1.h"
#include "gamescreen/GameUIPageHost.h"
#include "platform/boot/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Result.h"
#include "platform/scene/Component.h"
#include "platform/ui/Button.h"

namespace game {
class GameManager;
class GameUIManager;
class UserSaveData;
}

namespace desktop {

class PlayChapter : public platform::scene::Behaviour {
    PF_COMPONENT(PlayChapter, platform::scene::Behaviour)
public:
    static constexpr float OpeningFadeSeconds = 0.6f;
    // How long an open choice waits in auto mode before its first option is picked.
    static constexpr float AutoChoiceSeconds = 3.0f;

    // "content/demo/1": the drama folder and the chapter id.
    struct Target {
        std::filesystem::path folder;
        int chapterId = 0;
    };
    static platform::Result<Target> ParseTarget(const std::string& text);

    // Loads the game scene, the chapter's canvas and script, and starts its runner. An error
    // names what is missing or broken (a script that fails to parse among them).
    static platform::Result<PlayChapter*> Launch(platform::boot::Engine& engine, const std::string& target,
                                                 bool autoPlay);

    // A chapter to start: its script and canvas resource names (canvas empty: none), and where
    // it came from for the start line.
    struct Chapter {
        std::string script;
        std::string canvas;
        std::string source;
        int chapterId = 0;
    };
    // Loads the game scene and the managers a chapter plays with.
    static platform::Status PrepareStage(platform::boot::Engine& engine);
    // On a prepared stage, once everything is loaded: the loading display gone, the UI and the
    // text box shown, and a save of its own kept in memory and never written, so the flags, lives
    // and game over work as in the game and nothing of the play is left behind.
    static void ShowStageWithSaveInMemory(game::GameManager& game, game::GameUIManager& ui,
                                          std::int32_t storyId, std::int32_t chapterId,
                                          std::int32_t commandId, std::int32_t point);
    // On a prepared stage: reads the chapter through the current resource provider, loads its
    // canvas and starts its runner.
    static platform::Result<PlayChapter*> StartChapter(platform::boot::Engine& engine, const Chapter& chapter,
                                                       bool autoPlay);

    // Follows a runner the game started (GameManager's chapter start) at the saved command: the
    // game's opening fade runs it; from then on its lines are printed and advanced as above.
    static platform::Result<PlayChapter*> Attach(platform::boot::Engine& engine,
                                                 game::CommandThreadV1& runner, const Chapter& chapter,
                                                 int commandId, bool autoPlay);

    // The program's exit status once a play stopped: 0 when the chapter ended or reached a game
    // over, 1 when the run stopped before either; 0 while it runs. Kept past the player's object, which the
    // engine destroys when it quits.
    static int ExitCode() { return s_exitCode; }
    // For a start that failed before a chapter played.
    static void SetExitCode(int code) { s_exitCode = code; }
    // The name of the chapter-clear panel on screen ("EndingRank" for the ending rank after the
    // episode's last chapter), once per panel when it has been shown for PanelSettleSeconds (its
    // animations over); empty otherwise. The program takes its
    // screenshot then.
    static std::string TakeSettledPanel() { return std::exchange(s_settledPanel, std::string()); }
    static constexpr float PanelSettleSeconds = 1.5f;
    // The kind of the QTE page on screen ("timing", "barrage", "magic"), once per page when it
    // has been shown for QteSettleSeconds without its result (the magic QTE's once its stage's
    // points have been placed for MagicSettleSeconds); empty otherwise. The program takes
    // its screenshot then.
    static std::string TakeSettledQtePage() { return std::exchange(s_settledQtePage, std::string()); }
    // True once per cipher page when auto mode has turned its wheels to the code, before it
    // clicks OK. The program takes its screenshot then.
    static bool TakeSetCipherPage() { return std::exchange(s_settledCipherPage, false); }
    static constexpr float QteSettleSeconds = 0.6f;
    // With it on, auto mode leaves the QTEs to the mouse (injected input): it stops while a
    // QTE page is open and goes on once the page closed.
    static void LeaveQtesToInput(bool on) { s_qtesByInput = on; }
    // The kind of the open QTE page once per page, in the frame after it settled when it takes
    // input then (the barrage's once its countdown is over); empty otherwise. The program
    // starts that QTE's injected input then.
    static std::string TakeQteReadyForInput() { return std::exchange(s_qteReadyForInput, std::string()); }
    static constexpr float MagicSettleSeconds = 0.05f;
    // With it on (group play), the chapter's end prints one line of JSON with the flags of the
    // chapter's save, {"chapter_flags": {...}, "end_flags": {...}} (keys sorted), and the program
    // quits: at once at a story's end, and on the game's road once the chapter-clear screen's
    // first panel (or the ending rank) has settled, which both devices reach together.
    static void PrintFlagsAtEnd(bool on) { s_printFlags = on; }
    // True once per choice page when it has been open for ChoiceSettleSeconds (before auto mode
    // picks), and once per showing of the waiting modal (the wait for the partner) when it has
    // been up for WaitingSettleSeconds. The program takes its screenshots then.
    static bool TakeSettledChoicePage() { return std::exchange(s_settledChoicePage, false); }
    static bool TakeSettledWaiting() { return std::exchange(s_settledWaiting, false); }
    static constexpr float ChoiceSettleSeconds = 1.0f;
    static constexpr float WaitingSettleSeconds = 1.0f;
    // That line for a save; both objects empty without one. The runner's notes of the branches
    // it took ("SYS_CHOICE_SELECTED_ID_*", "SYS_CONDITION_SUCCESS_ID_*") are left out.
    static std::string FlagsJson(const game::UserSaveData* save);

    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void ShowMessage();
    // Prints a newly opened choice's options and, in auto mode, picks the first in time.
    void PlayChoice();
    // A choice of canvas objects waits for a tap on one: in auto mode, after AutoChoiceSeconds,
    // the first option whose object is on screen is clicked; the pick is printed.
    void PlayObjectChoice();
    // In auto mode, on a cipher page open for AutoChoiceSeconds, the wheels are turned by
    // clicks on their up buttons, one click each AutoClickSeconds, until each shows its entry of
    // the code, and OK is clicked; its hints are left alone, so nothing is bought.
    void PlayCryptograph();
    static constexpr float AutoClickSeconds = 0.2f;
    // Prints a QTE page's kind when it opens and its outcome when it closes.
    void WatchQte();
    // The chapter's questionnaire a group chapter 1 asks before its end, while the runner waits
    // for its page to close: printed when it opens and, in auto mode, answered a step each
    // LoginAuto::StepSeconds. True while the page is open.
    bool PlayChapterQuestionnaire();
    bool m_questionnaireShown = false;
    float m_questionnaireSeconds = 0;
    // Prints when the waiting modal comes up ("Waiting for the partner") and when it goes.
    void WatchWaiting();
    bool m_waitingShown = false;
    float m_waitingSeconds = 0;
    bool m_choiceSettled = false;
    // The screen point at the middle of the points where the canvas hit test finds the object
    // (a grid of ObjectSearchStep pixels); none when it is not on screen.
    static std::optional<glm::vec2> FindObjectOnScreen(std::string_view id);
    static constexpr int ObjectSearchStep = 12;
    // In auto mode, presses OK on an in-game message modal (a popup) open for AutoChoiceSeconds.
    void ConfirmMessage();
    void Finish();
    // Prints FlagsJson of the game's loaded save and quits, once.
    void EndWithFlags();
    bool m_flagsPrinted = false;
    // True when the runner stopped at a game over (the game-over page follows).
    static bool IsAtGameOver(const game::CommandThreadV1& runner);
    // After a game over on the game's own road: the game-over page is up until the game starts
    // the chapter again, whose runner is followed by a new player, and this one goes.
    void FollowGameOver();
    // After a chapter end the game took over: the chapter-clear screen's panels are printed as
    // they appear and, in auto mode, tapped after AutoChoiceSeconds; the next chapter's runner
    // is followed by a new player, and this one goes.
    void FollowChapterEnd();
    // After the episode's last chapter: the ending rank is printed when it shows and its
    // screenshot taken once settled; auto mode quits on it after AutoChoiceSeconds, or when it
    // has not shown within EndingRankWaitSeconds.
    void FollowEpisodeEnd();
    static constexpr float EndingRankWaitSeconds = 30.0f;

    // While a game over is followed: the game-over page's prices and the balance are printed
    // once its buttons act; in auto mode, after AutoChoiceSeconds, it continues when the balance
    // covers the price, else it skips, as a player would.
    void PlayGameOverPage();
    bool m_gameOverPricesShown = false;
    float m_gameOverSeconds = 0;  // below 0 once the auto press was made

    platform::boot::Engine* m_engine = nullptr;
    platform::Ref<game::CommandThreadV1> m_runner;
    bool m_auto = false;
    bool m_finished = false;
    bool m_attached = false;  // the game runs the runner; it is followed once it plays
    bool m_autoStarted = false;
    bool m_tapStoppedAuto = false;  // a player's tap stopped auto mode until the next choice
    int m_chapterEndsBefore = 0;  // the game's chapter ends when this play began
    bool m_followingEnd = false;
    bool m_followingGameOver = false;
    bool m_episodeEnds = false;  // the chapter that ended was the episode's last
    bool m_rankShown = false;
    platform::Ref<platform::ui::Button> m_shownPanel;  // the clear screen's panel button on show
    float m_panelSeconds = 0;
    static inline int s_exitCode = 0;
    static inline std::string s_settledPanel;
    static inline std::string s_settledQtePage;
    static inline bool s_qtesByInput = false;
    static inline std::string s_qteReadyForInput;
    static inline bool s_settledCipherPage = false;
    static inline bool s_printFlags = false;
    static inline bool s_settledChoicePage = false;
    static inline bool s_settledWaiting = false;
    bool m_panelSettled = false;
    std::string m_panelName;
    int m_shownMessage = 0;
    // The story pages of this play: the choice page through the in-game UI.
    game::GameUIPageHost m_pages;
    platform::Ref<game::ChoiceSelectPageWindow> m_shownChoice;
    const game::ChoiceStartCommand* m_shownCommand = nullptr;  // the runner's; null: no choice open
    float m_choiceSeconds = 0;                                 // below 0 once the auto pick was made
    float m_messageSeconds = 0;                                // how long an in-game message modal is open
    int m_objectChoiceId = 0;          // the object choice the runner waits on; 0: none
    float m_objectChoiceSeconds = 0;   // below 0 once the auto click was queued
    std::string m_objectChoicePick;    // the object the auto click aims at
    // Frames in which a tap is the auto click: its two queued frames and the tap detector's
    // report of the release, which may come a frame later.
    int m_ownClickFrames = 0;
    platform::Ref<game::TRUIBase> m_shownCryptograph;
    float m_cryptographSeconds = 0;       // below 0 once OK was clicked
    float m_cryptographClickSeconds = 0;  // since the last click on the page
    int m_cryptographClicks = 0;
    bool m_dialSet = false;  // every wheel shows its entry
    platform::Ref<game::QTEPageWindow> m_shownQte;
    float m_qteSeconds = 0;            // how long the QTE page is open; below 0 once settled
    bool m_qteOutcomeShown = false;
    bool m_qteStoppedAuto = false;  // auto mode stopped for the open QTE page
    bool m_qteInputReady = false;   // the page was reported ready for its input
    std::string m_qteKind;
};

}  // namespace desktop

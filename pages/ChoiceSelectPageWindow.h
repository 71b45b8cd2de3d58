// ChoiceSelectPageWindow: the page that shows a choice's options as buttons on one or more
// pages. GameUIManager::OpenChoiceSelect opens it with the choice command, its play state and
// the question's place; Open builds the pages beside the question, runs the block's time limit
// on the shared event timer and shows the lives on the life gauge. A pressed option moves the
// runner on (in group play once the playback controller has agreed it with the partner; a
// viewer follows the partner's pick); a time-out shows the time-is-up notice, then aborts the
// group choice or, in solo play or without a room connection, ends the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ChoiceAnswerType.h"
#include "pages/ChoicePageItem.h"
#include "pages/CryptoTimerItem.h"
#include "platform/core/Object.h"
#include "platform/scene/Rect.h"
#include "ui/TRUIWindow.h"

namespace platform::ui {
class Text;
}

namespace game {

class ScrollRectSnap;
class ChoiceItemCommand;
class ModalChoiceFlagTutorial;
class ChoiceStartCommand;
class GroupScenarioPlaybackController;

// The page-item template of a page of options.
enum class ChoicePageLayout : std::int32_t { VerticalOneRow = 0, VerticalTwoRow = 1, ThreePiece = 2 };

class ChoiceSelectPageWindow : public TRUIWindow {
    PF_COMPONENT(ChoiceSelectPageWindow, TRUIWindow)
public:
    static void Describe(platform::scene::Schema<ChoiceSelectPageWindow>& s);

    // Keys of the page data.
    static constexpr const char* KeyCommand = "ChoiceStartCommand";
    static constexpr const char* KeyAnswerType = "AnswerType";
    static constexpr const char* KeyIsFirstTime = "IsFirstTime";
    static constexpr const char* KeyCurrentLife = "CurrentLife";
    static constexpr const char* KeySelectedIds = "SelectedChoiceCommandIdList";
    // Optional: the playback controller of this device's group play; absent, the game
    // manager's. Only a second device in one process passes its own.
    static constexpr const char* KeyPlayback = "GroupScenarioPlaybackController";
    // Optional: a platform::scene::Rect in world space that must stay readable while the page
    // shows (the question's bubble in the dialogue log). The answers then take the taller band
    // of the page above or below it; absent, they sit where the template puts them.
    static constexpr const char* KeyKeepVisible = "KeepVisible";
    // Canvas units the answers keep clear: of the guide line and the lives at the top, of the
    // page-number row at the bottom, and of the area to keep visible.
    static constexpr float AnswersTopReserve = 320;
    static constexpr float AnswersBottomReserve = 240;
    static constexpr float KeepVisibleMargin = 24;
    static constexpr const char* PageFolder = "Items/ChoiceSelect/Page/";
    // Options per page in units: a plain option takes 1, from the first image option on 2.
    static constexpr int UnitsPerPage = 8;
    static constexpr float AppearStep = 0.1f;        // seconds between two options' appear
    static constexpr float TimeUpNoticeSeconds = 2;  // the time-is-up notice before game over
    static constexpr float PageWidth = 1080;         // canvas units between two pages

    void Open() override;
    void Remap() override;
    void OnFinal() override;
    void Update() override;
    void LateUpdate() override;

    static ChoicePageLayout GetPageLayout(const ChoiceStartCommand& choice);
    static const char* PageTemplateName(ChoicePageLayout layout);

    // From the page data; null when the page was opened without a command. The command
    // belongs to the runner's list.
    const ChoiceStartCommand* Command() const { return m_command; }
    ChoiceAnswerType AnswerType() const { return m_answerType; }
    bool IsFirstTime() const { return m_isFirstTime; }
    std::int32_t CurrentLife() const { return m_currentLife; }
    const std::vector<int>& SelectedChoiceCommandIdList() const { return m_selectedIds; }

    // The partner picked the option with this command id: when it is one of this choice's
    // options its page is scrolled to and the option blinks for a second, then is selected;
    // any other id is ignored and logged.
    void OnChoiceByPartner(int commandId);
    // The group playback this page's picks go through; null outside group play.
    GroupScenarioPlaybackController* Playback() const;
    // Presses the option with this command id as a tap on its button would, without the tap's
    // appear and input locks. False when the choice has no such option.
    bool SelectOption(int optionId);
    void OnTimeIsUp();
    // A flag option's mark was pressed: the flag tutorial, loaded under the page the first
    // time and opened again after that.
    void OpenFlagTutorial();
    // The loaded flag tutorial; null before the first press.
    ModalChoiceFlagTutorial* FlagTutorial() const { return m_flagTutorial.Get(); }
    static constexpr const char* FlagTutorialPath = "Modals/ModalChoiceFlagTutorial";

    const std::vector<platform::Ref<ChoicePageItem>>& Pages() const { return m_pages; }
    int CurrentPage() const { return m_currentPage; }  // 1-based
    int PageCount() const { return m_pageCount; }
    float AnswersTopPadding() const { return m_topPadding; }
    // The time-is-up notice shows.
    bool IsTimeUp() const { return m_timeUp; }
    // An option was executed on this page (by a tap, the partner's pick or SelectOption).
    bool IsExecuted() const { return m_executed; }
    // The pages are cells of the "Scroll View"'s snap scroll (ScrollRectSnap): the buttons move
    // it a page on (ScrollTo, the view standing there on the frame after), a drag over the answers snaps it
    // to the page beside, and the current page follows its horizontal index.
    void NextPage();
    void PrevPage();
    // The current page becomes the scroll's horizontal index + 1, and the page text says so.
    void OnDidChangePage();

private:
    void InitComponent();
    // Moves the answers' view (and the backdrop behind the options) into the taller free band
    // beside the area to keep visible.
    void FitAnswersAround(const platform::scene::Rect& keepVisible);
    void SetupChoices();
    // Paging on the snap scroll: off below two pages; else horizontal, one cell per page.
    void SetupPaging();
    void SetupTimeLimit();
    void SetupLife();
    ChoicePageItem* CreatePage(ChoicePageLayout layout);
    void ShowPage(int page);
    void UpdatePageNumText();
    void OnSelectChoice();
    void OnExecuteChoice();
    // After the time-is-up notice: the group choice is aborted with the partner, or, in solo
    // play and whenever the room connection is gone, the game is over.
    void EndTimedOutChoice();
    // The notice has shown its seconds: it is hidden and the timed-out choice ends.
    void OnTimeUpNoticeFinished();

    // Premium options and the present help balloon (ChoiceSelectPagePremium.cpp).
public:
    // Once per user: sets and saves the user's stored flag, then opens the balloon-help modal
    // with the present help after `delay` seconds. Nothing once the flag is set.
    static void ShowPresentBalloonHelp(float delay);
    bool IsBalloonPending() const { return m_balloonPending; }

private:
    // An option with an in-story product of the current episode that the user does not own.
    static bool IsPremiumOption(const ChoiceItemCommand& option);
    // After the options are placed: the currency counter and the pending balloon.
    void SetupPremium();
    // Each frame: the pending balloon opens once the first page's buttons have appeared.
    void UpdatePremium();
    bool m_hasPremium = false;
    bool m_balloonPending = false;

    const ChoiceStartCommand* m_command = nullptr;
    ChoiceAnswerType m_answerType = ChoiceAnswerType::Solo;
    bool m_isFirstTime = false;
    std::int32_t m_currentLife = 0;
    std::vector<int> m_selectedIds;
    platform::Ref<GroupScenarioPlaybackController> m_playback;

    std::vector<platform::Ref<ChoicePageItem>> m_pages;
    int m_currentPage = 1;
    int m_pageCount = 0;
    float m_topPadding = 0;
    bool m_executed = false;
    // The time is up and its notice shows; its handler on the notice's finish.
    bool m_timeUp = false;
    std::uint64_t m_noticeHandler = 0;
    // The time-is-up notice has finished and the choice was aborted or the game ended.
    bool m_timeUpEnded = false;
    // The shared countdown this page listens to for its time-up, and its handler there.
    platform::Ref<CryptoTimerItem> m_countdown;
    std::uint64_t m_timeUpHandler = 0;

    platform::Ref<platform::scene::GameObject> m_lifeGauge;
    platform::Ref<platform::scene::GameObject> m_timeUpNotice;
    platform::Ref<platform::scene::GameObject> m_background;
    platform::Ref<platform::scene::GameObject> m_pageItemRoot;
    platform::Ref<platform::scene::GameObject> m_assetInfo;
    platform::Ref<platform::ui::Text> m_guideText;
    platform::Ref<platform::ui::Text> m_pageNumText;
    platform::Ref<platform::scene::Transform> m_answersContent;
    platform::Ref<platform::scene::GameObject> m_scrollView;
    platform::Ref<ScrollRectSnap> m_snap;
    bool m_jumpPending = false;  // the view is to stand on the page the scroll heads for
    platform::Ref<ModalChoiceFlagTutorial> m_flagTutorial;
};

}  // namespace game

// The cipher-puzzle page alone, on the real in-game UI with taps through the input path: the
// wheels turned to a code and OK judged, the pictures and their dots, the penalty that ends the
// puzzle at once, lives and the countdown at a wrong answer, the time-up notice that waits for an
// open hint dialog, the page's place below the header, and the runner's puzzle opened again
// after a wrong answer with the same countdown.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ServerLogContext.h"
#include "data/MasterDataManager.h"
#include "engine/CommandThreadV1.h"
#include "engine/testing/LivePageStage.h"
#include "gamescreen/GameHeaderUI.h"
#include "gamescreen/GameUIManager.h"
#include "pages/CryptoDiallockItem.h"
#include "pages/CryptoHintDialogItem.h"
#include "pages/CryptoSelectHintDialogItem.h"
#include "pages/CryptoTimeIsUpItem.h"
#include "pages/CryptographPageWindow.h"
#include "pages/GameEventTimer.h"
#include "platform/drive/UiQuery.h"
#include "ui/FlickButtonUI.h"
#include "ui/ScrollRectSnap.h"

using namespace game;
using platform::drive::UiQuery;

namespace {

// Root of the object paths in these tests. Parts are looked up beneath it, so a part of the same
// name under another object is not picked up by mistake.
constexpr const char* Page = "CryptographPage";

// Fixture that opens the page through the game UI and keeps what it reports. Tests turn wheels and
// press OK by taps, then wait until Shown() gives null, and read results, closes, the chapter
// flags and the server log. These records live as long as the fixture, so a test that opens
// several pages in a loop has to clear what it compares.
class CryptographPage : public game::testing::LivePageStage {
protected:
    // A puzzle of this player alone: the code over the values 0..9.
    static CryptographData Puzzle(const std::string& code, int timeLimit = 0, int lifeMax = 0,
                                  int lifeCurrent = 0) {
        CryptographData d;
        d.IsInputPerson = true;
        d.IsSoloPlay = true;
        // Ten digits in order, so the number of up taps on a wheel equals the digit it ends on:
        // four taps from "0" give "4".
        d.DiallockData = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        d.DiallockCode = code;
        // A limit of 0 means that the page starts no countdown, and a life maximum of 0 means that
        // lives are not counted.
        d.TimeLimitSec = timeLimit;
        d.LifeMax = lifeMax;
        d.LifeCurrent = lifeCurrent;
        // An arbitrary number that the tests look for again in ServerLogContext::CommandId.
        d.CommandId = 7;
        return d;
    }

    // Opens the page as the runner's cipher step does; the outcomes and closes are recorded.
    CryptographPageWindow* Open(const CryptographData& d) {
        // The callbacks write into the fixture and not into the page, so the outcome can still be
        // read after the page has closed.
        ui->OpenCryptograph(
            d, [this](const CryptographResult& r) { results.push_back(r); },
            [this](const UIData&) { ++closes; });
        Step();
        return Shown();
    }
    // The open page; null once it closed.
    CryptographPageWindow* Shown() const {
        // Inactive windows are passed over, so a page that was hidden counts as closed even if the
        // window list still holds it. Waiting for null is how the tests detect the close.
        for (const auto& [order, window] : ui->Windows())
            if (auto* page = dynamic_cast<CryptographPageWindow*>(window.Get());
                page && page->GetGameObject().ActiveInHierarchy())
                return page;
        return nullptr;
    }
    // Wheels are numbered from 1, unlike the pictures and dots, which are numbered from 0.
    static std::string Wheel(int k) {
        return std::string(Page) + "/DiallockRoot/CryptoDiallockItem" + std::to_string(k);
    }
    // Taps wheel k's up arrow n times.
    void Turn(int k, int n) {
        // A failed ASSERT here leaves Turn but not the calling test, which goes on with the wheel
        // short of its target. The wheel number in the message tells which tap was missed.
        for (int i = 0; i < n; ++i) ASSERT_TRUE(TapObject(Wheel(k) + "/BtnDiallockUp")) << "wheel " << k;
    }
    // Tells whether the tap landed on the button, not whether the code was right.
    bool Ok() { return TapObject(std::string(Page) + "/BtnOk"); }
    float Flag(const char* name) { return Game().LoadedSaveData->ChapterFlags.GetValue(name); }
    // Tells a flag written as 0 from one that was not written at all, a difference the value alone
    // need not show.
    bool HasFlag(const char* name) { return Game().LoadedSaveData->ChapterFlags.NumericFlags.contains(name); }
    CryptoTimerItem* Countdown() const { return ui->EventTimer() ? ui->EventTimer()->Countdown() : nullptr; }

    // One entry per reported outcome, in order; a size of 1 therefore also proves that nothing was
    // reported twice.
    std::vector<CryptographResult> results;
    int closes = 0;
};

TEST_F(CryptographPage, TheWheelsTurnedByTapsAreJudgedOnceAtOk) {
    struct Case {
        const char* code;
        std::vector<int> ups;  // taps on each wheel's up arrow
        int wheelsShown;
        CryptographResultType result;
        const char* input;
    };
    // The second case turns the last wheel one step too far, giving "43" against the code 4,2. In
    // the last case the code has seven entries but the page has six wheels, so the six typed
    // characters cannot match it.
    for (const Case& c : {
             Case{"4,2", {4, 2}, 2, CryptographResultType::CORRECT, "42"},
             Case{"4,2", {4, 3}, 2, CryptographResultType::INCORRECT, "43"},
             Case{"1,2,3,4", {1, 2, 3, 4}, 4, CryptographResultType::CORRECT, "1234"},
             // Seven entries: six wheels, six characters, never right.
             Case{"1,1,1,1,1,1,1", {1, 1, 1, 1, 1, 1}, 6, CryptographResultType::INCORRECT, "111111"},
         }) {
        SCOPED_TRACE(c.code);
        results.clear();
        closes = 0;
        CryptographPageWindow* page = Open(Puzzle(c.code));
        ASSERT_NE(page, nullptr);
        // Runs over all the wheels the page can have, so that those beyond the code's length are
        // checked to be hidden as well.
        for (int k = 1; k <= CryptographPageWindow::MaxWheels; ++k)
            EXPECT_EQ(UiQuery::IsActive(Wheel(k)), k <= c.wheelsShown) << "wheel " << k;
        EXPECT_EQ(UiQuery::TextOf(Wheel(1) + "/TextDiallock"), "0") << "each wheel starts on the first value";
        // The shown wheels stand centred on the row.
        const float row = UiQuery::ScreenRect(std::string(Page) + "/DiallockRoot")->center().x;
        // The midpoint between the first wheel's left edge and the last shown wheel's right edge
        // has to meet the row's centre, with one pixel allowed for rounding.
        const float left = UiQuery::ScreenRect(Wheel(1))->x;
        const auto right = *UiQuery::ScreenRect(Wheel(c.wheelsShown));
        EXPECT_NEAR((left + right.xMax()) / 2, row, 1.0f);
        for (std::size_t k = 0; k < c.ups.size(); ++k) Turn(static_cast<int>(k) + 1, c.ups[k]);
        ASSERT_TRUE(Ok());
        // Pressed before the page has had time to close, so the tap still reaches the button. The
        // single entry in results shows that it was not judged again.
        ASSERT_TRUE(Ok()) << "a second press";
        ASSERT_TRUE(RunUntil([&] { return Shown() == nullptr; }, 60));
        ASSERT_EQ(results.size(), 1u) << "one outcome for the page";
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(results[0].Result, c.result);
        EXPECT_EQ(results[0].InputData, c.input);
        const bool correct = c.result == CryptographResultType::CORRECT;
        // A wrong answer writes the flag as 0 instead of leaving it out, hence the check of its
        // presence as well as its value.
        EXPECT_EQ(Flag("SYS_CRYPTOGRAPH_CORRECT"), correct ? 1.0f : 0.0f);
        EXPECT_TRUE(HasFlag("SYS_CRYPTOGRAPH_CORRECT"));
        EXPECT_EQ(ServerLogContext::IsCleared, correct ? "1" : "0");
        // Puzzle() leaves the life maximum at 0 here, so a wrong answer counts as a failure with
        // unlimited lives.
        EXPECT_EQ(ServerLogContext::CodeResultState,
                  correct ? CodeResultState::Success : CodeResultState::Fail_LifeInfinite);
        EXPECT_EQ(ServerLogContext::CommandId, 7);
        EXPECT_TRUE(ServerLogContext::CodeLogPending) << "the runner sends the code event";
        // Without this, the next case's presence check could be met by the flag this case wrote.
        Game().LoadedSaveData->ChapterFlags.NumericFlags.clear();
    }
}

TEST_F(CryptographPage, PicturesTakeOnePageEachUpToFiveWithDotsOnlyForMoreThanOne) {
    struct Case {
        int paths;
        int shown;
    };
    // No picture, a single one, exactly the maximum, and one above it: the sixth path is dropped
    // and five pages remain.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{5, 5}, Case{6, 5}}) {
        SCOPED_TRACE(c.paths);
        CryptographData d = Puzzle("1");
        for (int i = 0; i < c.paths; ++i) d.CryptographImagePath.push_back("clue" + std::to_string(i));
        CryptographPageWindow* page = Open(d);
        ASSERT_NE(page, nullptr);
        for (int i = 0; i < CryptographPageWindow::MaxPictures; ++i) {
            const std::string n = std::to_string(i);
            EXPECT_EQ(
                UiQuery::IsActive(std::string(Page) + "/CryptImageScroll View/Content/ImageCryptograph" + n),
                i < c.shown)
                << "picture " << i;
            // A single picture has its page but no dot, so one dot more than expected appears if
            // the two conditions are ever merged.
            EXPECT_EQ(UiQuery::IsActive(std::string(Page) + "/PageDots/Toggle0" + n),
                      i < c.shown && c.shown > 1)
                << "dot " << i;
        }
        if (c.shown > 1) {
            // The shown dots stand centred under the row.
            const std::string dots = std::string(Page) + "/PageDots";
            const float left = UiQuery::ScreenRect(dots + "/Toggle00")->x;
            const float right = UiQuery::ScreenRect(dots + "/Toggle0" + std::to_string(c.shown - 1))->xMax();
            EXPECT_NEAR((left + right) / 2, UiQuery::ScreenRect(dots)->center().x, 1.0f);
        }
        // The row is looked up even when no picture is given. It is then inactive but still in the
        // page, so its state can be read.
        auto* scroll =
            UiQuery::Find(std::string(Page) + "/CryptImageScroll View")->GetComponent<ScrollRectSnap>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->GetGameObject().ActiveSelf(), c.shown > 0) << "no empty picture row";
        EXPECT_EQ(scroll->HPageNum(), c.shown);
        // With one picture there is nowhere to scroll to, so dragging is off and the right arrow
        // is hidden too.
        EXPECT_EQ(scroll->Horizontal(), c.shown > 1);
        EXPECT_FALSE(UiQuery::IsActive(std::string(Page) + "/LeftButton")) << "no page before the first";
        EXPECT_EQ(UiQuery::IsActive(std::string(Page) + "/RightButton"), c.shown > 1);
        if (c.shown > 1) {
            ASSERT_TRUE(TapObject(std::string(Page) + "/RightButton"));
            // The move to the next page takes some frames, so the test waits for both the new
            // index and the left arrow, which has a page to go back to from index 1.
            ASSERT_TRUE(RunUntil(
                [&] { return scroll->HIndex() == 1 && UiQuery::IsActive(std::string(Page) + "/LeftButton"); },
                120));
        }
        // No answer was given, so the page has to be closed by hand before the next case opens its
        // own.
        page->Hide();
        Frames(2);
    }
}

TEST_F(CryptographPage, APenaltyCountAboveThreeEndsThePuzzleAtOnceWithTheFiveSecondNotice) {
    // The notice's text comes from the built-in localised texts.
    MasterDataManager* master = &CreateObject("MasterDataManager").AddComponent<MasterDataManager>();
    ASSERT_EQ(MasterDataManager::Instance(), master);
    // The two sides of the limit: three penalties leave the puzzle running, four end it.
    for (const int penalties : {3, 4}) {
        SCOPED_TRACE(penalties);
        results.clear();
        // Set before the page opens, because the count is consumed as the puzzle starts.
        ui->EventPenaltyNum = penalties;
        CryptographPageWindow* page = Open(Puzzle("4,2", 30));
        ASSERT_NE(page, nullptr);
        Frames(2);
        if (penalties == 3) {
            EXPECT_FALSE(UiQuery::IsActive(std::string(Page) + "/CryptoTimeIsUpItem"));
            EXPECT_EQ(page->Result().Result, CryptographResultType::NONE) << "three penalties let it run";
            EXPECT_EQ(ui->EventPenaltyNum, 3);
            // Longer than the five seconds of the notice, so a notice started by mistake would
            // have closed the page by now, yet well within the 30 second limit.
            Seconds(6);
            EXPECT_EQ(Shown(), page);
            page->Hide();
            Frames(2);
            continue;
        }
        EXPECT_EQ(ui->EventPenaltyNum, 0) << "the count is used up";
        EXPECT_EQ(page->Result().Result, CryptographResultType::TIME_IS_UP);
        ASSERT_TRUE(UiQuery::IsActive(std::string(Page) + "/CryptoTimeIsUpItem"));
        // Makes sure that the text really is translated. Otherwise the next check could pass by
        // comparing the bare key with itself.
        EXPECT_NE(master->I18N("GSD11_PENALTY"), "GSD11_PENALTY");
        EXPECT_EQ(UiQuery::TextOf(std::string(Page) + "/CryptoTimeIsUpItem/TextTimeIsUp"),
                  master->I18N("GSD11_PENALTY"));
        // The button still takes the tap under the notice, but the outcome is already TIME_IS_UP
        // and has to stay so.
        ASSERT_TRUE(Ok());
        Seconds(4.5);
        EXPECT_EQ(Shown(), page) << "the notice shows five seconds";
        ASSERT_TRUE(RunUntil([&] { return Shown() == nullptr; }, 60));
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].Result, CryptographResultType::TIME_IS_UP) << "OK on the notice changed nothing";
        EXPECT_EQ(Flag("SYS_CRYPTOGRAPH_TIME_IS_UP"), 1.0f);
        EXPECT_EQ(ServerLogContext::CodeResultState, CodeResultState::TimeUp);
        EXPECT_EQ(ServerLogContext::GameOverCause, GameOverCause::CodeResultTimeUp);
        // Unlike a judged answer, which leaves the code event pending for the runner, this ending
        // has nothing left to send.
        EXPECT_FALSE(ServerLogContext::CodeLogPending) << "the code event went at once";
        EXPECT_FALSE(ui->EventTimer()->IsOpen()) << "the countdown is hidden";
    }
}

TEST_F(CryptographPage, AWrongAnswerTakesALifeAndTheLastOneEndsThePuzzle) {
    struct Case {
        int lifeMax, current, timeLimit;
        int livesAfter;
        const char* flag;  // the flag set to its value
        float value;
        // The misses are the maximum less the lives left: 3 - 0 = 3 in the first case and 3 - 2 =
        // 1 in the second. With lives not counted it stays 0.
        int missNum;
        CodeResultState state;
        bool countdownOpen;
    };
    for (const Case& c : {
             // The first two cases differ in the lives held before the answer. With 1 left the
             // puzzle ends, the time-up flag is set and the countdown closes; with 3 left the flag
             // for a correct answer is written as 0 and the countdown stays open for another try.
             Case{3, 1, 30, 0, "SYS_CRYPTOGRAPH_TIME_IS_UP", 1, 3, CodeResultState::Fail_LifeZero, false},
             Case{3, 3, 30, 2, "SYS_CRYPTOGRAPH_CORRECT", 0, 1, CodeResultState::Fail_LifeLeft, true},
             // Lives not counted: untouched.
             Case{0, 0, 30, 0, "SYS_CRYPTOGRAPH_CORRECT", 0, 0, CodeResultState::Fail_LifeInfinite, true},
             // The last life without a time limit: the countdown that another page opened stays.
             Case{1, 1, 0, 0, "SYS_CRYPTOGRAPH_TIME_IS_UP", 1, 1, CodeResultState::Fail_LifeZero, true},
         }) {
        SCOPED_TRACE(::testing::Message() << c.lifeMax << "/" << c.current << " limit " << c.timeLimit);
        Game().LoadedSaveData->ChapterFlags.NumericFlags.clear();
        ServerLogContext::MissNum = 0;
        // The UI's own life count is what the wrong answer lowers, so it has to start equal to the
        // count handed to the page.
        ui->CurrentLife = c.current;
        // Stands for a countdown that another page opened. This puzzle has no limit of its own, so
        // it must neither start that countdown nor hide it.
        if (c.timeLimit == 0) ui->EventTimer()->Open();
        CryptographPageWindow* page = Open(Puzzle("4,2", c.timeLimit, c.lifeMax, c.current));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(UiQuery::IsActive(std::string(Page) + "/CryptoLifeGaugeItem"), c.lifeMax >= 1);
        EXPECT_EQ(Countdown()->IsStarted(), c.timeLimit > 0) << "no countdown without a time limit";
        // One tap on the first wheel gives "10", which is wrong for the code 4,2.
        Turn(1, 1);
        ASSERT_TRUE(Ok());
        ASSERT_TRUE(RunUntil([&] { return Shown() == nullptr; }, 60));
        EXPECT_EQ(ui->CurrentLife, c.livesAfter);
        EXPECT_EQ(Flag(c.flag), c.value);
        EXPECT_TRUE(HasFlag(c.flag));
        EXPECT_EQ(ServerLogContext::MissNum, c.missNum);
        EXPECT_EQ(ServerLogContext::CodeResultState, c.state);
        // The cause is the same in all four cases, including those where lives remain; the code
        // result state is what tells them apart.
        EXPECT_EQ(ServerLogContext::GameOverCause, GameOverCause::CodeResultFailed);
        EXPECT_EQ(ServerLogContext::LifeNum, c.lifeMax);
        EXPECT_EQ(ui->EventTimer()->IsOpen(), c.countdownOpen);
        // The countdown may still be open after the page closed, and would otherwise carry over
        // into the next case.
        ui->EventTimer()->Hide();
        Frames(2);
    }
}

TEST_F(CryptographPage, TheTimeUpNoticeWaitsForAnOpenHintDialog) {
    // A limit of one second, so that the time runs out while the hint dialog is open.
    CryptographData d = Puzzle("4,2", 1);
    CryptographHintData hint;
    hint.HintNo = 1;
    hint.HintText = "Count the sides.";
    d.HintDataList.push_back(hint);
    CryptographPageWindow* page = Open(d);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(UiQuery::IsActive(std::string(Page) + "/BtnHint"));
    ASSERT_TRUE(TapObject(std::string(Page) + "/BtnHint"));
    ASSERT_NE(page->SelectHintDialog(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return page->SelectHintDialog()->GetGameObject().ActiveInHierarchy(); }, 30));
    // Passes the one second limit with the dialog still open. The outcome is fixed at that moment,
    // while the notice is held back.
    Seconds(1.2);
    EXPECT_EQ(page->Result().Result, CryptographResultType::TIME_IS_UP) << "the time is up";
    EXPECT_TRUE(page->IsDispTimeIsUp()) << "the notice is due";
    EXPECT_FALSE(UiQuery::IsActive(std::string(Page) + "/CryptoTimeIsUpItem")) << "but waits for the dialog";
    page->SelectHintDialog()->OnClickClose();
    ASSERT_TRUE(RunUntil([&] { return !page->SelectHintDialog()->GetGameObject().ActiveInHierarchy(); }, 60));
    // The notice follows within a few frames of the dialog's close. Its two seconds count from
    // here and not from the moment the time ran out.
    ASSERT_TRUE(RunUntil([&] { return UiQuery::IsActive(std::string(Page) + "/CryptoTimeIsUpItem"); }, 5));
    EXPECT_EQ(UiQuery::TextOf(std::string(Page) + "/CryptoTimeIsUpItem/TextTimeIsUp"), "Time is up")
        << "its own text";
    Seconds(1.5);
    EXPECT_EQ(Shown(), page) << "two seconds of notice";
    ASSERT_TRUE(RunUntil([&] { return Shown() == nullptr; }, 60));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Result, CryptographResultType::TIME_IS_UP);
    EXPECT_EQ(Flag("SYS_CRYPTOGRAPH_TIME_IS_UP"), 1.0f);
}

TEST_F(CryptographPage, ThePageSitsBelowTheHeaderAndComesAboveWhileTheHintsShow) {
    auto* header = dynamic_cast<GameHeaderUI*>(ui->HUD());
    ASSERT_NE(header, nullptr);
    CryptographData d = Puzzle("4,2");
    CryptographHintData hint;
    hint.HintNo = 1;
    hint.HintText = "A hint";
    d.HintDataList.push_back(hint);
    CryptographPageWindow* page = Open(d);
    ASSERT_NE(page, nullptr);
    // Among children of one parent, a higher sibling index is drawn later and so lies on top. The
    // comparisons below hold as long as the page, the header and the timer share a parent.
    auto index = [](platform::scene::Component& c) {
        return c.GetGameObject().GetTransform().GetSiblingIndex();
    };
    EXPECT_EQ(index(*page) + 1, index(*header)) << "just below the header";
    ASSERT_TRUE(TapObject(std::string(Page) + "/BtnHint"));
    EXPECT_GT(index(*page), index(*header));
    EXPECT_GT(index(*page), index(*ui->EventTimer()));
    page->SelectHintDialog()->OnClickClose();
    // The page goes back below the header once the dialog is gone, so the order is read after the
    // dialog has become inactive.
    ASSERT_TRUE(RunUntil([&] { return !page->SelectHintDialog()->GetGameObject().ActiveInHierarchy(); }, 60));
    EXPECT_EQ(index(*page) + 1, index(*header)) << "back below";
}

TEST_F(CryptographPage, WithoutAPuzzleThePageStaysInert) {
    ui->OpenCryptograph(CryptographData{}, nullptr, nullptr);
    Step();
    CryptographPageWindow* shown = Shown();
    ASSERT_NE(shown, nullptr);
    // The runner's cipher step always hands a puzzle; a page opened through the window path
    // without one is built here.
    auto data = std::make_shared<UIDataMap>();
    // The callback holds this by reference and runs when the page is hidden, so it has to be
    // declared in the test's own scope.
    bool called = false;
    (*data)[CryptographPageWindow::KeyOnResult] =
        CryptographPageWindow::ResultAction([&](const CryptographResult&) { called = true; });
    // Put away first, so that the page built by hand below is the one left on the screen.
    shown->Hide();
    Frames(2);
    auto* bare = TRUIManager::LoadUIBase<CryptographPageWindow>("Windows/CryptographPage",
                                                                &ui->UIWrap->GetTransform(), nullptr, false);
    ASSERT_NE(bare, nullptr);
    // The map holds a result callback but no puzzle, which is the state under test: CryptoData()
    // is then empty and no countdown starts.
    TRUIManager::InitialiseUI(*bare, data, nullptr);
    Step();
    EXPECT_FALSE(bare->CryptoData());
    EXPECT_FALSE(Countdown()->IsStarted());
    // Calls the handler directly. With no puzzle to judge, it must neither queue an event nor
    // close the page.
    bare->OnClickOk();
    Frames(3);
    EXPECT_TRUE(bare->GetGameObject().ActiveInHierarchy()) << "nothing closes it";
    EXPECT_TRUE(bare->EventQueue().empty()) << "nothing is published";
    bare->Hide();
    Frames(2);
    EXPECT_TRUE(called) << "closing still answers the opener";
}

// The runner: a wrong answer within the lives opens the puzzle again with the countdown running
// on; the typed code becomes the input tag.
TEST_F(CryptographPage, TheRunnerReopensThePuzzleWithTheSameCountdownAfterAWrongAnswer) {
    // Two lives and 30 seconds over the values 1 to 4. The block after the command shows the typed
    // code, then goes back to the puzzle if the answer was wrong.
    runner = &StartChapter<CommandThreadV1>(
        "cryptograph(life_num:2, time_limit:30, \"dial_lock_data:1,2,3,4\", \"dial_lock_code:4,2\")\n{\n"
        "()You turned "
        "[CryptographInputData].\nif(exp:SYS_CRYPTOGRAPH_CORRECT==0)\n{\ncryptograph_back\n}\n}\n()After\n");
    runner->Load(1);
    // The chapter has to be past its initialising state before Run() is called.
    ASSERT_TRUE(RunUntil([&] { return runner->STATUS() != COMMAND_STATUS::INITIALIZING; }, 60));
    // A leftover figure from before, to show that a first opening resets it.
    ServerLogContext::RubyUse = 5;
    runner->Run();
    ASSERT_TRUE(RunUntil([&] { return Shown() != nullptr; }, 60));
    EXPECT_EQ(ServerLogContext::RubyUse, 0) << "a puzzle with all its lives starts its figures afresh";
    CryptographPageWindow* first = Shown();
    ASSERT_TRUE(first->CryptoData());
    EXPECT_TRUE(first->IsInputPerson()) << "alone, this player types";
    EXPECT_EQ(first->CryptoData()->LifeCurrent, 2);
    // Uses up part of the limit, so that a countdown carried on can be told from one started
    // again.
    Seconds(3);
    ASSERT_TRUE(Ok());  // "1,1": wrong
    ASSERT_TRUE(RunUntil([&] { return runner->STATUS() == COMMAND_STATUS::WAITING; }, 120));
    EXPECT_EQ(Game().LoadedSaveData->CryptographInputData, "11");
    // Set again to show the opposite for a reopened puzzle: with a life already lost, the figure
    // is kept.
    ServerLogContext::RubyUse = 7;
    // Moves on from the text line, which lets the condition run and sends the chapter back to the
    // puzzle.
    runner->Next();
    ASSERT_TRUE(RunUntil([&] { return Shown() != nullptr; }, 120));
    CryptographPageWindow* second = Shown();
    EXPECT_EQ(second->CryptoData()->LifeCurrent, 1);
    EXPECT_EQ(ServerLogContext::RubyUse, 7) << "the reopened puzzle adds to them";
    // About 30 - 3 = 27 seconds are left if the countdown ran on, while a fresh one would still be
    // close to 30. The lower bound of 20 rules out time lost in other ways.
    EXPECT_LT(Countdown()->GetRemainSec(), 27.5f) << "the countdown went on";
    EXPECT_GT(Countdown()->GetRemainSec(), 20.0f);
    // The wheels of the new page start again on "1", so three taps reach "4" and one tap reaches
    // "2".
    Turn(1, 3);
    Turn(2, 1);
    ASSERT_TRUE(Ok());
    ASSERT_TRUE(RunUntil([&] { return runner->STATUS() == COMMAND_STATUS::WAITING; }, 120));
    EXPECT_EQ(Game().LoadedSaveData->CryptographInputData, "42");
}

}  // namespace

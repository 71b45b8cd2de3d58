// The runner's interactive steps through the in-game UI's real pages: the choice page takes a
// pick, the QTE page reports its end, the cipher page hands back its input and the game over
// opens its page after the fade, each page closed again when the runner goes on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/ServerLogContext.h"
#include "app/testing/GameTestEngine.h"
#include "data/UserSaveData.h"
#include "engine/CommandThreadV1.h"
#include "engine/CommandV1.h"
#include "gamescreen/GameUIPageHost.h"
#include "engine/SceneStateManager.h"
#include "engine/UIModule.h"
#include "engine/testing/LivePageStage.h"
#include "gamescreen/GameUIManager.h"
#include "pages/CryptographPageWindow.h"
#include "pages/GameOverPageWindow.h"
#include "ui/ModalMessage.h"

using namespace game;

namespace {

// Fixture that plays short scripts against the real pages. A test starts a script with Play, polls
// until a page or a waiting runner appears, acts on the page and then checks where the runner
// went.
class LivePages : public game::testing::LivePageStage {
protected:
    // Starts a chapter from the script text and loads it from command 1. Run is called only after
    // the runner has left INITIALIZING, so the wait between Load and Run must stay. The method
    // returns nothing because ASSERT_TRUE leaves it with a plain return.
    void Play(const std::string& script) {
        runner = &StartChapter<CommandThreadV1>(script);
        runner->Load(1);
        ASSERT_TRUE(RunUntil([&] { return runner->STATUS() != COMMAND_STATUS::INITIALIZING; }, 60));
        runner->Run();
    }
    // Returns the first window of type T that is active in the hierarchy, or null. A page that is
    // still listed but hidden counts as not open, so the same call can be polled both for opening
    // and for closing.
    template <class T>
    T* OpenWindow() const {
        for (const auto& [order, window] : ui->Windows())
            if (auto* page = dynamic_cast<T*>(window.Get());
                page && page->GetGameObject().ActiveInHierarchy())
                return page;
        return nullptr;
    }
    bool Waiting() const { return runner->STATUS() == COMMAND_STATUS::WAITING; }
};

}  // namespace

TEST_F(LivePages, AChoicePagePickMovesTheRunnerAndThePageCloses) {
    // 1 choice, 2 A (3), 4 B (5), 6 end.
    Play("choice\n{\nA\n{\n()a\n}\nB\n{\n()b\n}\n}\n");
    ASSERT_TRUE(RunUntil([&] { return OpenWindow<ChoiceSelectPageWindow>() != nullptr; }, 60));
    ChoiceSelectPageWindow* page = OpenWindow<ChoiceSelectPageWindow>();
    EXPECT_TRUE(page->IsFirstTime());
    // A refused id returns false and leaves the page open, so the valid pick below still works.
    EXPECT_FALSE(page->SelectOption(99)) << "no such option";
    // Options are picked by command id, not by position: 4 is B, and the runner then waits at 5,
    // the line inside B's block.
    ASSERT_TRUE(page->SelectOption(4));
    ASSERT_TRUE(RunUntil([&] { return Waiting(); }, 60));
    EXPECT_EQ(runner->CommandId(), 5);
    EXPECT_TRUE(RunUntil([&] { return OpenWindow<ChoiceSelectPageWindow>() == nullptr; }, 60));
}

TEST_F(LivePages, AQtePageHoldsTheRunnerUntilItIsFinished) {
    Play("timing_QTE(pointInterval:1, successRange:0.2, successAngle:10)\n()After\n");
    ASSERT_TRUE(RunUntil([&] { return host.QtePage() != nullptr; }, 60));
    QTEPageWindow* page = host.QtePage();
    ASSERT_NE(page->Param(), nullptr);
    // The page receives the command that opened it, here the first of the script.
    EXPECT_EQ(page->Param()->Command->Id, 1);
    // Time alone does not move the runner on; the page needs the tap.
    Seconds(0.5);
    EXPECT_FALSE(Waiting());
    TapScreen({540, 960});
    Seconds(1.5);
    EXPECT_FALSE(Waiting()) << "the result is still showing";
    // The runner goes on after the result has been shown, and by then the host no longer holds the
    // page.
    ASSERT_TRUE(RunUntil([&] { return Waiting(); }, 300));
    EXPECT_EQ(host.QtePage(), nullptr);
}

TEST_F(LivePages, TheCipherPageHandsBackItsInputWhenItCloses) {
    Play("cryptograph(\"dial_lock_code:1,2\")\n{\n()In\n}\n");
    ASSERT_TRUE(RunUntil([&] { return OpenWindow<CryptographPageWindow>() != nullptr; }, 60));
    CryptographPageWindow* page = OpenWindow<CryptographPageWindow>();
    ASSERT_TRUE(page->Puzzle());
    // The puzzle keeps the code as the script writes it, with the comma, while the save data
    // checked at the end holds the input without it: 1,2 becomes 12.
    EXPECT_EQ(page->Puzzle()->DiallockCode, "1,2");
    EXPECT_TRUE(page->SubmitResult(CryptographResult{.InputData = "1,2"}));
    // Submitting does not close the page here. The test hides it, and the runner reaches the line
    // in the block afterwards.
    page->Hide();
    ASSERT_TRUE(RunUntil([&] { return Waiting(); }, 60));
    EXPECT_EQ(Game().LoadedSaveData->CryptographInputData, "12");
}

TEST_F(LivePages, AGameOverFadesOutThenOpensItsPageWithTheCheckPoints) {
    // The commands are 1 check_point(a), 2 the line, 3 game_over and 4 check_point(b). Reverting
    // to a therefore gives 1 as the continue id, and skipping to b gives 4.
    Play("check_point(a)\n()Hi\ngame_over(revert:a, skip:b)\ncheck_point(b)\n");
    ASSERT_TRUE(RunUntil([&] { return Waiting(); }, 60));
    runner->Next();
    ASSERT_TRUE(RunUntil([&] { return runner->IsTerminated(); }, 60));
    Seconds(0.3);
    EXPECT_EQ(OpenWindow<GameOverPageWindow>(), nullptr) << "the page waits for the fade";
    ASSERT_TRUE(RunUntil([&] { return OpenWindow<GameOverPageWindow>() != nullptr; }, 60));
    // Full coverage at this moment shows that the page did not open halfway through the fade.
    EXPECT_FLOAT_EQ(ui->FadeScreen()->Coverage(), 1.0f);
    EXPECT_EQ(OpenWindow<GameOverPageWindow>()->ContinueCommandId(), 1);
    EXPECT_EQ(OpenWindow<GameOverPageWindow>()->SkipCommandId(), 4);
}

TEST_F(LivePages, ShowLoadingTwiceKeepsOneLoadingModalWhichHideLoadingCloses) {
    auto& module = CreateObject("UIModule").AddComponent<UIModule>();
    (void)module;
    // The commands are 1 and 2 show_loading, 3 the first line, 4 hide_loading and 5 the last line.
    Play("show_loading\nshow_loading\n()Loading\nhide_loading\n()Done\n");
    ASSERT_TRUE(RunUntil([&] { return Waiting(); }, 60))
        << runner->CommandId() << " " << static_cast<int>(runner->STATUS()) << " " << runner->IsRunning()
        << "\n"
        << Log().Tail();
    EXPECT_EQ(ui->Modals().Entries().size(), 1u) << "the second show_loading reuses the open one";
    // The first press completes the line's typing, the next one advances.
    ASSERT_TRUE(RunUntil(
        [&] {
            // The condition also acts: it presses on whenever the runner waits at 3, and stops
            // pressing once it has moved past. At 5 it just reports success, so the last line is
            // not skipped.
            if (Waiting() && runner->CommandId() == 3) runner->Next();
            return Waiting() && runner->CommandId() == 5;
        },
        60));
    EXPECT_TRUE(RunUntil([&] { return ui->Modals().Entries().empty(); }, 60)) << "hide_loading closed it";
}

TEST_F(LivePages, APopupHoldsTheRunnerUntilItsMessageModalIsConfirmed) {
    CreateObject("UIModule").AddComponent<UIModule>();
    Play("popup(title:Note, content:Read this)\n()After\n");
    ASSERT_TRUE(RunUntil([&] { return !ui->Modals().Entries().empty(); }, 60));
    // Twenty frames are let through to show that the runner is really held and not merely slow to
    // go on.
    Frames(20);
    EXPECT_FALSE(Waiting()) << "held by the popup";
    auto* modal = dynamic_cast<ModalMessage*>(ui->Modals().Entries().rbegin()->second.ui.Get());
    ASSERT_NE(modal, nullptr);
    // The confirm handler is called directly in place of a tap on the button.
    modal->OnClickOk();
    EXPECT_TRUE(RunUntil([&] { return Waiting(); }, 60));
}

TEST_F(LivePages, AChoiceStartsItsLogFiguresAfreshFromTheBlock) {
    struct Case {
        const char* args;
        const char* firstOption;
        int isTimeLimit, isFlagAppearance, isNumberLimit, timeLimit, targetTime;
    };
    // The first case has no limits. A time limit of 5 sets two flags to 1 and the target time to
    // 5, and a life count sets the number limit, while the condition on option A sets the flag
    // appearance.
    const Case cases[] = {
        {"", "A", 0, 0, 0, 0, 0},
        {"(timeLimit:5)", "A", 1, 0, 0, 1, 5},
        {"(lifeNum:2)", "A @cnd(SEEN)", 0, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The shared log fields are filled with leftovers that fit none of the cases, such as 30
        // and 9. A choice that failed to reset them would show these values below.
        ServerLogContext::IsPremium = "1";
        ServerLogContext::PlayerRubyUse = 30;
        ServerLogContext::TimeLimit = ServerLogContext::TargetTime = 9;
        Play(std::string("choice") + c.args + "\n{\n" + c.firstOption + "\n{\n()a\n}\nB\n{\n()b\n}\n}\n");
        ASSERT_TRUE(RunUntil([&] { return host.ChoicePage() != nullptr; }, 60));
        EXPECT_EQ(ServerLogContext::IsTimeLimit, c.isTimeLimit);
        EXPECT_EQ(ServerLogContext::IsFlagAppearance, c.isFlagAppearance);
        EXPECT_EQ(ServerLogContext::IsNumberLimit, c.isNumberLimit);
        EXPECT_EQ(ServerLogContext::TimeLimit, c.timeLimit);
        EXPECT_EQ(ServerLogContext::TargetTime, c.targetTime);
        EXPECT_EQ(ServerLogContext::ChoiceAnswerType, ChoiceAnswerType::Solo);
        EXPECT_EQ(ServerLogContext::IsPremium, "0") << "the last choice's figures are gone";
        EXPECT_EQ(ServerLogContext::PlayerRubyUse, 0);
        EXPECT_FALSE(ServerLogContext::ChoiceLogPending);
        // Id 4 is option B in each case and carries no condition, so the pick works whatever is
        // attached to A. The log is not pending while the page is open and becomes so through the
        // pick.
        ASSERT_TRUE(host.ChoicePage()->SelectOption(4));
        ASSERT_TRUE(RunUntil([&] { return Waiting(); }, 60));
        EXPECT_TRUE(ServerLogContext::ChoiceLogPending) << "an executed option makes a choice event due";
        // The old runner is destroyed and given two frames to go before the next round starts its
        // own chapter. The choice record is emptied as well, so the next script's choice does not
        // meet an entry from this one.
        platform::scene::Destroy(runner->GetGameObject());
        Frames(2);
        ui->IsProccessingChoiceDict.clear();
    }
}

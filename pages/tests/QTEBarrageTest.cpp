// The rapid-tap QTE played alone on its real template by injected taps: the 3-2-1 countdown
// that ignores taps, a gauge emptied without a time limit, a time-out, the server-log figures
// it leaves, and the pool of hit effects that grows for a burst and shrinks back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AudioManager.h"
#include "base/ServerLogContext.h"
#include "engine/QteCommands.h"
#include "engine/testing/LivePageStage.h"
#include "pages/GameEventTimer.h"
#include "pages/QTEBarrageItem.h"
#include "pages/QTEPageWindow.h"

using namespace game;

namespace {

// Each test opens one page through the game screen, advances frames or seconds, then reads the
// outcome from three places: the item, the saved chapter flags and the static ServerLogContext.
// The command is a fixture member because the page is opened with its address, so it has to stay
// alive while the page plays. Until Open has run, the page is null and so is Item().
class BarrageQte : public game::testing::LivePageStage {
protected:
    void SetUp() override {
        LivePageStage::SetUp();
        CreateObject("Managers").AddComponent<AudioManager>();
        // These figures are static and carry over from whatever ran before. Starting from "stale"
        // and -1 means that an expected "" or 0 can only come from the QTE under test having
        // written it.
        ServerLogContext::QteRemainTime = ServerLogContext::QteLimitTime = "stale";
        ServerLogContext::TapNum = ServerLogContext::MemberTapNum = -1;
    }
    QTEPageWindow* Open(int target, int limit) {
        command.Id = 4;
        command.TargetCount = target;
        command.TimeLimit = limit;
        page = ui->OpenBarrageQTE(&command);
        return page;
    }
    QTEBarrageItem* Item() const { return page ? dynamic_cast<QTEBarrageItem*>(page->QteItem()) : nullptr; }
    // Three answers: 1 for a win, 0 when the flag is stored with another value, and -1 while no
    // outcome has been written. The -1 lets a test tell "not decided yet" from "lost".
    int Flag() {
        auto& flags = Game().LoadedSaveData->ChapterFlags;
        if (flags.EvalCondition("SYS_QTE_RESULT==1")) return 1;
        return flags.NumericFlags.count("SYS_QTE_RESULT") ? 0 : -1;
    }
    void Taps(int n) {
        // A lifted finger counts as lifted on the frame after its release.
        for (int i = 0; i < n; ++i) {
            TapScreen({300.0f + 40.0f * static_cast<float>(i % 10), 900});
            Step();
        }
    }
    // Three seconds of digits plus 0.2 s of margin; with a time limit, that margin may already
    // count against it.
    void PastCountDown() { Seconds(3.2); }

    BarrageQteCommand command;
    QTEPageWindow* page = nullptr;
};

}  // namespace

TEST_F(BarrageQte, WithoutATimeLimitOnlyAnEmptyGaugeEndsItAsASuccess) {
    ASSERT_NE(Open(3, 0), nullptr);
    ASSERT_NE(Item(), nullptr);
    PastCountDown();
    ASSERT_EQ(Item()->State(), QTESyncState::Play);
    ASSERT_NE(ui->EventTimer(), nullptr);
    EXPECT_FALSE(ui->EventTimer()->IsOpen()) << "no countdown without a limit";
    Taps(2);
    // Two of three taps leave the gauge at 1, so a hidden default limit would show up as an early
    // Result during this long wait.
    Seconds(20);
    EXPECT_EQ(Item()->State(), QTESyncState::Play) << "nothing runs out";
    EXPECT_EQ(Item()->CurrentTargetCount(), 1);
    Taps(1);
    EXPECT_EQ(Item()->State(), QTESyncState::Result);
    EXPECT_EQ(Item()->Result(), QTEResultState::Success);
    EXPECT_EQ(Sounding("Audio/se_qte_finish"), 1);
    EXPECT_TRUE(Item()->selfCountText->IsHighlighted());
    EXPECT_EQ(Flag(), -1) << "the outcome comes 1.5 s later";
    // Just past the 1.5 s delay, so the flag goes from -1 to 1 within this step.
    Seconds(1.55);
    EXPECT_EQ(Flag(), 1);
    EXPECT_EQ(Sounding("Audio/se_qte_success"), 1);
    EXPECT_EQ(ServerLogContext::QteRemainTime, "");
    EXPECT_EQ(ServerLogContext::QteLimitTime, "");
    EXPECT_EQ(ServerLogContext::RequiredTapNum, 3);
    EXPECT_EQ(ServerLogContext::TapNum, 3);
    // Nobody else plays here, so the total below is this player's 3 taps plus 0.
    EXPECT_EQ(ServerLogContext::MemberTapNum, 0);
    EXPECT_EQ(ServerLogContext::TotalTapNum, 3);
    ASSERT_TRUE(RunUntil([&] { return page->IsFinished(); }, 30)) << "the rapid-tap result shows 0.1 s";
}

TEST_F(BarrageQte, TheCountDownShowsThreeTwoOneAndIgnoresTaps) {
    // With a target of 1, a single tap wrongly counted during the countdown would end the QTE, and
    // the Play check after the loop would fail.
    ASSERT_NE(Open(1, 0), nullptr);
    Frames(2);
    EXPECT_EQ(Item()->State(), QTESyncState::CountDown);
    std::vector<int> digits;
    // The bound of 200 steps makes a stuck countdown fail the checks below instead of looping
    // forever. A digit is stored only when it changes, so the list holds the sequence and not one
    // entry per frame.
    for (int i = 0; i < 200 && Item()->State() == QTESyncState::CountDown; ++i) {
        if (digits.empty() || digits.back() != Item()->CountDownDigit()) digits.push_back(Item()->CountDownDigit());
        if (i == 60) Taps(1);
        Step();
    }
    EXPECT_EQ(digits, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(Item()->TapCount(), 0) << "a tap during the countdown does not count";
    EXPECT_EQ(Item()->State(), QTESyncState::Play);
    Taps(1);
    EXPECT_EQ(Item()->Result(), QTEResultState::Success) << "the first tap after it empties the gauge";
    ASSERT_TRUE(RunUntil([&] { return page->IsFinished(); }, 200));
    EXPECT_EQ(Flag(), 1);
}

TEST_F(BarrageQte, TimeUpFailsWithTheTimeOutSoundAndTheFiguresOfTheLimit) {
    // Three taps cannot empty a gauge of 50, so only the 2 s limit can end this run.
    ASSERT_NE(Open(50, 2), nullptr);
    PastCountDown();
    ASSERT_TRUE(ui->EventTimer()->IsOpen()) << "the event countdown shows the limit";
    Taps(3);
    // Longer than the whole limit by itself, so the time-out is reached however much of it the
    // countdown margin and the taps used.
    Seconds(2.1);
    EXPECT_EQ(Item()->Result(), QTEResultState::Failed);
    EXPECT_EQ(Sounding("Audio/se_qte_timeout"), 1);
    EXPECT_EQ(Sounding("Audio/se_qte_finish"), 0);
    EXPECT_FALSE(Item()->selfCountText->IsHighlighted()) << "a time-out shows the count plainly";
    Taps(5);
    EXPECT_EQ(Item()->TapCount(), 3) << "taps after the end do not count";
    ASSERT_TRUE(RunUntil([&] { return page->IsFinished(); }, 200));
    EXPECT_EQ(Flag(), 0);
    EXPECT_EQ(Sounding("Audio/se_qte_failed"), 1);
    EXPECT_FALSE(ui->EventTimer()->IsOpen());
    EXPECT_EQ(ServerLogContext::QteRemainTime, "0");
    EXPECT_EQ(ServerLogContext::QteLimitTime, "2");
    EXPECT_EQ(ServerLogContext::RequiredTapNum, 50);
    EXPECT_EQ(ServerLogContext::TapNum, 3);
    EXPECT_EQ(ServerLogContext::TotalTapNum, 3);
    EXPECT_EQ(ServerLogContext::QteIsCleared, "0");
}

TEST_F(BarrageQte, EachTapShowsAHitEffectFromAPoolThatShrinksBackToTen) {
    ASSERT_NE(Open(30, 0), nullptr);
    PastCountDown();
    ASSERT_NE(Item()->HitEffectPool(), nullptr);
    EXPECT_EQ(Item()->HitEffectPool()->AllCount(), 10u);
    Taps(1);
    EXPECT_EQ(Item()->HitEffectPool()->FreeCount(), 9u) << "one effect is out";
    Seconds(0.2);
    EXPECT_EQ(Item()->HitEffectPool()->FreeCount(), 10u) << "and back after its fade";

    // A separate pool with its template under its own holder, so that the holder's child count
    // shows how many copies really exist.
    auto& holder = CreateObject("Holder", true);
    auto& source = CreateObject("Effect", true, &holder.GetTransform());
    auto& effect = source.AddComponent<QTEHitEffect>();
    source.SetActive(false);
    QTEHitEffectPool pool(10, &effect);
    std::vector<QTEHitEffect*> rented;
    // The first ten rents use up the initial copies and the last four each add one. Returning all
    // 14 keeps ten and drops the four extra.
    for (int i = 0; i < 14; ++i) rented.push_back(pool.RentEffect());
    EXPECT_EQ(pool.AllCount(), 14u) << "a burst makes more";
    for (QTEHitEffect* e : rented) pool.ReturnEffect(e);
    EXPECT_EQ(pool.AllCount(), 10u);
    EXPECT_EQ(pool.FreeCount(), 10u);
    // The pool's counts are checked right after the returns, but the holder's children only a
    // frame later, which gives the dropped copies time to leave the hierarchy.
    Frames(1);
    EXPECT_EQ(holder.GetTransform().ChildCount(), 11) << "the template and ten copies";
}

// QTE pages reached by the runner: it waits for the page, the flag decides the branch after
// it, and in the desktop's --auto run (the debug auto mode) the timing and rapid-tap QTEs play
// themselves through injected touches as a player would, and the magic QTE traces
// its points in order.
#include <gtest/gtest.h>

#include <string>

#include "base/AudioManager.h"
#include "base/ServerLogContext.h"
#include "engine/testing/LivePageStage.h"
#include "pages/QTEBarrageItem.h"
#include "pages/QTEMagicItem.h"
#include "pages/QTEPageWindow.h"
#include "pages/QTETimingItem.h"

using namespace game;

namespace {

class QteRun : public game::testing::LivePageStage {
protected:
    void SetUp() override {
        LivePageStage::SetUp();
        CreateObject("Managers").AddComponent<AudioManager>();
    }
    // Starts the script; with `autoPlay` in the debug auto mode of an --auto run.
    void Play(const std::string& script, bool autoPlay) {
        runner = &StartChapter<CommandThreadV1>(script);
        runner->Load(1);
        ASSERT_TRUE(RunUntil([&] { return runner->STATUS() != COMMAND_STATUS::INITIALIZING; }, 60));
        if (autoPlay) runner->StartAutoDebug();
        runner->Run();
    }
    QTEPageWindow* Page() const { return host.QtePage(); }
    bool Reached(const std::string& flag) { return Game().GetScenarioFlag(flag + "==1", false); }
    // After the QTE the script sets WON or LOST from the outcome flag.
    static std::string Branches(const std::string& qte, const std::string& flag = "SYS_QTE_RESULT") {
        return qte + "\nif(exp:" + flag + "==1)\n{\nset_expression(WON=1)\n}\nelse\n{\nset_expression(LOST=1)\n}\n()End\n";
    }
};

}  // namespace

TEST_F(QteRun, AutoPlayTouchesWhileTheNeedleIsInsideTheArc) {
    // A narrow arc in the middle of the swing: a blind touch would almost always miss it.
    Play(Branches("timing_QTE(pointInterval:1.2, successRange:12, successAngle:-6)"), true);
    ASSERT_TRUE(RunUntil([&] { return Page() != nullptr; }, 60));
    auto* item = dynamic_cast<QTETimingItem*>(Page()->QteItem());
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(RunUntil([&] { return item->ActionStarted(); }, 240));
    EXPECT_TRUE(item->circleGauge->IsSuccess()) << "stopped at " << item->circleGauge->StickAngle();
    ASSERT_TRUE(RunUntil([&] { return Reached("WON") || Reached("LOST"); }, 400));
    EXPECT_TRUE(Reached("WON"));
    EXPECT_EQ(ServerLogContext::QteIsCleared, "1");
}

TEST_F(QteRun, AutoPlayTapsTheGaugeEmptyWithinItsLimit) {
    Play(Branches("barrage_QTE(targetCount:10, timeLimit:5)"), true);
    ASSERT_TRUE(RunUntil([&] { return Page() != nullptr; }, 60));
    ASSERT_TRUE(RunUntil([&] { return Reached("WON") || Reached("LOST"); }, 900));
    EXPECT_TRUE(Reached("WON"));
    EXPECT_EQ(ServerLogContext::TapNum, 10);
    EXPECT_EQ(ServerLogContext::QteLimitTime, "5");
}

TEST_F(QteRun, AutoPlayTracesEveryMagicStageThroughItsPointsInOrder) {
    // Two stages whose paths turn, so that only a trace through the points in order, inside
    // each segment's corridor, clears them. The points are in the item's units from the middle
    // of the screen.
    Play(Branches("magic_qte(timeLimit:20)\n{\nmagic_qte_data\n{\n"
                  "magic_qte_target_point(-140, 40, true)\nmagic_qte_target_point(140, 40, true)\n"
                  "magic_qte_target_point(140, -260, true)\n}\nmagic_qte_data\n{\n"
                  "magic_qte_target_point(160, -460, true)\nmagic_qte_target_point(-240, -460, true)\n"
                  "magic_qte_target_point(-40, -160, true)\n}\n}",
                  "SYS_QTE_MAGIC_RESULT"),
         true);
    ASSERT_TRUE(RunUntil([&] { return Page() != nullptr; }, 60));
    auto* item = dynamic_cast<QTEMagicItem*>(Page()->QteItem());
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->StageCount(), 2);
    ASSERT_EQ(item->CurrentStagePoints().size(), 3u) << "every point line is kept";
    ASSERT_TRUE(RunUntil([&] { return item->IsCleared() || item->IsTimeUp(); }, 1200));
    EXPECT_TRUE(item->IsCleared());
    EXPECT_FALSE(item->IsTimeUp());
    EXPECT_EQ(item->StageIndex(), 1);
    ASSERT_TRUE(RunUntil([&] { return Reached("WON") || Reached("LOST"); }, 600));
    EXPECT_TRUE(Reached("WON"));
    EXPECT_EQ(ServerLogContext::QteIsCleared, "1");
}

TEST_F(QteRun, WithoutAutoPlayTheRunnerWaitsForThePlayer) {
    Play(Branches("barrage_QTE(targetCount:2, timeLimit:0)"), false);
    ASSERT_TRUE(RunUntil([&] { return Page() != nullptr; }, 60));
    Seconds(8);
    EXPECT_NE(Page(), nullptr) << "nobody taps";
    auto* item = dynamic_cast<QTEBarrageItem*>(Page()->QteItem());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->TapCount(), 0);
    for (int i = 0; i < 2; ++i) {
        TapScreen({540, 900});
        Step();
    }
    ASSERT_TRUE(RunUntil([&] { return Reached("WON") || Reached("LOST"); }, 300));
    EXPECT_TRUE(Reached("WON"));
    EXPECT_EQ(Page(), nullptr) << "the runner hid the page";
}

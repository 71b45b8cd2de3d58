// The timing QTE in group play on two in-process devices: with SoloPlay the page ends without
// the waiting modal, without it the waiting modal follows the result until the page closes;
// either way the outcome is written for the partner and the page finishes, as the group
// playback has no QTE phase to take the outcome.
#include <gtest/gtest.h>

#include "base/AudioManager.h"
#include "engine/QteCommands.h"
#include "engine/testing/LivePageStage.h"
#include "pages/QTEPageWindow.h"
#include "pages/testing/GroupPlayStage.h"

using namespace game;

namespace {

using QteGroup = game::testing::GroupPlayStage<game::testing::LivePageStage>;

}  // namespace

TEST_F(QteGroup, ATimingQteEndsWithTheWaitingModalUnlessPlayedSolo) {
    CreateObject("Managers").AddComponent<AudioManager>();
    ASSERT_TRUE(group->IsConnected());
    for (const bool solo : {true, false}) {
        SCOPED_TRACE(solo ? "SoloPlay" : "together");
        Game().LoadedSaveData->ChapterFlags.Clear();
        TimingQteCommand timing;
        timing.PointInterval = 1;
        timing.SuccessAngle = -90;
        timing.SuccessRange = 180;
        timing.SoloPlay = solo;
        QTEPageWindow* page = ui->OpenQTE(&timing);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->IsMultiMode());
        Seconds(0.2);
        TapScreen({540, 960});
        ASSERT_TRUE(RunUntil([&] { return page->IsFinished(); }, 300));
        EXPECT_TRUE(Game().GetScenarioFlag("SYS_QTE_RESULT==1", false));
        EXPECT_TRUE(Log().Contains("no QTE phase"));
        EXPECT_EQ(page->WaitingModal() != nullptr, !solo);
        const platform::Ref<TRUIBase> modal(page->WaitingModal());
        page->Hide();
        Frames(2);
        if (modal) {
            EXPECT_FALSE(modal->GetGameObject().ActiveSelf()) << "closing the page hides the modal";
        }
    }
}

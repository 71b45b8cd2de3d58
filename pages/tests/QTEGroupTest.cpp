// The timing QTE page in group play on two in-process devices. Played together, the page hands
// its outcome to the playback controller and finishes only once the partner's outcome is in,
// with the waiting modal after its result; played alone it ends through the controller at once
// without the modal; with no QTE phase running the page writes the outcome itself.
#include <gtest/gtest.h>

#include "base/AudioManager.h"
#include "base/ServerLogContext.h"
#include "engine/QteCommands.h"
#include "engine/testing/LivePageStage.h"
#include "pages/QTEPageWindow.h"
#include "pages/testing/GroupPlayStage.h"

using namespace game;

namespace {

using QteGroup = game::testing::GroupPlayStage<game::testing::LivePageStage>;

}  // namespace

// Each row opens its own page on the same stage, so a row must leave both controllers in Playing
// before the next one starts; the wait at the end of the loop sees to the partner's side.
TEST_F(QteGroup, ATimingQteReportsThroughTheGroupPlaybackOrWritesItsOutcomeWhenRefused) {
    CreateObject("Managers").AddComponent<AudioManager>();
    ASSERT_TRUE(group->IsConnected());
    const struct {
        const char* name;
        bool solo;
        bool phaseStarted;  // the runner started the controllers' QTE phase
        // Read only in rows that are played together with a started phase; in the other rows its
        // value has no effect.
        bool partnerWins;
        // The value expected in the shared flag, which needs both successes: the own tap hits in
        // the third row too, yet the partner's failure makes it false.
        bool outcome;
    } cases[] = {
        {"SoloPlay", true, true, false, true},
        {"together, both succeed", false, true, true, true},
        {"together, the partner fails", false, true, false, false},
        {"together, no QTE phase", false, false, false, true},
        {"SoloPlay, no QTE phase", true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Flags and log outlast a row. Without clearing the log, the "no QTE phase" entry of the
        // fourth row would still be there in the fifth, which expects none.
        Game().LoadedSaveData->ChapterFlags.Clear();
        Log().Clear();
        TimingQteCommand timing;
        timing.PointInterval = 1;
        timing.SuccessAngle = -90;
        // With this wide range the tap 0.2 s after the start is a hit, so the own side succeeds in
        // every row and only the partner's side varies.
        timing.SuccessRange = 180;
        timing.SoloPlay = c.solo;
        QTEPageWindow* page = ui->OpenQTE(&timing);
        ASSERT_NE(page, nullptr);
        // Multi mode follows from the group, not from the command: it is expected for SoloPlay
        // rows as well.
        EXPECT_TRUE(page->IsMultiMode());
        // No runner takes part in this test, so the phase is started by hand, after the page is
        // open. Each device has its own controller, and the partner's needs a separate start when
        // the QTE is shared.
        if (c.phaseStarted) {
            ASSERT_TRUE(playback->StartQTETiming());
            if (!c.solo) {
                ASSERT_TRUE(partnerPlayback->StartQTETiming());
            }
        }
        Seconds(0.2);
        TapScreen({540, 960});
        if (c.phaseStarted && !c.solo) {
            // Three seconds are enough for the result to show, so a page that is still unfinished
            // here is held by the missing partner outcome and not by its own animation.
            Seconds(3);
            EXPECT_TRUE(page->IsResultShown());
            EXPECT_FALSE(page->IsFinished()) << "the partner's outcome is not in yet";
            EXPECT_EQ(playback->State(), PlaybackState::QTETiming);
            ASSERT_TRUE(partnerPlayback->SetQTETimingResult(c.partnerWins, nullptr));
        }
        ASSERT_TRUE(RunUntil([&] { return page->IsFinished(); }, 300));
        EXPECT_EQ(Game().GetScenarioFlag("SYS_QTE_RESULT==1", false), c.outcome);
        // Only a shared QTE without a phase logs this; the solo row without a phase must end
        // without the entry.
        EXPECT_EQ(Log().Contains("no QTE phase"), !c.phaseStarted && !c.solo) << Log().Tail();
        EXPECT_EQ(playback->State(), PlaybackState::Playing);
        // The modal depends on SoloPlay alone. It is there even in the row without a phase, where
        // no partner outcome is awaited.
        EXPECT_EQ(page->WaitingModal() != nullptr, !c.solo);
        // Taken before Hide so that the check below needn't ask a closed page for its modal. It is
        // null in the solo rows, hence the test before its use.
        const platform::Ref<TRUIBase> modal(page->WaitingModal());
        page->Hide();
        Frames(2);
        if (modal) {
            EXPECT_FALSE(modal->GetGameObject().ActiveSelf()) << "closing the page hides the modal";
        }
        // The partner's controller returns to Playing on its own time; waiting for it lets the
        // next row start the phase from the same state.
        ASSERT_TRUE(RunUntil([&] { return partnerPlayback->State() == PlaybackState::Playing; }, 120));
    }
}

// Here a script command opens the page and the runner starts this device's phase. The partner has
// no runner in the test, so its phase and its outcome are still supplied by hand.
TEST_F(QteGroup, TheRunnerStartsTheSharedTimingQteAndGoesOnOnceBothPlayersHaveEnded) {
    CreateObject("Managers").AddComponent<AudioManager>();
    ASSERT_TRUE(group->IsConnected());
    runner = &StartChapter<CommandThreadV1>(
        "timing_QTE(pointInterval:1, successRange:180, successAngle:-90)\n"
        "#after\n");
    runner->Load(1);
    // Loading spans several frames, and Run is called only once the runner has left INITIALIZING.
    ASSERT_TRUE(RunUntil([&] { return runner->STATUS() != COMMAND_STATUS::INITIALIZING; }, 60));
    runner->Run();
    ASSERT_TRUE(RunUntil([&] { return host.QtePage() != nullptr; }, 120));
    EXPECT_EQ(playback->State(), PlaybackState::QTETiming) << "the runner entered the shared QTE";
    ASSERT_TRUE(partnerPlayback->StartQTETiming());
    Seconds(0.2);
    TapScreen({540, 960});
    Seconds(3);
    ASSERT_NE(host.QtePage(), nullptr) << "the runner waits for the partner's outcome";
    EXPECT_FALSE(host.IsQteFinished());
    // The own tap was a hit, so a false flag afterwards can come only from the partner's outcome.
    ASSERT_TRUE(partnerPlayback->SetQTETimingResult(false, nullptr));
    ASSERT_TRUE(RunUntil([&] { return host.QtePage() == nullptr; }, 600)) << "the runner closed the page";
    // The second argument is the opposite of the expected value, so a flag that merely echoed it
    // would fail the check.
    EXPECT_FALSE(Game().GetScenarioFlag("SYS_QTE_RESULT==1", true)) << "the partner's miss fails both";
    EXPECT_FALSE(Log().Contains("no QTE phase")) << Log().Tail();
    EXPECT_EQ(playback->State(), PlaybackState::Playing);
}

// Checks which controller state each command leads to, without playing the QTE: no touch is
// injected, and each row is ended by hand.
TEST_F(QteGroup, TheRunnerStartsTheSharedPhaseOfEachQteKind) {
    CreateObject("Managers").AddComponent<AudioManager>();
    const struct {
        const char* script;
        PlaybackState state;
        // The two magic scripts differ only in solo_play and share the QTEMagic state, so this
        // flag is what tells them apart.
        bool magicSolo;
    } cases[] = {
        {"barrage_QTE(targetCount:3, timeLimit:0)\n", PlaybackState::QTEBarrage, false},
        {"magic_qte(timeLimit:20)\n{\nmagic_qte_data\n{\nmagic_qte_target_point(400, 1000)\n"
         "magic_qte_target_point(680, 1000)\n}\n}\n",
         PlaybackState::QTEMagic, false},
        {"magic_qte(timeLimit:20, solo_play:true)\n{\nmagic_qte_data\n{\nmagic_qte_target_point(400, 1000)\n"
         "magic_qte_target_point(680, 1000)\n}\n}\n",
         PlaybackState::QTEMagic, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // Also verifies the clean-up of the row before, which has to bring the controller back to
        // Playing.
        ASSERT_EQ(playback->State(), PlaybackState::Playing);
        Log().Clear();
        runner = &StartChapter<CommandThreadV1>(std::string(c.script) + "#after\n");
        runner->Load(1);
        ASSERT_TRUE(RunUntil([&] { return runner->STATUS() != COMMAND_STATUS::INITIALIZING; }, 60));
        runner->Run();
        ASSERT_TRUE(RunUntil([&] { return host.QtePage() != nullptr; }, 120));
        EXPECT_EQ(playback->State(), c.state);
        EXPECT_EQ(playback->QTEMagicSoloPlay(), c.magicSolo);
        EXPECT_FALSE(Log().Contains("took no shared")) << Log().Tail();
        // The page's outcome goes to the controller, which takes it.
        ASSERT_TRUE(playback->SetQTETimingResult(false, nullptr));
        // The partner's controller never entered the phase, so no outcome will come from there;
        // the solo end closes the phase without it.
        playback->GroupSoloQteEnd(false, nullptr);
        host.HideQte();
        runner->Terminate();
        Frames(2);
    }
}

TEST_F(QteGroup, AMagicQteHandsItsOutcomeToTheGroupPlaybackAloneOrTogether) {
    CreateObject("Managers").AddComponent<AudioManager>();
    for (const bool solo : {true, false}) {
        SCOPED_TRACE(solo ? "alone" : "together");
        Log().Clear();
        // Starts from true, so a false read at the end must have been written during the QTE. The
        // last argument keeps this write on the device.
        Game().SetSystemScenarioFlag("SYS_QTE_MAGIC_RESULT", true, false);
        MagicQteCommand magic;
        // Nothing is touched in this test, so the short limit keeps the wait for the result brief.
        magic.TimeLimit = 1;
        magic.SoloPlay = solo;
        QTEPageWindow* page = ui->OpenQTE(&magic);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(playback->StartQTEMagic(solo));
        if (!solo) {
            ASSERT_TRUE(partnerPlayback->StartQTEMagic(false));
        }
        ASSERT_TRUE(RunUntil([&] { return page->IsResultShown(); }, 300));
        // Reads the outcome the QTE logged for this device instead of assuming one. It is a lambda
        // so that the value is fetched at the checks, after the page has finished.
        const auto ownOutcome = [] { return ServerLogContext::QteIsCleared == "1"; };
        if (!solo) {
            Frames(10);
            EXPECT_FALSE(page->IsFinished()) << "the partner's outcome is not in yet";
            EXPECT_EQ(playback->State(), PlaybackState::QTEMagic);
            ASSERT_TRUE(partnerPlayback->SetQTETimingResult(true, nullptr));
        }
        ASSERT_TRUE(RunUntil([&] { return page->IsFinished(); }, 300));
        EXPECT_FALSE(Log().Contains("no QTE phase")) << "the controller took the outcome";
        // The partner succeeds: the flag is this device's outcome, also when played together.
        EXPECT_EQ(Game().GetScenarioFlag("SYS_QTE_MAGIC_RESULT==1", !ownOutcome()), ownOutcome());
        EXPECT_EQ(playback->State(), PlaybackState::Playing);
        EXPECT_EQ(playback->QTEMagicPhase_(), QTEMagicPhase::End);
        page->Hide();
        ASSERT_TRUE(RunUntil([&] { return partnerPlayback->State() == PlaybackState::Playing; }, 120));
    }
}

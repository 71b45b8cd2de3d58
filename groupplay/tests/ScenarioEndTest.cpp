// The checkpoints of a group chapter's end on two devices in one process: each device has its own
// realtime session in one room of the in-process room service, group manager (the frame step), playback
// controller and save. A checkpoint completes on both only once both have reached it; the
// next-chapter choice has a time limit; an absent partner freezes the wait until it is back or
// the game ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/ServerLogContext.h"
#include "data/UserSaveData.h"
#include "engine/CommandThreadV1.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/testing/GroupDevices.h"

namespace {

using namespace game;

using Start = bool (GroupScenarioPlaybackController::*)(std::function<void(bool)>);

// Fixture whose SetUp leaves devices a and b playing in one room. A test starts a checkpoint with
// Device::Begin, which returns at once, then lets frames run with Frames, Seconds or RunUntil;
// what the controller reports later lands in that device's Result and Calls. The derived fixtures
// change only the length of a frame.
class ScenarioEnd : public game::testing::GroupDevicesTest {
protected:
    explicit ScenarioEnd(platform::testing::TestOptions options = {}) : GroupDevicesTest(options) {}

    // One device as the tests see it. Begin hands out a callback that holds this struct's address,
    // so a Device may be copied or returned by value only before its first Begin, and must outlive
    // a callback still pending.
    struct Device {
        GroupScenarioManager* Group = nullptr;
        GroupScenarioPlaybackController* Playback = nullptr;
        std::shared_ptr<UserSaveData> Save;
        // Empty means nothing was reported yet, which is different from false, a checkpoint that
        // failed.
        std::optional<bool> Result;  // what the checkpoint reported
        // Not reset by Begin, so it adds up over a whole test: three completed checkpoints give 3.
        int Calls = 0;

        // The old Result is cleared first, so that the last checkpoint's true cannot pass for the
        // new one's. It is cleared even when the controller refuses the start and this returns
        // false.
        bool Begin(Start start) {
            Result.reset();
            return (Playback->*start)([this](bool ok) {
                Result = ok;
                ++Calls;
            });
        }
        // The bits as this device's own session holds them. Partner() on the other device reads
        // that session's copy, so comparing the two shows whether a change was delivered.
        std::int32_t EndBits() const { return Group->Client()->GetLocalPlayer()->GameEndState(); }
        const RealtimePlayer* Partner() const { return game::testing::PartnerIn(*Group->Client()); }
    };

    void SetUp() override {
        GroupDevicesTest::SetUp();
        Game().IsSolo = false;
        a = MakeDevice("A");
        b = MakeDevice("B");
        ASSERT_TRUE(MeetAndPlay(a, b));
    }
    Device MakeDevice(const std::string& name) {
        Device d;
        d.Group = &AddGroupManager(name, "matching-" + name);
        d.Playback = &AddPlayback(name, *d.Group);
        d.Save = std::make_shared<UserSaveData>();
        d.Playback->SetSaveData(d.Save);
        return d;
    }
    // The two in a room of their own, loaded and playing.
    bool MeetAndPlay(Device& first, Device& second, const std::string& room = game::testing::TestRoomName) {
        // JoinQueued gets the room's name but not the devices, so both have to be made before this
        // call.
        if (!JoinQueued(room)) return false;
        for (Device* d : {&first, &second}) {
            d->Playback->Initialize(true);
            d->Playback->EndLoading();
        }
        // False once 300 frames pass without both being playable, which the callers assert on.
        return RunUntil([&] { return first.Playback->IsPlayable() && second.Playback->IsPlayable(); }, 300);
    }

    Device a, b;
};

// GameEndState() returns a plain integer of combined bits, so the enum values are converted before
// they are joined with | or compared.
constexpr std::int32_t Bit(GameEndState s) { return static_cast<std::int32_t>(s); }

TEST_F(ScenarioEnd, EachCheckpointCompletesOnBothOnlyOnceBothReachedItAndTheBitsAccumulate) {
    // The rows depend on their order: bitsAfter holds the row's own bit and those of the rows
    // before it, because the same two devices go through all three.
    const struct {
        const char* name;
        Start start;
        std::int32_t bitsAfter;
    } checkpoints[] = {
        {"end reached", &GroupScenarioPlaybackController::StartSyncScenarioEnd, Bit(GameEndState::Ready)},
        {"saved", &GroupScenarioPlaybackController::StartSyncScenarioEndSaved,
         Bit(GameEndState::Ready) | Bit(GameEndState::Saved)},
        {"clear sent", &GroupScenarioPlaybackController::StartSyncScenarioEndSendClearAPI,
         Bit(GameEndState::Ready) | Bit(GameEndState::Saved) | Bit(GameEndState::SendClearAPI)},
    };
    for (const auto& c : checkpoints) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(a.Begin(c.start));
        EXPECT_EQ(a.Playback->State(), PlaybackState::ScenarioEnd);
        Seconds(2);
        EXPECT_FALSE(a.Result) << "the partner has not reached the checkpoint";
        // Read before b begins, so the bits can only come from a. In the second row b already sees
        // Ready and Saved on a while its own player still has Ready alone.
        EXPECT_EQ(b.Partner()->GameEndState(), c.bitsAfter) << "the bit reached the partner";
        EXPECT_EQ(b.Playback->State(), PlaybackState::Playing) << "the partner is not drawn in";

        ASSERT_TRUE(b.Begin(c.start));
        // This asks whether each optional holds a value, not whether the value is true. A failed
        // checkpoint ends the wait too and is caught by the expectations that follow.
        ASSERT_TRUE(RunUntil([&] { return a.Result && b.Result; }, 120));
        EXPECT_EQ(a.Result, std::optional<bool>(true));
        EXPECT_EQ(b.Result, std::optional<bool>(true));
        EXPECT_EQ(a.Playback->State(), PlaybackState::Playing);
        EXPECT_EQ(b.Playback->State(), PlaybackState::Playing);
        EXPECT_EQ(a.EndBits(), c.bitsAfter);
        EXPECT_EQ(b.EndBits(), c.bitsAfter);
    }
    // Further frames give a repeated callback time to show up before the calls are counted.
    Frames(10);
    EXPECT_EQ(a.Calls, 3) << "each callback once";
    EXPECT_EQ(b.Calls, 3);
}

TEST_F(ScenarioEnd, ACheckpointStartedWhileAnotherWaitsIsRefusedAndKeepsTheFirstCallback) {
    ASSERT_TRUE(a.Begin(&GroupScenarioPlaybackController::StartSyncScenarioEnd));
    // Two frames bring a to SyncingState, the phase that the refused start must leave as it is.
    Frames(2);
    bool secondCalled = false;
    // Called on the controller directly: Begin would clear Result and count into the same Calls,
    // and the two callbacks could not be told apart.
    EXPECT_FALSE(a.Playback->StartSyncScenarioEndSaved([&](bool) { secondCalled = true; }));
    EXPECT_EQ(a.Playback->ScenarioEndPhase_(), ScenarioEndPhase::SyncingState);
    ASSERT_TRUE(b.Begin(&GroupScenarioPlaybackController::StartSyncScenarioEnd));
    ASSERT_TRUE(RunUntil([&] { return a.Result.has_value(); }, 120));
    EXPECT_EQ(a.Result, std::optional<bool>(true)) << "the first checkpoint's callback ran";
    EXPECT_FALSE(secondCalled);
    EXPECT_EQ(a.EndBits(), Bit(GameEndState::Ready)) << "the refused checkpoint published nothing";
}

TEST_F(ScenarioEnd, ThePartnersNextChapterChoiceMadeFirstCompletesRightAfterTheLocalOne) {
    ASSERT_TRUE(b.Begin(&GroupScenarioPlaybackController::StartSyncNextScenarioChoice));
    // The partner's bit has to be here before a starts, otherwise the exact frame counts below
    // would depend on how long delivery takes.
    ASSERT_TRUE(RunUntil([&] { return a.Partner()->HasGameEndState(GameEndState::SelectedScenario); }, 120));
    ASSERT_TRUE(a.Begin(&GroupScenarioPlaybackController::StartSyncNextScenarioChoice));
    // Publish, see both bits, complete: three steps with no wait for the partner.
    Frames(2);
    EXPECT_EQ(a.Playback->ScenarioEndPhase_(), ScenarioEndPhase::SyncedSelect)
        << "the frame after the publication finds both bits";
    Frames(1);
    EXPECT_EQ(a.Result, std::optional<bool>(true));
    // b still has to receive a's bit, so its end is awaited within a bound and not counted in
    // frames.
    ASSERT_TRUE(RunUntil([&] { return b.Result.has_value(); }, 120));
    EXPECT_EQ(b.Result, std::optional<bool>(true));
}

TEST_F(ScenarioEnd, ANextChapterChoiceTheTimeLimitEndsLosesOnlyItsOwnBit) {
    // The three earlier checkpoints are completed first, so that there are other bits which a
    // careless withdrawal could clear.
    for (Start start : {&GroupScenarioPlaybackController::StartSyncScenarioEnd,
                        &GroupScenarioPlaybackController::StartSyncScenarioEndSaved,
                        &GroupScenarioPlaybackController::StartSyncScenarioEndSendClearAPI}) {
        ASSERT_TRUE(a.Begin(start));
        ASSERT_TRUE(b.Begin(start));
        ASSERT_TRUE(RunUntil([&] { return a.Result && b.Result; }, 120));
    }
    // Taken before the choice publishes its own bit, so this is Ready, Saved and SendClearAPI.
    const std::int32_t before = a.EndBits();
    ASSERT_TRUE(a.Begin(&GroupScenarioPlaybackController::StartSyncNextScenarioChoice));
    Seconds(GroupScenarioPlaybackController::NextScenarioChoiceLimit - 0.5);
    EXPECT_FALSE(a.Result) << "still within the limit";
    // Without this check the comparison after the time limit would also pass if the bit had never
    // reached the partner.
    EXPECT_TRUE(b.Partner()->HasGameEndState(GameEndState::SelectedScenario));
    ASSERT_TRUE(RunUntil([&] { return a.Result.has_value(); }, 120));
    EXPECT_EQ(a.Result, std::optional<bool>(false));
    EXPECT_GT(a.Playback->ElapsedTotal(), GroupScenarioPlaybackController::NextScenarioChoiceLimit);
    EXPECT_EQ(a.Playback->State(), PlaybackState::Playing);
    EXPECT_EQ(a.EndBits(), before) << "Ready, Saved and SendClearAPI stay";
    Frames(game::testing::DeliveryFrames);
    EXPECT_EQ(b.Partner()->GameEndState(), before) << "the withdrawal reached the partner";

    // The partner choosing late now waits for a new choice of this device.
    ASSERT_TRUE(b.Begin(&GroupScenarioPlaybackController::StartSyncNextScenarioChoice));
    // Had a's old SelectedScenario bit survived, b would find both bits and complete within these
    // two seconds.
    Seconds(2);
    EXPECT_FALSE(b.Result);
    ASSERT_TRUE(a.Begin(&GroupScenarioPlaybackController::StartSyncNextScenarioChoice));
    // No frame has run since Begin, so the clock must read exactly zero here, although it stood
    // past the limit after the last choice.
    EXPECT_EQ(a.Playback->ElapsedTotal(), 0.0f) << "a new choice starts its clock again";
    ASSERT_TRUE(RunUntil([&] { return a.Result && b.Result; }, 120));
    EXPECT_EQ(a.Result, std::optional<bool>(true));
    EXPECT_EQ(b.Result, std::optional<bool>(true));
}

TEST_F(ScenarioEnd, AnAwayPartnerHoldsTheCheckpointUntilItIsBack) {
    ASSERT_TRUE(a.Begin(&GroupScenarioPlaybackController::StartSyncScenarioEnd));
    // b must have received a's bit before the absence begins, because b completes later on the
    // strength of it.
    ASSERT_TRUE(RunUntil([&] { return b.Partner()->HasGameEndState(GameEndState::Ready); }, 120));
    // The service reports the partner away to this device only, then back, as it does for a
    // connection that drops on one side.
    const int partner = a.Partner()->ActorNumber;
    // Only a's service gets the event; b's session is untouched and goes on seeing a. The partner
    // stays in a's player list as inactive, which is why the next line can still read it.
    game::testing::ServiceOf(*a.Group->Client()).InjectPlayerLeft(partner, true);
    ASSERT_TRUE(RunUntil([&] { return !a.Partner()->IsActive(); }, 10));
    // Started only once a sees b as away, so that b's Ready bit is published during the absence.
    ASSERT_TRUE(b.Begin(&GroupScenarioPlaybackController::StartSyncScenarioEnd));
    ASSERT_TRUE(RunUntil([&] { return b.Result.has_value(); }, 120)) << "the partner still sees this device";
    Seconds(5);
    EXPECT_FALSE(a.Result) << "the wait stands still while the partner is away";
    EXPECT_EQ(a.Playback->State(), PlaybackState::ScenarioEnd);
    game::testing::ServiceOf(*a.Group->Client()).InjectPlayerEntered(partner);
    // b does nothing more after its return; ten frames are enough because the bit it set earlier
    // is read then.
    ASSERT_TRUE(RunUntil([&] { return a.Result.has_value(); }, 10));
    EXPECT_EQ(a.Result, std::optional<bool>(true)) << "the bit that came meanwhile counts";
}

// Frames of a quarter second, which add up to the next-chapter limit exactly.
class ScenarioEndQuarterSeconds : public ScenarioEnd {
protected:
    // Quarter is static because it is called to build the base class's argument, before this
    // object exists.
    ScenarioEndQuarterSeconds() : ScenarioEnd(Quarter()) {}
    static platform::testing::TestOptions Quarter() {
        platform::testing::TestOptions options;
        // A quarter has an exact binary form, so adding it up frame after frame brings no rounding
        // error and the clock can equal the limit.
        options.Step = 0.25;
        return options;
    }
};

TEST_F(ScenarioEndQuarterSeconds, TheNextChapterChoiceRunsOutOnlyPastExactlyItsLimit) {
    ASSERT_TRUE(a.Begin(&GroupScenarioPlaybackController::StartSyncNextScenarioChoice));
    // Stops on the first frame at or past the limit; 200 frames are 50 seconds of game time. The
    // equality asserted next proves that a frame fell on the limit itself, without which the
    // boundary would go untested.
    ASSERT_TRUE(RunUntil(
        [&] {
            return a.Playback->ElapsedTotal() >= GroupScenarioPlaybackController::NextScenarioChoiceLimit;
        },
        200));
    ASSERT_EQ(a.Playback->ElapsedTotal(), GroupScenarioPlaybackController::NextScenarioChoiceLimit);
    EXPECT_EQ(a.Playback->ScenarioEndPhase_(), ScenarioEndPhase::SyncSelect)
        << "exactly the limit still waits";
    EXPECT_FALSE(a.Result);
    // One more frame puts the clock a quarter second past the limit. That frame only changes the
    // phase; the callback with false comes in the frame after it.
    Frames(1);
    EXPECT_EQ(a.Playback->ScenarioEndPhase_(), ScenarioEndPhase::SendTimeIsUp) << "past the limit";
    Frames(1);
    EXPECT_EQ(a.Result, std::optional<bool>(false));
    EXPECT_FALSE(a.Playback->Client()->GetLocalPlayer()->HasGameEndState(GameEndState::SelectedScenario));
}

// Frames of the longest step the clock allows, so that half an hour passes in few frames.
class ScenarioEndLongAbsence : public ScenarioEnd {
protected:
    ScenarioEndLongAbsence() : ScenarioEnd(Coarse()) {}
    static platform::testing::TestOptions Coarse() {
        platform::testing::TestOptions options;
        // At three frames a second, half an hour takes 1800 * 3 = 5400 frames.
        options.Step = 1.0 / 3.0;
        return options;
    }
};

TEST_F(ScenarioEndLongAbsence, APartnerAwayForTheWholeAbsenceWaitEndsTheGameAndFailsTheCheckpoint) {
    ASSERT_TRUE(a.Begin(&GroupScenarioPlaybackController::StartSyncScenarioEndSaved));
    Frames(3);
    game::testing::ServiceOf(*a.Group->Client()).InjectPlayerLeft(a.Partner()->ActorNumber, true);
    // Ends five seconds short of the absence limit, with DoErrorCheck showing that the countdown
    // is on. The ten seconds further down then cross the limit with some to spare for the coarse
    // frames.
    Seconds(GroupScenarioPlaybackController::PartnerAbsenceWaitTime - 5);
    EXPECT_FALSE(a.Result) << "still waiting for the partner";
    EXPECT_TRUE(a.Playback->DoErrorCheck);
    EXPECT_EQ(a.Playback->State(), PlaybackState::ScenarioEnd);
    Seconds(10);
    EXPECT_EQ(a.Result, std::optional<bool>(false));
    EXPECT_EQ(a.Playback->State(), PlaybackState::Error) << "the game ends";
    EXPECT_TRUE(Log().Contains("Group play ends with an error (message 1"));
}

TEST_F(ScenarioEnd, APartnerWhoLeftFreezesTheCheckpointAndALostConnectionEndsTheGameAndFailsIt) {
    // The partner left the room for good: the checkpoint waits for it, as for any absence.
    ASSERT_TRUE(a.Begin(&GroupScenarioPlaybackController::StartSyncScenarioEndSaved));
    Frames(3);
    ASSERT_TRUE(b.Group->Client()->LeaveRoom());
    // DoErrorCheck shows that a has noticed the absence, so the five seconds that follow are all
    // spent frozen.
    ASSERT_TRUE(RunUntil([&] { return a.Playback->DoErrorCheck; }, 120));
    Seconds(5);
    EXPECT_FALSE(a.Result);
    EXPECT_EQ(a.Playback->State(), PlaybackState::ScenarioEnd);
    EXPECT_EQ(b.Playback->State(), PlaybackState::Playing) << "the one who left was not waiting";

    // This device's client gives up while it waits.
    Device c = MakeDevice("C");
    Device d = MakeDevice("D");
    // A room of its own, since a is still in the default one.
    ASSERT_TRUE(MeetAndPlay(c, d, "group_2"));
    ASSERT_TRUE(c.Begin(&GroupScenarioPlaybackController::StartSyncScenarioEndSendClearAPI));
    Frames(3);
    // The disconnect goes to the client beneath the session. The error must come within ten
    // frames, not after the long wait for an absent partner.
    c.Group->Client()->Client()->Disconnect();
    ASSERT_TRUE(RunUntil([&] { return c.Playback->State() == PlaybackState::Error; }, 10));
    EXPECT_TRUE(Log().Contains("Group play ends with an error (message 2")) << "the client's message";
    EXPECT_EQ(c.Result, std::optional<bool>(false));
    // The failure must be reported once, however many frames the controller spends in the error
    // state.
    Frames(10);
    EXPECT_EQ(c.Calls, 1);
}

TEST_F(ScenarioEnd, PauseAndResumeReachTheRunnersAutoAdvance) {
    // This device plays on the game manager's runner.
    a.Playback->SetSaveData(nullptr);
    Game().LoadedSaveData = std::make_shared<UserSaveData>();
    auto& runner = AddRunner<CommandThreadV1>();
    Game().activeThread = &runner;
    // A static value outlives a single test, so it is set to a known state before the pause is
    // checked.
    ServerLogContext::PausedAutoMode = false;
    a.Playback->PausePlay();
    EXPECT_TRUE(a.Playback->IsPausedPlay());
    EXPECT_TRUE(runner.PausedAutoMode());
    EXPECT_TRUE(ServerLogContext::PausedAutoMode);
    a.Playback->ResumePlay();
    EXPECT_FALSE(a.Playback->IsPausedPlay());
    EXPECT_FALSE(runner.PausedAutoMode());
    EXPECT_FALSE(ServerLogContext::PausedAutoMode);
    // Paused again without a resume, so that Initialize is what has to clear the pause.
    a.Playback->PausePlay();
    a.Playback->Initialize(true);
    EXPECT_FALSE(a.Playback->IsPausedPlay()) << "a new chapter starts unpaused";
}

}  // namespace

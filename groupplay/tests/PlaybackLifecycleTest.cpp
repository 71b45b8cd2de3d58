// The start of a group chapter on two devices in one process: each has its own realtime session
// in one room of the in-process room service, its own group manager (the frame step), playback controller and
// episode save. Neither plays before both have loaded; then both play, and the device that was
// further on resumes from the partner's last synchronisation point.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/UserSaveData.h"
#include "engine/CommandThreadV1.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/testing/GroupDevices.h"

namespace {

using namespace game;

// A saved position in the script. In the rows of this file syncCommandId is never above commandId,
// as a synchronisation point lies at or behind the command reached.
struct Progress {
    int commandId, syncCommandId;
};

class PlaybackLifecycle : public game::testing::GroupDevicesTest {
protected:
    struct Device {
        GroupScenarioManager* Group = nullptr;
        GroupScenarioPlaybackController* Playback = nullptr;
        // The controller works on this same object, so a test reads here whether its device was
        // moved back.
        std::shared_ptr<UserSaveData> Save;

        // The other player as this device's own client sees it: b.Partner() tells what A has
        // published and the room has delivered, not A's local state.
        const RealtimePlayer* Partner() const { return game::testing::PartnerIn(*Group->Client()); }
    };

    void SetUp() override {
        GroupDevicesTest::SetUp();
        Game().IsSolo = false;
    }
    // Joining is only queued here, so a test calls JoinQueued() before Initialize. With join false
    // the device is built alike but stays outside the room until the test joins it.
    Device MakeDevice(const std::string& name, Progress progress, bool join = true) {
        Device d;
        d.Group = &AddGroupManager(name, {}, join);
        d.Playback = &AddPlayback(name, *d.Group);
        d.Save = std::make_shared<UserSaveData>();
        d.Save->CommandId = progress.commandId;
        d.Save->SyncCommandId = progress.syncCommandId;
        d.Playback->SetSaveData(d.Save);
        return d;
    }
};

struct ResumeCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    Progress a, b;
    Progress aAfter, bAfter;
};
// Only the device with the higher sync point moves, and both its values become the partner's sync
// point. In FirstAhead A has 30 against B's 20, so A goes from 40/30 to 20/20 while B stays at
// command 25. In Level both sync points are 30, so commands 33 and 31 stay although they differ.
const ResumeCase kResumeCases[] = {
    {"FirstAhead", {40, 30}, {25, 20}, {20, 20}, {25, 20}},
    {"SecondAhead", {12, 10}, {60, 50}, {12, 10}, {10, 10}},
    {"Level", {33, 30}, {31, 30}, {33, 30}, {31, 30}},
};

class PlaybackLifecycleResume : public PlaybackLifecycle, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(PlaybackLifecycleResume, NeitherPlaysBeforeBothLoadedThenBothPlayFromTheCommonSyncPoint) {
    const ResumeCase& c = GetParam();
    Device a = MakeDevice("A", c.a);
    Device b = MakeDevice("B", c.b);
    ASSERT_TRUE(JoinQueued());
    a.Playback->Initialize(true);
    b.Playback->Initialize(true);
    ASSERT_TRUE(RunUntil([&] { return a.Playback->State() == PlaybackState::Loading; }, 10));
    Seconds(3);  // the progress is published meanwhile
    // Each side is read through the other's client, which covers both directions of the exchange.
    EXPECT_EQ(a.Partner()->PlayerProperties.LatestSyncPoint.GetValue(), c.b.syncCommandId);
    EXPECT_EQ(b.Partner()->PlayerProperties.CommandId.GetValue(), c.a.commandId);
    EXPECT_EQ(a.Playback->State(), PlaybackState::Loading) << "loading lasts until it is said to end";

    a.Playback->EndLoading();
    // The wait gives A's Ready time to reach B; without it the checks that neither is playable
    // could pass merely because no news had arrived.
    Seconds(3);
    EXPECT_EQ(a.Playback->State(), PlaybackState::Ready);
    EXPECT_EQ(b.Partner()->State(), PlayerPlayState::Ready);
    EXPECT_FALSE(a.Playback->IsPlayable()) << "the partner is still loading";
    EXPECT_FALSE(b.Playback->IsPlayable());
    // A already knows B's sync point from the exchange above, so an early move would show here.
    EXPECT_EQ(a.Save->CommandId, c.a.commandId) << "nothing is moved before both are ready";

    b.Playback->EndLoading();
    ASSERT_TRUE(RunUntil([&] { return a.Playback->IsPlayable() && b.Playback->IsPlayable(); }, 60));
    EXPECT_EQ(a.Playback->State(), PlaybackState::Playing);
    EXPECT_EQ(b.Playback->State(), PlaybackState::Playing);
    // The controllers' own states change first; the partner's view of them needs these frames to
    // be delivered.
    Frames(game::testing::DeliveryFrames);
    EXPECT_EQ(a.Partner()->State(), PlayerPlayState::Playing);
    EXPECT_EQ(b.Partner()->State(), PlayerPlayState::Playing);
    EXPECT_EQ(a.Save->CommandId, c.aAfter.commandId);
    EXPECT_EQ(a.Save->SyncCommandId, c.aAfter.syncCommandId);
    EXPECT_EQ(b.Save->CommandId, c.bAfter.commandId);
    EXPECT_EQ(b.Save->SyncCommandId, c.bAfter.syncCommandId);
}

INSTANTIATE_TEST_SUITE_P(Start, PlaybackLifecycleResume, ::testing::ValuesIn(kResumeCases),
                         [](const ::testing::TestParamInfo<ResumeCase>& p) {
                             return std::string(p.param.name);
                         });

// Both saves stand at 5/5, so no resume move mixes with the late join.
TEST_F(PlaybackLifecycle, APartnerWhoComesLateStillMeetsTheReadyDeviceAndInitializeStartsOver) {
    Device a = MakeDevice("A", {5, 5});
    Device b = MakeDevice("B", {5, 5}, false);
    ASSERT_TRUE(JoinQueued());
    a.Playback->Initialize(true);
    b.Playback->Initialize(true);
    // EndLoading comes before the test has run a frame, so it must be remembered: it is not called
    // again, yet both become playable once B has joined.
    a.Playback->EndLoading();
    b.Playback->EndLoading();
    Seconds(3);
    EXPECT_EQ(a.Playback->State(), PlaybackState::Loading) << "the Ready news waits for the partner";
    EXPECT_EQ(b.Playback->State(), PlaybackState::Setup) << "no room yet";

    ASSERT_TRUE(b.Group->Client()->JoinRoom(game::testing::TestRoomName));
    ASSERT_TRUE(RunUntil([&] { return a.Playback->IsPlayable() && b.Playback->IsPlayable(); }, 300));

    // A new chapter starts the lifecycle again: not playable until loaded once more.
    a.Playback->Initialize(true);
    // Read before any frame runs, so Initialize itself must reset the state and the flag. Two
    // seconds later the device is back at Loading and goes no further, as no new EndLoading was
    // given.
    EXPECT_EQ(a.Playback->State(), PlaybackState::Setup);
    EXPECT_FALSE(a.Playback->IsPlayable());
    EXPECT_FALSE(a.Playback->IsEnabledUpdateErrorCheck);
    Seconds(2);
    EXPECT_EQ(a.Playback->State(), PlaybackState::Loading);
    EXPECT_TRUE(a.Playback->IsEnabledUpdateErrorCheck);
}

TEST_F(PlaybackLifecycle, OutsideTheStorySetupLeadsStraightToPlayingAndGroupPlayStartsInAutoMode) {
    Device a = MakeDevice("A", {1, 0});
    ASSERT_TRUE(JoinQueued());
    Game().GroupScenarioPlaybackController = a.Playback;
    // Cleared first, so that the true read after Initialize can only come from that call.
    a.Group->IsEnabledAutoMode = false;
    a.Playback->Initialize(false);
    EXPECT_TRUE(a.Group->IsEnabledAutoMode);
    EXPECT_FALSE(a.Playback->InGame());
    ASSERT_TRUE(RunUntil([&] { return a.Playback->State() == PlaybackState::Playing; }, 10))
        << "no partner and no loading needed";
}

TEST_F(PlaybackLifecycle, TheRunnersCommandIsPublishedAndItsEndIsAnnouncedOnlyAfterItRan) {
    // This device plays on the game manager's save and runner; the partner on a save of its own.
    Device a = MakeDevice("A", {0, 0});
    // Null takes away the 0/0 save from MakeDevice and the controller falls back to
    // Game().LoadedSaveData. The 9 that B sees below proves it. Both sync points are 4, so neither
    // device is moved.
    a.Playback->SetSaveData(nullptr);
    Game().LoadedSaveData = std::make_shared<UserSaveData>();
    Game().LoadedSaveData->CommandId = 9;
    Game().LoadedSaveData->SyncCommandId = 4;
    Device b = MakeDevice("B", {9, 4});
    ASSERT_TRUE(JoinQueued());
    for (Device* d : {&a, &b}) {
        d->Playback->Initialize(true);
        d->Playback->EndLoading();
    }
    ASSERT_TRUE(RunUntil([&] { return a.Playback->IsPlayable() && b.Playback->IsPlayable(); }, 300));
    EXPECT_EQ(b.Partner()->PlayerProperties.CommandId.GetValue(), 9)
        << "the saved command before a runner exists";
    Seconds(2);
    EXPECT_EQ(b.Partner()->State(), PlayerPlayState::Playing) << "no runner yet is no end of the script";

    // 17 differs from the saved 9, so seeing it at B shows that a present runner's command
    // replaces the save's.
    auto& runner = AddRunner<CommandThreadV1>();
    runner.SetCommandId(17);
    Game().activeThread = &runner;
    Seconds(2);
    EXPECT_EQ(b.Partner()->PlayerProperties.CommandId.GetValue(), 17);
    EXPECT_EQ(b.Partner()->State(), PlayerPlayState::Playing);

    // The same empty activeThread left the state at Playing before; it means End only now, after a
    // runner has been seen.
    Game().activeThread.Reset();
    Frames(game::testing::DeliveryFrames);
    EXPECT_EQ(b.Partner()->State(), PlayerPlayState::End);
    // End is what the partner is told; A's own controller stays at Playing.
    EXPECT_EQ(a.Playback->State(), PlaybackState::Playing);
}

}  // namespace

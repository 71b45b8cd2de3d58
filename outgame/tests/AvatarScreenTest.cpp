// The avatar screen with two devices in one room of the in-process service: its start-up (the
// group identity stored, the playback controller initialised, the character page opened), the
// state queue published head by head only while the partner's state allows the step, and the
// default-name draw published by the first player of the table alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/UserDataManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "outgame/AvatarCharacterData.h"
#include "outgame/tests/AvatarDevices.h"
#include "platform/core/Value.h"

namespace {

using namespace avatar_test;
using game::testing::DeliveryFrames;

// The integer value of each state also serves as a row and column number in the 6 by 6 table of
// the gate test, so a state added here needs its own row and column there.
constexpr AvatarSyncState kStates[] = {AvatarSyncState::Ready,         AvatarSyncState::Sync,
                                       AvatarSyncState::SyncCompleted, AvatarSyncState::Named,
                                       AvatarSyncState::FinalDecision, AvatarSyncState::CharaChoiceReqComp};

// The player properties carry the state as a plain integer, so comparisons go through this.
// PartnerState() gives -1 while there is no partner, which equals none of the states in kStates.
int Int(AvatarSyncState s) { return static_cast<int>(s); }

class AvatarScreenTest : public AvatarDevicesTest {
protected:
    // Both screens with recorded pages, their start-up queues drained.
    void TwoScreens() {
        // The devices meet before the screens are added, because AddScreen hands device.group to
        // the screen and the groups are created in MeetAB.
        MeetAB();
        AddScreen(a, "A", Pages::Recorded);
        AddScreen(b, "B", Pages::Recorded);
        // A screen queues Ready at start-up. Waiting for both queues to drain leaves both devices
        // at Ready, and later queue sizes count only what the test itself adds.
        ASSERT_TRUE(
            RunUntil([&] { return a.screen->IsSyncStateQueueEmpty() && b.screen->IsSyncStateQueueEmpty(); },
                     2 * DeliveryFrames));
    }
    // The device publishes the state directly (its queue stays out of it) until the other
    // device sees it.
    void Publish(AvatarDevice& device, AvatarDevice& seenBy, AvatarSyncState state) {
        // The condition does the sending: it repeats SendEventFromAvatar, which stays false until
        // the room confirms the state, and only then looks at what the other device sees. Going
        // past the queue also goes past its gate, so a test can put a device in any state whatever
        // its partner shows.
        ASSERT_TRUE(RunUntil(
            [&] { return device.screen->SendEventFromAvatar(state) && seenBy.PartnerState() == Int(state); },
            4 * DeliveryFrames))
            << "state " << Int(state);
    }
};

// B has no screen during A's start-up, so the recorded calls and the opened page come from A's
// screen alone.
TEST_F(AvatarScreenTest, StartUpStoresTheIdentityInitialisesPlaybackAndOpensTheCharacterPage) {
    MeetAB();
    auto& playback = CreateObject("Playback").AddComponent<game::GroupScenarioPlaybackController>();
    playback.SetClient(a.group->Client());
    roads.playback = &playback;
    a.group->Client()->Room()->RoomProperties.PlayerId.SetValue(42);
    // Seeing 42 on B shows that the id went through the service and is not just a local write on
    // A.
    ASSERT_TRUE(RunUntil([&] { return b.group->Client()->Room()->RoomProperties.PlayerId.GetValue() == 42; },
                         2 * DeliveryFrames));
    GroupScenarioManager* game = GroupScenarioManager::Instance();
    ASSERT_NE(game, nullptr);
    // The flag is checked before the screen exists, so finding it true later can be put down to
    // the screen's start-up.
    ASSERT_FALSE(game->IsEnabledAutoMode);
    AddScreen(a, "A", Pages::Recorded);
    Frames(2);
    // The identity is stored once, with the player id taken from the room. Its partner identifier,
    // checked below, is B's nickname.
    EXPECT_EQ(roads.calls, std::vector<std::string>{"SetIdentity:42"});
    ASSERT_TRUE(roads.identity);
    EXPECT_EQ(roads.identity->GetPartnerMatchingIdentifier(), "match-b");
    EXPECT_TRUE(game->IsEnabledAutoMode) << "the controller was initialised";
    EXPECT_EQ(a.opened, std::vector<std::string>{"Windows/AvatarCharacterSelectPage"});
    EXPECT_NE(a.screen->AvatarDataManager(), nullptr) << "the character list is loaded under the screen";

    // Without a controller the start is logged and goes on.
    roads.playback = nullptr;
    AddScreen(b, "B", Pages::Recorded);
    Frames(2);
    EXPECT_TRUE(Log().Contains("no group playback controller")) << Log().Tail();
    EXPECT_EQ(b.opened, std::vector<std::string>{"Windows/AvatarCharacterSelectPage"});
}

// Each head the queue holds against each state the partner shows: published (and dequeued)
// exactly where the step is allowed, so neither device runs more than one state ahead.
TEST_F(AvatarScreenTest, TheHeadIsPublishedOnlyWhileThePartnersStateAllowsIt) {
    TwoScreens();
    // allowed[head][partner]
    const bool allowed[6][6] = {
        {true, false, true, true, true, true},     // Ready: not while the partner is in Sync
        {true, true, false, false, false, false},  // Sync: partner at Ready or Sync
        {false, true, true, true, true, true},     // SyncCompleted: the partner has left Ready
        {false, false, true, true, true, true},    // Named
        {false, false, false, true, true, true},   // FinalDecision
        {true, true, true, true, true, true},      // CharaChoiceReqComp: any
    };
    // All 36 pairs run on the same two devices, so each round has to end with A's queue empty and
    // must set both states afresh.
    for (AvatarSyncState head : kStates) {
        for (AvatarSyncState partner : kStates) {
            SCOPED_TRACE("head " + std::to_string(Int(head)) + ", partner " + std::to_string(Int(partner)));
            // The partner's state is set first and has reached A before anything is queued, so the
            // gate never judges the head by the state of the previous round.
            Publish(b, a, partner);
            // The local player stands elsewhere, so the gate decides.
            const AvatarSyncState before =
                head == AvatarSyncState::Sync ? AvatarSyncState::Ready : AvatarSyncState::Sync;
            // A head equal to the local state would be dequeued as already confirmed without
            // asking the gate. So A stands at Sync, or at Ready when the head is Sync.
            Publish(a, b, before);
            ASSERT_TRUE(a.screen->IsSyncStateQueueEmpty());
            a.screen->SetSyncState(head);
            // Rows are heads and columns are partner states. With head Sync (1) and partner Named
            // (3) the entry is false, so Sync must stay queued; with the partner at Ready (0) it
            // is true and Sync goes out.
            if (allowed[Int(head)][Int(partner)]) {
                EXPECT_TRUE(RunUntil([&] { return a.screen->IsSyncStateQueueEmpty(); }, 2 * DeliveryFrames));
                EXPECT_EQ(a.LocalState(), Int(head));
                EXPECT_TRUE(RunUntil([&] { return b.PartnerState() == Int(head); }, 2 * DeliveryFrames));
            } else {
                // A held head gets as many frames as an allowed one has to leave the queue, so its
                // still being there is not just slow delivery.
                Frames(2 * DeliveryFrames);
                EXPECT_EQ(a.screen->SyncStateQueue().size(), 1u);
                EXPECT_EQ(a.LocalState(), Int(before));
                EXPECT_EQ(b.PartnerState(), Int(before)) << "nothing reached the partner";
                // Ready empties the queue; the partner at Sync holds Ready back too.
                a.screen->SetSyncState(AvatarSyncState::Ready);
                // The Ready row is false in the Sync column, so even a queue holding only Ready
                // would not drain until B leaves Sync.
                if (partner == AvatarSyncState::Sync) Publish(b, a, AvatarSyncState::Ready);
                ASSERT_TRUE(RunUntil([&] { return a.screen->IsSyncStateQueueEmpty(); }, 2 * DeliveryFrames));
            }
        }
    }
}

// The gate is for new states only. A head the local player already shows has nothing left to
// publish and must not block the entries behind it.
TEST_F(AvatarScreenTest, AHeadAlreadyConfirmedIsDequeuedWhateverThePartnersState) {
    TwoScreens();
    // Each pair is one the gate refuses for a new head, for example FinalDecision against a
    // partner at Ready, so a dequeued head can only have gone because it was confirmed.
    const struct {
        AvatarSyncState head, partner;
    } cases[] = {
        {AvatarSyncState::Ready, AvatarSyncState::Sync},
        {AvatarSyncState::Sync, AvatarSyncState::Named},
        {AvatarSyncState::FinalDecision, AvatarSyncState::Ready},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Int(c.head));
        Publish(b, a, c.partner);
        Publish(a, b, c.head);
        a.screen->SetSyncState(c.head);
        a.screen->SetSyncState(AvatarSyncState::Named);
        // Two frames are enough to drop the confirmed head but not to finish the next one. This
        // matters in the second case, where a partner at Named would let Named through as well.
        Frames(2);
        ASSERT_EQ(a.screen->SyncStateQueue().size(), 1u)
            << "the confirmed head went, the next waits its turn";
        EXPECT_EQ(a.screen->SyncStateQueue().front(), AvatarSyncState::Named);
        // Ready discards the waiting Named, so the next case starts from an empty queue.
        a.screen->SetSyncState(AvatarSyncState::Ready);
        if (c.partner == AvatarSyncState::Sync) Publish(b, a, AvatarSyncState::Ready);
        ASSERT_TRUE(RunUntil([&] { return a.screen->IsSyncStateQueueEmpty(); }, 2 * DeliveryFrames));
    }
}

TEST_F(AvatarScreenTest, ReadyEmptiesTheQueueAndNothingIsPublishedBeforeThePartnerIsThere) {
    a.group = &AddGroupManager("A", "match-a");
    ASSERT_TRUE(JoinQueued());
    AddScreen(a, "A", Pages::Recorded);
    Frames(DeliveryFrames);
    ASSERT_EQ(a.screen->SyncStateQueue().size(), 1u) << "Ready waits for the partner";
    // No pending change on the local player shows that the state was held back, not written and
    // left unconfirmed.
    EXPECT_FALSE(a.Local()->PlayerProperties.HasChangedProperties()) << "nothing was written";

    a.screen->SetSyncState(AvatarSyncState::SyncCompleted);
    a.screen->SetSyncState(AvatarSyncState::Named);
    // The waiting Ready plus the two new states make three: states other than Ready are appended.
    // The Ready set next replaces all three with a single entry.
    EXPECT_EQ(a.screen->SyncStateQueue().size(), 3u);
    a.screen->SetSyncState(AvatarSyncState::Ready);
    ASSERT_EQ(a.screen->SyncStateQueue().size(), 1u);
    EXPECT_EQ(a.screen->SyncStateQueue().front(), AvatarSyncState::Ready);

    b.group = &AddGroupManager("B", "match-b");
    // The first JoinQueued took A's session off the list, so this one brings in B alone. The room
    // is found on the service and is joined, not created.
    ASSERT_TRUE(JoinQueued());
    EXPECT_TRUE(RunUntil([&] { return a.screen->IsSyncStateQueueEmpty(); }, 2 * DeliveryFrames))
        << "published once the partner joined";
}

TEST_F(AvatarScreenTest, APartnerAwayFromTheRoomHoldsTheQueue) {
    TwoScreens();
    // A has to leave Ready first. Otherwise the Ready queued below would already be confirmed and
    // would be dequeued even with the partner away.
    Publish(a, b, AvatarSyncState::Sync);
    // The partner is reported as gone to A only, and it stays in A's player list as inactive,
    // which is why a.Partner() can still be used afterwards.
    game::testing::ServiceOf(*a.group->Client()).InjectPlayerLeft(a.Partner()->ActorNumber, true);
    ASSERT_TRUE(RunUntil([&] { return !a.Partner()->IsActive(); }, DeliveryFrames));
    a.screen->SetSyncState(AvatarSyncState::SyncCompleted);  // the partner at Ready would not allow it anyway
    // This replaces SyncCompleted. The gate allows Ready against a partner at Ready, so the
    // partner's absence is the only thing that holds it.
    a.screen->SetSyncState(AvatarSyncState::Ready);
    Frames(DeliveryFrames);
    EXPECT_EQ(a.screen->SyncStateQueue().size(), 1u) << "nothing goes out while the partner is away";
    game::testing::ServiceOf(*a.group->Client()).InjectPlayerEntered(a.Partner()->ActorNumber);
    EXPECT_TRUE(RunUntil([&] { return a.screen->IsSyncStateQueueEmpty(); }, 2 * DeliveryFrames));
    EXPECT_EQ(a.LocalState(), Int(AvatarSyncState::Ready));
}

TEST_F(AvatarScreenTest, PublishingWritesTheWholeAvatarRecordAndIsTrueOnceConfirmed) {
    TwoScreens();
    game::UserDataManager::Instance()->UserStatus().MatchingIdentifier = "match-a";
    game::AvatarSetting setting;
    setting.genderIdentities = game::AvatarGender::Female;
    setting.avatarIndex = 2;
    setting.defaultNameIndex = 7;
    setting.characterID = "node-2";
    setting.looksID = 1;
    a.screen->SetSelfAvatarSetting(setting);
    // The first call writes the record and returns false. The same call returns true later, once
    // the room has confirmed the state.
    EXPECT_FALSE(a.screen->SendEventFromAvatar(AvatarSyncState::Sync)) << "not confirmed yet";
    ASSERT_TRUE(
        RunUntil([&] { return a.screen->SendEventFromAvatar(AvatarSyncState::Sync); }, 2 * DeliveryFrames));
    ASSERT_TRUE(RunUntil([&] { return b.PartnerState() == Int(AvatarSyncState::Sync); }, 2 * DeliveryFrames));
    // The reference stays bound to B's view of A, so the checks after the second publish read the
    // updated values through it.
    const auto& seen = b.Partner()->PlayerProperties;
    EXPECT_EQ(seen.AvatarGenderIdentities.GetValue(), 2);
    EXPECT_EQ(seen.AvatarIndex.GetValue(), 2);
    EXPECT_EQ(seen.AvatarDefaultNameIndex.GetValue(), 7);
    EXPECT_EQ(seen.AvatarMatchingIdentifier.GetValue(), "match-a");
    EXPECT_TRUE(seen.ContainsProperty("apn")) << "an empty name is published as \"\"";
    EXPECT_EQ(seen.AvatarPlayerName.GetValue(), "");
    // The selected flag follows the published state and not the setting: it is 1 with Sync here
    // and 0 with Ready below.
    EXPECT_EQ(seen.AvatarIsAvatarSelected.GetValue(), 1);
    EXPECT_EQ(seen.AvatarLooksID.GetValue(), 1);

    setting.playerName = "Noa";
    a.screen->SetSelfAvatarSetting(setting);
    Publish(a, b, AvatarSyncState::Ready);
    EXPECT_EQ(seen.AvatarIsAvatarSelected.GetValue(), 0) << "Ready is not selected";
    EXPECT_EQ(seen.AvatarPlayerName.GetValue(), "Noa");
}

// The table is ordered by nickname on both devices: A ("match-a") is first although B entered
// the room first; only A publishes its draw, and B's call is true at once without a write.
TEST_F(AvatarScreenTest, OnlyTheFirstPlayerOfTheTablePublishesTheDefaultNames) {
    TwoScreens();
    for (const AvatarDevice* d : {&a, &b}) {
        const auto players = d->screen->GetRealtimePlayers();
        ASSERT_TRUE(players);
        ASSERT_EQ(players->size(), 2u);
        EXPECT_EQ(players->front()->NickName, "match-a");
        const auto others = d->screen->GetOtherRealtimePlayers();
        ASSERT_TRUE(others);
        ASSERT_EQ(others->size(), 1u);
        EXPECT_FALSE(others->front()->IsLocal);
    }
    const std::vector<std::uint8_t> draw = {3, 0, 9, 255};
    // B passes a different list, so a write by B could not be mistaken for A's draw.
    EXPECT_TRUE(b.screen->SendEventFromAvatarDefaultName({1, 1}));
    EXPECT_FALSE(b.Local()->PlayerProperties.HasChangedProperties()) << "the second device writes nothing";
    EXPECT_FALSE(a.screen->SendEventFromAvatarDefaultName(draw)) << "true only once the room confirmed it";
    ASSERT_TRUE(RunUntil([&] { return a.screen->SendEventFromAvatarDefaultName(draw); }, 2 * DeliveryFrames));
    ASSERT_TRUE(
        RunUntil([&] { return b.Partner()->PlayerProperties.AvatarDefaultNameIndexState.GetValue() == 1; },
                 2 * DeliveryFrames));
    // The bytes travel as a list of decimal numbers in text, and 255, the largest a byte can hold,
    // comes through unchanged.
    EXPECT_EQ(b.Partner()->PlayerProperties.AvatarDefaultNameIndexList.GetValue(), "[3,0,9,255]");
    Frames(DeliveryFrames);
    // After further frames A still sees state 0 for B, so the true that B's call returned did not
    // stand for a write.
    EXPECT_EQ(a.Partner()->PlayerProperties.AvatarDefaultNameIndexState.GetValue(), 0);
}

TEST_F(AvatarScreenTest, AloneInTheRoomTheLocalPlayerIsFirstAndWithoutARoomNothingIsSent) {
    a.group = &AddGroupManager("A", "match-a");
    // B's session is connected but not queued, so its screen starts without a room until Queue
    // adds it further down.
    b.group = &AddGroupManager("B", "match-b", false);
    ASSERT_TRUE(JoinQueued());
    AddScreen(a, "A", Pages::Recorded);
    AddScreen(b, "B", Pages::Recorded);
    EXPECT_FALSE(b.screen->SendEventFromAvatarDefaultName({1})) << "no room";
    EXPECT_FALSE(b.screen->SendEventFromAvatar(AvatarSyncState::Sync));
    EXPECT_FALSE(b.screen->GetRealtimePlayers());
    EXPECT_FALSE(b.screen->GetOtherRealtimePlayers());

    EXPECT_FALSE(a.screen->SendEventFromAvatarDefaultName({4, 2})) << "written, not yet confirmed";
    // The change is looked up among the pending ones, because the call returned false and the room
    // has not confirmed it yet.
    const platform::Value* pending = a.Local()->PlayerProperties.ChangedCustomProperties.Find("adnis");
    ASSERT_NE(pending, nullptr) << "alone, the local player counts as first";
    Queue(*b.group);
    ASSERT_TRUE(JoinQueued());
    // A keeps publishing after B joins because "match-a" still sorts before "match-b", so the
    // newcomer does not take over the first place.
    ASSERT_TRUE(RunUntil(
        [&] {
            return a.screen->SendEventFromAvatarDefaultName({4, 2});
        },
        2 * DeliveryFrames));
    EXPECT_TRUE(b.screen->SendEventFromAvatarDefaultName({1})) << "the newcomer comes second";
    EXPECT_FALSE(b.Local()->PlayerProperties.ChangedCustomProperties.Find("adnis"));
}

}  // namespace

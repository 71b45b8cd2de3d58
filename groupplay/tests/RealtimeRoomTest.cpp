// The room model on the realtime client: players keyed by nickname in first-entry order, the
// host, values that read back only after the room echoed them, a partner's loss and return, the
// room kept across a reconnection, the refused namesake of the local player, and the
// matching-ended message.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "data/MasterDataManager.h"
#include "groupplay/GroupPlayHooks.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/tests/RealtimeTwoDevices.h"
#include "platform/realtime/ServiceTypes.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/UIDataValues.h"
#include "ui/UIManager.h"

namespace {

using game::PlayerRoomState;
using game::RealtimeClientState;
using game::RealtimeErrorKind;
using game::RealtimePlayer;
using game::RealtimeSession;
using platform::Value;
using platform::realtime::PlayerInfo;
using platform::realtime::RoomInfo;
using realtime_test::TwoDevices;

// Adds two readers to the two-device fixture. Both return plain vectors, so one EXPECT_EQ checks
// content, order and count together.
class RealtimeRoom : public TwoDevices {
protected:
    // Dereferences Room() unchecked, so the session must already hold a room. The order is that of
    // Players itself, with inactive entries included.
    static std::vector<std::string> Nicknames(const RealtimeSession& s) {
        std::vector<std::string> names;
        for (const auto& player : s.Room()->Players) names.push_back(player->NickName);
        return names;
    }
    // The titles of the message dialogs on the out-game stack, lowest first.
    static std::vector<std::string> MessageTitles() {
        // Stack entries that are not a ModalMessage are skipped, and a missing UI manager gives
        // the same empty list as no open message.
        std::vector<std::string> titles;
        const game::UIManager* ui = game::UIManager::Instance();
        if (!ui) return titles;
        for (const auto& [order, entry] : ui->Modals().Entries()) {
            const auto* dialog = entry.ui ? dynamic_cast<const game::ModalMessage*>(entry.ui.Get()) : nullptr;
            if (!dialog) continue;
            // Stays empty when the dialog has no title parameter. The dialog still adds an
            // element, so the size of the result is the number of open messages, which
            // CloseDialogs relies on.
            std::any title;
            dialog->Data().TryGetValue(game::ModalMessage::PARAM_TITLE_TEXT, title);
            titles.push_back(game::ui_data::AsText(title));
        }
        return titles;
    }
};

TEST_F(RealtimeRoom, PlayersAreKeyedByNicknameInFirstEntryOrderWithTheCreatorAsHost) {
    // Meet returns true only once each device counts two active players, which is what makes the
    // unchecked Players[0] and Players[1] below valid.
    ASSERT_TRUE(Meet());
    EXPECT_EQ(Nicknames(*a), (std::vector<std::string>{"nick-a", "nick-b"}));
    EXPECT_EQ(Nicknames(*b), (std::vector<std::string>{"nick-a", "nick-b"}));
    // A reference to the entry itself: the comparisons with &aOnB below check that the session and
    // the room hand out this very object, not an equal one.
    const RealtimePlayer& aOnB = *b->Room()->Players[0];
    EXPECT_EQ(aOnB.UserId, "user-nick-a");
    EXPECT_FALSE(aOnB.IsLocal);
    EXPECT_EQ(b->GetLocalPlayer(), b->Room()->Players[1].get());
    EXPECT_TRUE(b->GetLocalPlayer()->IsLocal);
    EXPECT_NE(aOnB.ActorNumber, b->GetLocalPlayer()->ActorNumber);
    // The players' initial properties are the defaults the session joined with.
    EXPECT_TRUE(aOnB.PlayerProperties.ContainsProperty("cmci"));
    EXPECT_EQ(aOnB.PlayerProperties.CommandId.GetValue(), -1);

    EXPECT_TRUE(a->IsLocalPlayerHost());
    EXPECT_FALSE(b->IsLocalPlayerHost());
    EXPECT_EQ(b->GetMasterPlayer(), &aOnB);
    EXPECT_TRUE(a->IsRoomFull());
    EXPECT_TRUE(b->IsRoomFull());
    EXPECT_EQ(b->Room()->Partner(), &aOnB);
}

TEST_F(RealtimeRoom, TheHostIsKnownOnlyOnceTheMasterHasAnEntry) {
    // Never initialised or connected, so the host queries have to cope with having no room at all.
    RealtimeSession fresh;
    EXPECT_FALSE(fresh.IsLocalPlayerHost());
    EXPECT_EQ(fresh.GetMasterPlayer(), nullptr);

    // The steps of Enter are written out here because the host has to be queried between
    // CreateRoom and the JoinedRoom state.
    ASSERT_TRUE(FramesUntil([&] { return Is(a, RealtimeClientState::ConnectedMasterServer); }));
    ASSERT_TRUE(a->CreateRoom(RoomName, 2));
    EXPECT_FALSE(a->IsLocalPlayerHost());
    // FramesUntil tests its condition before running a frame, so it stops in the very frame that
    // reached JoinedRoom. One frame more and the players would already be there, and the checks
    // below would fail.
    ASSERT_TRUE(FramesUntil([&] { return Is(a, RealtimeClientState::JoinedRoom); }));
    // Joined, with the service naming the master, but the players come with the next step.
    ASSERT_NE(a->Room(), nullptr);
    EXPECT_TRUE(a->Room()->Players.empty());
    EXPECT_NE(a->Client()->GetCurrentRoom()->MasterClientActorNumber, 0);
    EXPECT_FALSE(a->IsLocalPlayerHost());
    EXPECT_EQ(a->GetMasterPlayer(), nullptr);
    // This single step brings in the local player's entry, whose actor number can then be matched
    // with the master's.
    Frame();
    EXPECT_TRUE(a->IsLocalPlayerHost());
    EXPECT_FALSE(a->IsRoomFull()) << "one of two seats";
}

TEST_F(RealtimeRoom, AValueReadsOnBothDevicesOnlyAfterTheRoomEchoedIt) {
    ASSERT_TRUE(Meet());
    RealtimePlayer& local = *a->GetLocalPlayer();
    // A true result only means the change was accepted; GetValue keeps giving the old value, here
    // 0, until the echo arrives.
    ASSERT_TRUE(local.PlayerProperties.AvatarState.SetValue(2));
    ASSERT_TRUE(local.PlayerProperties.AvatarPlayerName.SetValue("Mia"));
    ASSERT_TRUE(a->Room()->RoomProperties.EventTimerSec.SetValue(1.5f));
    // One frame is too short for the round trip through the room, so both reads below must still
    // give the defaults.
    Frame();
    EXPECT_EQ(local.PlayerProperties.AvatarState.GetValue(), 0) << "not yet reported";
    EXPECT_EQ(a->Room()->RoomProperties.EventTimerSec.GetValue(), 0.0f);

    // Taken from B's room, so the wait below covers a player property and a room property on the
    // sender as well as on the receiver. 1.5 is exact in binary, so comparing floats with == is
    // sound.
    const RealtimePlayer& aOnB = *b->Room()->FindPlayer("nick-a");
    ASSERT_TRUE(FramesUntil([&] {
        return local.PlayerProperties.AvatarState.GetValue() == 2 &&
               aOnB.PlayerProperties.AvatarState.GetValue() == 2 &&
               a->Room()->RoomProperties.EventTimerSec.GetValue() == 1.5f &&
               b->Room()->RoomProperties.EventTimerSec.GetValue() == 1.5f;
    }));
    // Read without a wait of its own: the name was set in the same frame as AvatarState and is
    // expected to arrive with it.
    EXPECT_EQ(aOnB.PlayerProperties.AvatarPlayerName.GetValue(), "Mia");
    // The echo also settles the sender's pending changes; nothing may be left over to be sent
    // again.
    EXPECT_FALSE(local.PlayerProperties.HasChangedProperties());
    EXPECT_FALSE(a->Room()->RoomProperties.HasChangedProperties());
}

TEST_F(RealtimeRoom, APartnersLossLeavesItsEntryInactiveAndItsReturnRefreshesTheSameEntry) {
    ASSERT_TRUE(Meet());
    // The raw pointer is used throughout the loss and the return, so it relies on the entry never
    // being removed or recreated in between.
    RealtimePlayer* bOnA = a->Room()->FindPlayer("nick-b");
    // Copied as a number because the entry is refreshed in place; reading it through bOnA later
    // would compare the value with itself.
    const int actor = bOnA->ActorNumber;
    game::RealtimeRoom* roomOnB = b->Room();

    Lose(*b);
    ASSERT_TRUE(FramesUntil([&] { return !bOnA->IsActive(); }));
    EXPECT_EQ(bOnA->RoomState, PlayerRoomState::Inactive);
    // Fullness goes by active players: Players still has two entries for two seats, yet the room
    // does not count as full.
    EXPECT_FALSE(a->IsRoomFull());
    EXPECT_EQ(a->Room()->Players.size(), 2u) << "a player who left stays";
    ASSERT_TRUE(FramesUntil([&] { return Is(b, RealtimeClientState::Disconnected); }));
    EXPECT_EQ(b->Room(), roomOnB) << "kept while the client reconnects";

    // The client tries again 3000 ms later and rejoins under the same nickname.
    ASSERT_TRUE(FramesUntil([&] { return Is(b, RealtimeClientState::JoinedRoom) && bOnA->IsActive(); }, 600));
    EXPECT_EQ(a->Room()->FindPlayer("nick-b"), bOnA);
    EXPECT_EQ(a->Room()->Players.size(), 2u);
    EXPECT_EQ(bOnA->ActorNumber, actor);
    EXPECT_EQ(b->Room(), roomOnB) << "the same room again";
    // The two devices may learn of the return in different frames, hence a wait and not a direct
    // check.
    EXPECT_TRUE(FramesUntil([&] { return a->IsRoomFull() && b->IsRoomFull(); }));
}

TEST_F(RealtimeRoom, AFailedRejoinKeepsTheRoomAndRunningOutOfAttemptsDropsIt) {
    ASSERT_TRUE(Meet());
    game::RealtimeRoom* roomOnB = b->Room();
    Lose(*b);
    // Set before any frame runs after the loss, so the first rejoin is the one that uses up the
    // failure.
    hub->FailNextJoin(platform::realtime::ErrorCode::RoomFull, "full");
    ASSERT_TRUE(FramesUntil(
        [&] { return b->Client()->LatestErrorData().Error == RealtimeErrorKind::JoinRoomFailedByRetry; }));
    EXPECT_EQ(b->Room(), roomOnB) << "a failed attempt keeps the room";
    // The next attempt gets in: the same room object again.
    ASSERT_TRUE(FramesUntil([&] { return Is(b, RealtimeClientState::JoinedRoom); }));
    EXPECT_EQ(b->Room(), roomOnB);

    Lose(*b);
    // No frame runs between the loss and this call, so no rejoin can slip through before the hub
    // goes dark.
    hub->SetUnreachable(true);
    // Twice the default frame limit, because all the attempts with their waits must be used up
    // before the client falls back to Idle.
    ASSERT_TRUE(FramesUntil([&] { return Is(b, RealtimeClientState::Idle); }, 1200));
    EXPECT_EQ(b->Client()->LatestErrorData().Error, RealtimeErrorKind::RetryFailed);
    EXPECT_EQ(b->Room(), nullptr) << "the attempts ran out";
    EXPECT_EQ(b->GetLocalPlayer(), nullptr);
    EXPECT_FALSE(b->IsRoomFull());
}

TEST_F(RealtimeRoom, TheRoomIsKeptForTheSameNameAndReplacedForAnother) {
    // Driven through its callbacks alone, with no client behind it. It is not in the fixture's
    // list either, so Frame does not step it.
    RealtimeSession session;
    RoomInfo first;
    first.Name = "r1";
    first.MaxPlayers = 2;
    session.OnDidJoinRoom(first);
    game::RealtimeRoom* room = session.Room();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->MaxPlayers, 2);

    RoomInfo again = first;
    again.CustomProperties.Set("et", Value(3.0f));
    // An integer key next to the text key "et": two keys go in, and the size of 1 checked below
    // shows that only the text one was taken.
    again.CustomProperties.Set(std::int32_t{9}, Value(true));
    session.OnDidJoinRoom(again);
    EXPECT_EQ(session.Room(), room);
    EXPECT_EQ(room->RoomProperties.EventTimerSec.GetValue(), 3.0f) << "the room's properties are taken again";
    EXPECT_EQ(room->RoomProperties.CustomProperties.Size(), 1u) << "a key that is no text is skipped";

    RoomInfo other;
    other.Name = "r2";
    other.MaxPlayers = 3;
    session.OnDidJoinRoom(other);
    ASSERT_NE(session.Room(), nullptr);
    // Checked by name and not by pointer, since a new room could be allocated at the address of
    // the one it replaced.
    EXPECT_EQ(session.Room()->Name, "r2");
    EXPECT_EQ(session.Room()->MaxPlayers, 3);

    struct Case {
        RealtimeErrorKind kind;
        bool keeps;
    };
    // The first two errors leave a further attempt open and so keep the room; after the other
    // three it is given up.
    const Case cases[] = {{RealtimeErrorKind::Disconnected, true},
                          {RealtimeErrorKind::JoinRoomFailedByRetry, true},
                          {RealtimeErrorKind::RetryFailed, false},
                          {RealtimeErrorKind::CreateRoomFailed, false},
                          {RealtimeErrorKind::JoinRoomFailed, false}};
    for (const Case& c : cases) {
        // Gives every round a room to lose: after a keeping case "r1" is simply entered again,
        // after a dropping case it is built anew.
        session.OnDidJoinRoom(first);
        game::RealtimeRoom* before = session.Room();
        session.OnDidOccurError(c.kind, 0, "");
        EXPECT_EQ(session.Room(), c.keeps ? before : nullptr) << static_cast<int>(c.kind);
    }

    session.OnDidJoinRoom(first);
    session.OnDidLeaveRoom();
    EXPECT_EQ(session.Room(), nullptr);
    // Player calls without a room change nothing.
    PlayerInfo player;
    player.ActorNumber = 1;
    player.NickName = "x";
    session.OnDidEnterPlayer(player);
    session.OnDidLeavePlayer(player);
    session.OnDidReceiveEvent(1, 3, realtime_test::Payload({{1, Value(std::int32_t{1})}}));
    EXPECT_EQ(session.Room(), nullptr);
}

TEST_F(RealtimeRoom, ARemotePlayerUnderTheLocalNicknameIsRefusedAndNamesakesShareAnEntry) {
    // Three seats, so that the service can admit the namesake as a third player next to A and B.
    ASSERT_TRUE(Enter(a, true, 3, 1));
    ASSERT_TRUE(Enter(b, false, 3, 2));
    RealtimeSession* namesake = Connected("nick-a", "user-other");
    // Waits for two active players although three are connected, because the namesake sees A and
    // itself as one entry.
    ASSERT_TRUE(Enter(namesake, false, 3, 2));
    const int namesakeActor = namesake->GetLocalPlayer() ? namesake->GetLocalPlayer()->ActorNumber : 0;
    // B's entry first carries A's actor number. Once it carries the namesake's, the later join has
    // reached B and the name lists can be compared.
    ASSERT_TRUE(FramesUntil([&] { return b->Room()->FindPlayer("nick-a")->ActorNumber == namesakeActor; }));

    // On A: its own entry is untouched, no third entry.
    EXPECT_EQ(Nicknames(*a), (std::vector<std::string>{"nick-a", "nick-b"}));
    EXPECT_EQ(a->GetLocalPlayer()->UserId, "user-nick-a");
    EXPECT_NE(a->GetLocalPlayer()->ActorNumber, namesakeActor);
    EXPECT_TRUE(Log().Contains("under the local player's nickname \"nick-a\"; refused")) << Log().Tail();
    // On B: the two service players of one nickname share one entry, last reported wins.
    EXPECT_EQ(Nicknames(*b), (std::vector<std::string>{"nick-a", "nick-b"}));
    EXPECT_EQ(b->Room()->FindPlayer("nick-a")->UserId, "user-other");
    // On the namesake's own device the local player took the entry over.
    EXPECT_EQ(Nicknames(*namesake), (std::vector<std::string>{"nick-a", "nick-b"}));
    EXPECT_EQ(namesake->GetLocalPlayer(), namesake->Room()->FindPlayer("nick-a"));

    // What the namesake raises reaches B's shared entry, never A's own.
    ASSERT_TRUE(namesake->Client()->RaiseEvent(3, realtime_test::Payload({{1, Value(std::int32_t{999})}})));
    ASSERT_TRUE(FramesUntil([&] { return b->Room()->FindPlayer("nick-a")->ChoiceCommandId() == 999; }));
    // Waits until A has handled the event too. Without this, the check for 0 below could pass
    // merely because the event had not arrived yet.
    ASSERT_TRUE(
        FramesUntil([&] { return Log().Contains("an event of player " + std::to_string(namesakeActor)); }));
    EXPECT_EQ(a->GetLocalPlayer()->ChoiceCommandId(), 0);
}

// Replaces the process-wide EndMatching hook with a recorder, so a test can see how often the
// message was answered and with which argument.
class MatchingEnded : public RealtimeRoom {
protected:
    void SetUp() override {
        RealtimeRoom::SetUp();
        game::GroupPlayHooks::EndMatching = [this](bool goTitle) { ended.push_back(goTitle); };
    }
    void TearDown() override {
        // The hook captures this fixture, so it is cleared before the base tears down the sessions
        // and must not outlive the test.
        game::GroupPlayHooks::EndMatching = nullptr;
        RealtimeRoom::TearDown();
    }
    // OK on the top message dialog until none is left.
    void CloseDialogs() {
        // The limit keeps a dialog that keeps reopening from looping forever.
        for (int guard = 0; guard < 10; ++guard) {
            game::UIManager* ui = game::UIManager::Instance();
            // Entries are ordered lowest first, so the last one is on top. If that is not a
            // message, closing stops, even with messages beneath it.
            const game::UIStackEntry* top =
                ui ? ui->Modals().Entries().empty() ? nullptr : &ui->Modals().Entries().rbegin()->second
                   : nullptr;
            auto* dialog = top && top->ui ? dynamic_cast<game::ModalMessage*>(top->ui.Get()) : nullptr;
            if (!dialog) return;
            // Counted before the click because a dialog may take several frames to go. Without
            // waiting for the count to drop, the next round could click the same dialog again.
            // With two open, the count goes 2, 1, 0.
            const std::size_t before = MessageTitles().size();
            dialog->OnClickOk();
            if (!RunUntil([&] { return MessageTitles().size() < before; })) return;
        }
    }
    // One element per EndMatching call, holding its goTitle argument, in call order.
    std::vector<bool> ended;
};

TEST_F(MatchingEnded, TheMessageOpensOnlyOutsideAGameOfGroupPlay) {
    const std::string title = game::MasterDataManager::Localised("GSD31_DLG_9_TITLE");
    struct Case {
        const char* name;
        bool isMatchingEnd;
        bool solo;
        bool inGame;
        int playback;  // 0 none, 1 checking errors, 2 after its game ended
        bool shows;
    };
    const Case cases[] = {
        {"matching went on", false, false, false, 0, false},
        {"solo play", true, true, false, 0, false},
        {"a game runs", true, false, true, 0, false},
        {"the playback checks errors", true, false, false, 1, false},
        {"the playback ended", true, false, false, 2, true},
        {"no playback", true, false, false, 0, true},
    };
    for (const Case& c : cases) {
        game::GameManager& game = Game();
        game.IsSolo = c.solo;
        game.m_isInGame = c.inGame;
        // The game manager lives on across the cases, so a controller from the round before has to
        // be cleared, or "no playback" would still find one.
        game.GroupScenarioPlaybackController = {};
        if (c.playback) {
            auto& playback = CreateObject(std::string("Playback ") + c.name)
                                 .AddComponent<game::GroupScenarioPlaybackController>();
            playback.IsEnabledUpdateErrorCheck = true;  // as while a group game plays
            // Cases 1 and 2 differ in this call alone, so it is what lets the message open.
            if (c.playback == 2) playback.EndGame();
            game.GroupScenarioPlaybackController =
                platform::Ref<game::GroupScenarioPlaybackController>(&playback);
        }
        // A static call, so the decision needs neither a session nor a room, only the state of the
        // game manager set above.
        RealtimeSession::OnDidChangeIsMatchingEnd(c.isMatchingEnd);
        Step();
        EXPECT_EQ(MessageTitles(), c.shows ? std::vector<std::string>{title} : std::vector<std::string>{})
            << c.name;
        CloseDialogs();
        // A shown message yields exactly one call with false; a suppressed one must not call the
        // hook at all.
        EXPECT_EQ(ended, c.shows ? std::vector<bool>{false} : std::vector<bool>{}) << c.name;
        ended.clear();
    }
}

TEST_F(MatchingEnded, ThePartnersEndOfMatchingOpensTheMessageAsItArrivesAndAtARejoin) {
    const std::string title = game::MasterDataManager::Localised("GSD31_DLG_9_TITLE");
    ASSERT_TRUE(Meet());
    ASSERT_TRUE(b->Room()->RoomProperties.IsMatchingEnd.SetValue(true));
    Frame();
    EXPECT_EQ(MessageTitles(), std::vector<std::string>{}) << "not before the room reported it";
    // Both sessions of this process hear it (the sender's own echo included), each opening it.
    ASSERT_TRUE(FramesUntil([&] {
        return a->Room()->RoomProperties.IsMatchingEnd.GetValue() &&
               b->Room()->RoomProperties.IsMatchingEnd.GetValue();
    }));
    // One UI serves both sessions, so the same title appears twice, once for A and once for B.
    EXPECT_EQ(MessageTitles(), (std::vector<std::string>{title, title}));
    CloseDialogs();
    EXPECT_EQ(ended, (std::vector<bool>{false, false}));

    // Entering the same room again with "me" set shows it again.
    ended.clear();
    RoomInfo again;
    again.Name = a->Room()->Name;
    // "me" is the key behind IsMatchingEnd. The name equals the current room's, so the room is
    // kept and its properties are read again.
    again.CustomProperties.Set("me", Value(true));
    a->OnDidJoinRoom(again);
    Step();
    // Only A was told of the entry, so one message opens this time, not two.
    EXPECT_EQ(MessageTitles(), std::vector<std::string>{title});
    CloseDialogs();
    EXPECT_EQ(ended, std::vector<bool>{false});
}

}  // namespace

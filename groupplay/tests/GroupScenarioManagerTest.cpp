// The group manager's own connection on the in-process room service: each device's manager makes
// its session (Initialize), connects, creates or joins a room and leaves it through its routines,
// which wait frame by frame for the realtime client and report through their two callbacks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/ScenarioFlagSet.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeClient.h"
#include "groupplay/RealtimePlayer.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/VoiceChatClient.h"
#include "groupplay/testing/GroupDevices.h"
#include "platform/loop/Time.h"
#include "platform/services/FakeVoiceEngine.h"
#include "platform/services/Services.h"

namespace {

using namespace game;
using game::testing::RoutineOutcome;
using platform::loop::Time;

// Passed to Meet in place of the default room name, so the last test can check that both voice
// channels take their name from the room given.
constexpr const char* DemoRoom = "net.sorvane.demo_00042";

// Shared ground for the tests: a fake voice engine, one UserDataManager, and helpers that build on
// each other. AddManager gives an initialized but idle manager, Connect brings it to the master
// server, and Meet puts two of them in one room. A test picks the helper that stops just before
// the step it examines.
class GroupScenarioManagerTest : public game::testing::GroupDevicesTest {
protected:
    void SetUp() override {
        // Game() and CreateObject are inherited, so the base set-up has to run before the lines
        // below use them.
        GroupDevicesTest::SetUp();
        // The fake has to be registered before any manager is initialized, because Initialize
        // creates the voice engine when voice chat is enabled.
        platform::services::Services::SetVoice(&voiceEngine);
        // Group play and the user's permission together enable voice chat. Both are set here so
        // that managers get a voice client by default; the first test varies them.
        Game().IsSolo = false;
        users = &CreateObject("UserDataManager").AddComponent<UserDataManager>();
        users->IsVoicechatEnabled = true;
    }

    void TearDown() override {
        // The base tears down first, while the fake engine is still registered for anything that
        // releases voice on the way. The pointer is then cleared before the voiceEngine member is
        // destroyed, so the global service never points at a dead object.
        GroupDevicesTest::TearDown();
        platform::services::Services::SetVoice(nullptr);
    }

    // A device's manager with its own session ("user-<name>", nickname "nick-<name>"), not yet
    // connected.
    GroupScenarioManager& AddManager(const std::string& name) {
        auto& group = CreateObject("Group" + name).AddComponent<GroupScenarioManager>();
        // The name feeds both identities: AddManager("A") yields user id "user-A" and nickname
        // "nick-A", which the identity and user id tests compare against.
        group.Initialize(game::testing::TestAppId, "user-" + name, "nick-" + name, "voice-app");
        return group;
    }
    // Connects through StartConnection; fails the test when that does not succeed.
    void Connect(GroupScenarioManager& group) {
        RoutineOutcome connected;
        group.StartConnection(connected.OnSuccess(), connected.OnFailed());
        // A fatal assertion returns from this helper but not from the test that called it. Callers
        // therefore wrap Connect, and likewise Meet, in ASSERT_NO_FATAL_FAILURE to stop there too.
        ASSERT_TRUE(RunUntil([&] { return connected.Done(); }, game::testing::JoinFrames));
        ASSERT_EQ(connected.Succeeded, 1);
    }
    // Two connected devices in `room`, A its creator.
    void Meet(const std::string& room = game::testing::TestRoomName) {
        // Both pointers are set before the meeting starts, so they stay null in tests that never
        // call Meet.
        a = &AddManager("A");
        b = &AddManager("B");
        // MeetThroughManagers is a free function and cannot step the fixture's frames itself, so
        // RunUntil is handed to it as a callback.
        ASSERT_TRUE(game::testing::MeetThroughManagers(
            *a, *b, room,
            [this](const std::function<bool()>& pred, int frames) { return RunUntil(pred, frames); }));
    }
    // Maps a manager without a client to None, so state checks can be made inside frame loops
    // without a null test at each use.
    static RealtimeClientState StateOf(const GroupScenarioManager& group) {
        return group.Client() ? group.Client()->State() : RealtimeClientState::None;
    }

    // Registered by address in SetUp, so it has to live as long as the fixture. It logs its calls
    // as text, which the tests count by exact string such as "CreateEngine voice-1".
    platform::services::FakeVoiceEngine voiceEngine;
    UserDataManager* users = nullptr;
    GroupScenarioManager* a = nullptr;
    GroupScenarioManager* b = nullptr;
};

// Goes through the voice conditions one by one: both hold, solo play alone blocks it, and the
// user's refusal alone blocks it. The session itself must come out the same in all three cases.
TEST_F(GroupScenarioManagerTest,
       InitializeMakesAnIdleSessionAndAVoiceClientOnlyWhenVoiceChatIsEnabledReleasedAtQuit) {
    struct Case {
        const char* name;
        bool solo, userAllows, voice;
    };
    for (const Case& c : {Case{"group play, allowed", false, true, true},
                          Case{"solo play", true, true, false}, Case{"not allowed", false, false, false}}) {
        SCOPED_TRACE(c.name);
        Game().IsSolo = c.solo;
        users->IsVoicechatEnabled = c.userAllows;
        // Without this, the engine created in the first case would still be counted in the second,
        // which expects zero.
        voiceEngine.Calls.clear();
        auto& group = CreateObject(std::string("Group ") + c.name).AddComponent<GroupScenarioManager>();
        EXPECT_FALSE(group.IsInitialized());
        group.Initialize("app-1", "user-1", "nick-1", "voice-1");
        EXPECT_TRUE(group.IsInitialized());
        EXPECT_EQ(group.IsVoiceChatEnabled(), c.voice);
        EXPECT_EQ(group.VoiceClient() != nullptr, c.voice);
        // Initialize prepares the client but starts no connection; that is left to
        // StartConnection.
        EXPECT_EQ(StateOf(group), RealtimeClientState::Idle);
        EXPECT_FALSE(group.IsConnected());
        EXPECT_EQ(group.RealtimeAppId(), "app-1");
        EXPECT_EQ(group.NickName(), "nick-1");
        // "voice-1" is the last argument of Initialize, so the count also shows that the voice app
        // id, and not the realtime one, reaches the engine.
        EXPECT_EQ(voiceEngine.Count("CreateEngine voice-1"), c.voice ? 1 : 0);
        group.OnApplicationQuit();
        EXPECT_EQ(voiceEngine.Count("DestroyEngine"), c.voice ? 1 : 0) << "the engine is released at quit";
    }
}

// Each routine reports success one frame after its client first reached the state it waits
// for, and a create or join has asked for the voice channel of the room's name by then.
TEST_F(GroupScenarioManagerTest, EachRoutineSucceedsOneFrameAfterItsStateAndARoomsAfterTheVoiceJoin) {
    // The host is connected beforehand and the guest is not, because the guest's connection is
    // itself the first case below.
    GroupScenarioManager& host = AddManager("Host");
    GroupScenarioManager& guest = AddManager("Guest");
    ASSERT_NO_FATAL_FAILURE(Connect(host));
    using Callback = std::function<void()>;
    struct Case {
        const char* name;
        GroupScenarioManager* group;
        std::function<void(GroupScenarioManager&, Callback, Callback)> start;
        RealtimeClientState reached;
        std::string channel;  // the voice channel whose token is asked when the success is reported
    };
    // The order of the rows matters, since each uses what the earlier ones left behind. The guest
    // connects, the already connected host creates "room_7", and then the guest, now connected,
    // can join that existing room.
    const Case cases[] = {
        {"connect", &guest,
         [](GroupScenarioManager& g, Callback ok, Callback ko) { g.StartConnection(ok, ko); },
         RealtimeClientState::ConnectedMasterServer, ""},
        {"create", &host,
         [](GroupScenarioManager& g, Callback ok, Callback ko) { g.CreateRoom("room_7", ok, ko); },
         RealtimeClientState::JoinedRoom, "room_7"},
        {"join", &guest,
         [](GroupScenarioManager& g, Callback ok, Callback ko) { g.JoinRoom("room_7", ok, ko); },
         RealtimeClientState::JoinedRoom, "room_7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupScenarioManager& group = *c.group;
        RoutineOutcome outcome;
        std::vector<std::string> channelAtSuccess;
        // The success callback is wrapped so that the voice state is sampled at the moment of the
        // report, before it is passed on to the outcome. Sampling after the frame would not show
        // which came first.
        c.start(
            group,
            [&, success = outcome.OnSuccess()] {
                const VoiceChatClient* voice = group.VoiceClient();
                // Three results are kept apart: no voice client at all, a client that is not
                // asking for a token (empty text, expected after a plain connect), and the channel
                // it is asking for.
                channelAtSuccess.push_back(!voice                       ? "(no client)"
                                           : voice->IsRequestingToken() ? voice->ChannelName()
                                                                        : "");
                success();
            },
            outcome.OnFailed());
        // RunUntil stops as soon as the state is seen, which leaves the test in that very frame.
        // The next two checks depend on this to tell the same frame from the following one.
        ASSERT_TRUE(RunUntil([&] { return StateOf(group) == c.reached; }, game::testing::JoinFrames));
        EXPECT_FALSE(outcome.Done()) << "not in the frame the state was reached";
        Step();
        EXPECT_EQ(outcome.Succeeded, 1) << "one frame later";
        EXPECT_EQ(channelAtSuccess, std::vector<std::string>{c.channel});
        // The extra frames would expose a routine that kept running and reported a second time.
        Frames(10);
        EXPECT_EQ(outcome.Succeeded, 1) << "once";
        EXPECT_EQ(outcome.Failed, 0);
    }
}

// Covers two kinds of failure: a request the client refuses, which fails within the call, and one
// that was accepted and fails some frames later. Both must end in a single failure callback.
TEST_F(GroupScenarioManagerTest, RefusedOrFailedRoutinesReportFailureOnceAndShowTheServicesError) {
    GroupScenarioManager& host = AddManager("Host");
    GroupScenarioManager& other = AddManager("Other");
    ASSERT_NO_FATAL_FAILURE(Connect(host));
    ASSERT_NO_FATAL_FAILURE(Connect(other));
    // The host's room serves two later steps: its name is the one that clashes, and the host being
    // inside it is what makes its own join refused.
    RoutineOutcome created;
    host.CreateRoom("taken", created.OnSuccess(), created.OnFailed());
    ASSERT_TRUE(RunUntil([&] { return created.Done(); }));
    ASSERT_EQ(created.Succeeded, 1);

    // A connect while connected is refused by the client: the failure comes at once.
    RoutineOutcome again;
    other.StartConnection(again.OnSuccess(), again.OnFailed());
    EXPECT_EQ(again.Failed, 1) << "without a frame";

    // A name in use: the client falls back to the master with the service's code.
    RoutineOutcome clash;
    other.CreateRoom("taken", clash.OnSuccess(), clash.OnFailed());
    // Still zero right after the call, unlike the refused connect above, which had already failed
    // at this point.
    EXPECT_EQ(clash.Failed, 0) << "the create was accepted and goes out";
    ASSERT_TRUE(RunUntil([&] { return clash.Done(); }));
    EXPECT_EQ(clash.Failed, 1);
    EXPECT_EQ(StateOf(other), RealtimeClientState::ConnectedMasterServer);
    EXPECT_EQ(other.Client()->Client()->LatestErrorData().Code, 32766);
    EXPECT_EQ(other.Client()->Client()->LatestErrorData().Error, RealtimeErrorKind::CreateRoomFailed);
    ASSERT_NE(other.VoiceClient(), nullptr);
    EXPECT_EQ(other.VoiceClient()->ChannelName(), "") << "no voice channel for a room not entered";

    // A join the client refuses (in a room already), and a session dropped while a join waits.
    RoutineOutcome inRoom;
    host.JoinRoom("taken", inRoom.OnSuccess(), inRoom.OnFailed());
    EXPECT_EQ(inRoom.Failed, 1) << "at once";
    RoutineOutcome dropped;
    other.JoinRoom("taken", dropped.OnSuccess(), dropped.OnFailed());
    // No frame runs between the join and this call, so the waiting routine finds its session gone
    // when it next resumes.
    other.DeleteClient();
    ASSERT_TRUE(RunUntil([&] { return dropped.Done(); }, 5));
    EXPECT_EQ(dropped.Failed, 1);

    // A late or repeated callback would bring one of the sums below to 2, and one that never came
    // would leave it at 0.
    Frames(30);
    for (const RoutineOutcome* o : {&again, &clash, &inRoom, &dropped})
        EXPECT_EQ(o->Succeeded + o->Failed, 1) << "exactly one callback, once";
}

// A manager that cannot run a routine (no session yet, or its object inactive) reports the
// failure (at once, or for a leave after its refused wait) rather than leaving the caller waiting.
TEST_F(GroupScenarioManagerTest, AManagerWithoutASessionOrInactiveFailsEveryRoutine) {
    using Callback = std::function<void()>;
    // LeaveRoom has to stay at index 3, because the loop below picks out the leave by that number.
    const std::function<void(GroupScenarioManager&, Callback, Callback)> routines[] = {
        [](GroupScenarioManager& g, Callback ok, Callback ko) { g.StartConnection(ok, ko); },
        [](GroupScenarioManager& g, Callback ok, Callback ko) { g.CreateRoom("room_9", ok, ko); },
        [](GroupScenarioManager& g, Callback ok, Callback ko) { g.JoinRoom("room_9", ok, ko); },
        [](GroupScenarioManager& g, Callback ok, Callback ko) { g.LeaveRoom(true, ok, ko); },
    };
    // Never initialized, so it has no session. The second manager is the opposite case: it has a
    // session, but its object is switched off.
    auto& bare = CreateObject("GroupBare").AddComponent<GroupScenarioManager>();
    GroupScenarioManager& inactive = AddManager("Inactive");
    inactive.GetGameObject().SetActive(false);
    for (GroupScenarioManager* group : {&bare, &inactive}) {
        for (std::size_t i = 0; i < std::size(routines); ++i) {
            SCOPED_TRACE(::testing::Message() << group->GetGameObject().Name() << " routine " << i);
            RoutineOutcome outcome;
            routines[i](*group, outcome.OnSuccess(), outcome.OnFailed());
            // The leave of a manager without a session waits out its refused leave first.
            if (i == 3 && group == &bare) Seconds(GroupScenarioManager::LeaveRoomRefusedWait + 0.1);
            // Except for the bare manager's leave, no frame has run since the call, so a failure
            // counted here was reported inside the call itself.
            EXPECT_EQ(outcome.Failed, 1);
            EXPECT_EQ(outcome.Succeeded, 0);
        }
    }
}

// Follows the leave along a timeline: the notice is set, it goes out, the wait passes, the room is
// left and success is reported. Two times are recorded on the way, and the gap between them is
// compared with LeaveRoomNoticeWait.
TEST_F(GroupScenarioManagerTest,
       LeavingWithTheNoticeSendsItWaitsASecondMoreThenLeavesTheRoomAndTheVoiceChannel) {
    ASSERT_NO_FATAL_FAILURE(Meet());
    const VoiceChatClient* voice = a->VoiceClient();
    ASSERT_NE(voice, nullptr);
    ASSERT_EQ(voice->ChannelName(), game::testing::TestRoomName);
    ASSERT_TRUE(voice->IsRequestingToken()) << "no token server here: the voice client keeps asking";
    RoutineOutcome left;
    std::vector<bool> voiceAskingAtSuccess;
    a->LeaveRoom(
        true,
        [&, success = left.OnSuccess()] {
            // Read inside the callback because the order is what counts: by the time success is
            // reported, the voice client must already have stopped asking for a token.
            voiceAskingAtSuccess.push_back(voice->IsRequestingToken());
            success();
        },
        left.OnFailed());
    RealtimeRoomProperties& properties = a->Client()->Room()->RoomProperties;
    EXPECT_TRUE(properties.HasChangedProperties()) << "\"me\" is set at once and waits to go out";
    // Room() is tested first because properties refers into the room and must not be read once the
    // room is gone.
    ASSERT_TRUE(RunUntil([&] { return !a->Client()->Room() || !properties.HasChangedProperties(); }));
    // The wait is counted from the frame in which the notice went out, not from the LeaveRoom
    // call, so the clock is read here.
    const double sent = Time::TimeSinceStart();
    // A negative value means the leave has not been seen yet. If it never were, the difference
    // below would be negative and the lower bound would fail.
    double leaveAsked = -1;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Keeps the first frame in which the manager is out of JoinedRoom; later frames, while
            // the client returns to the master server, do not overwrite it.
            if (leaveAsked < 0 && StateOf(*a) != RealtimeClientState::JoinedRoom)
                leaveAsked = Time::TimeSinceStart();
            return left.Done();
        },
        300));
    EXPECT_EQ(left.Succeeded, 1);
    // The small tolerance absorbs floating-point rounding. With a notice sent at 2.0 s and a wait
    // of one second, the leave has to fall from 3.0 s up to, but not including, 3.1 s.
    EXPECT_GE(leaveAsked - sent, GroupScenarioManager::LeaveRoomNoticeWait - 1e-6)
        << "a second after it went out";
    EXPECT_LT(leaveAsked - sent, GroupScenarioManager::LeaveRoomNoticeWait + 0.1);
    EXPECT_EQ(StateOf(*a), RealtimeClientState::ConnectedMasterServer);
    EXPECT_EQ(voiceAskingAtSuccess, std::vector<bool>{false}) << "the voice channel is left first";

    // Waiting until the partner is alone in its room shows that the notice arrived and outlasted
    // the departure of the player who sent it.
    ASSERT_TRUE(RunUntil([&] { return b->Client()->Room()->GetActivePlayerCount() == 1; }));
    EXPECT_TRUE(b->Client()->Room()->RoomProperties.IsMatchingEnd.GetValue())
        << "the partner heard the notice";
}

// With no room to leave, the leave is refused and waited out in both cases. What differs is the
// ending: success for a manager connected to the master server, failure for one that never
// connected.
TEST_F(GroupScenarioManagerTest, LeavingOutsideARoomSucceedsAfterThreeSecondsWhenConnectedAndFailsWhenIdle) {
    struct Case {
        const char* name;
        bool connect;
        bool succeeds;
    };
    for (const Case& c : {Case{"connected", true, true}, Case{"idle", false, false}}) {
        SCOPED_TRACE(c.name);
        GroupScenarioManager& group = AddManager(c.name);
        if (c.connect) {
            ASSERT_NO_FATAL_FAILURE(Connect(group));
        }
        RoutineOutcome left;
        const double start = Time::TimeSinceStart();
        group.LeaveRoom(false, left.OnSuccess(), left.OnFailed());
        // Stops a tenth of a second short of the wait, 2.9 s of three, to show that nothing is
        // reported early. The 30 frames allowed next cover the remainder.
        Seconds(GroupScenarioManager::LeaveRoomRefusedWait - 0.1);
        EXPECT_FALSE(left.Done()) << "the refused leave waits";
        ASSERT_TRUE(RunUntil([&] { return left.Done(); }, 30));
        EXPECT_GE(Time::TimeSinceStart() - start, GroupScenarioManager::LeaveRoomRefusedWait - 1e-6);
        EXPECT_EQ(left.Succeeded, c.succeeds ? 1 : 0);
        EXPECT_EQ(left.Failed, c.succeeds ? 0 : 1);
    }
}

// Takes the identity through its stages: absent without a room, present with placeholders while
// alone, and complete once a partner has joined and the room holds a player id.
TEST_F(GroupScenarioManagerTest, TheIdentityNamesThePartnerAndTheRoomsPlayerIdOnceKnown) {
    GroupScenarioManager& host = AddManager("A");
    EXPECT_EQ(host.GetGroupScenarioIdentity(), std::nullopt) << "no room";
    EXPECT_EQ(host.GetPartnerNickname(), "");
    ASSERT_NO_FATAL_FAILURE(Connect(host));
    RoutineOutcome created;
    host.CreateRoom(game::testing::TestRoomName, created.OnSuccess(), created.OnFailed());
    ASSERT_TRUE(RunUntil([&] { return created.Done(); }));

    // Alone: no partner, and no player id stored yet.
    EXPECT_EQ(host.GetPartnerNickname(), "");
    // Being in a room is enough for an identity to exist. Its gaps are filled with -1 for the
    // player id and a single empty partner name, so the list is not empty even when alone.
    std::optional<GroupScenarioIdentity> alone = host.GetGroupScenarioIdentity();
    ASSERT_TRUE(alone.has_value());
    EXPECT_EQ(alone->PlayerId, -1);
    EXPECT_EQ(alone->PartnerMatchingIdentifiers, std::vector<std::string>{""});

    GroupScenarioManager& guest = AddManager("B");
    ASSERT_NO_FATAL_FAILURE(Connect(guest));
    RoutineOutcome joined;
    guest.JoinRoom(game::testing::TestRoomName, joined.OnSuccess(), joined.OnFailed());
    // The guest's success says nothing about the host's view, so the host must also have seen the
    // room fill before it is asked for its partner.
    ASSERT_TRUE(RunUntil([&] { return joined.Done() && host.Client()->IsRoomFull(); }));
    ASSERT_TRUE(host.Client()->Room()->RoomProperties.PlayerId.SetValue(731));
    // The value is set on one device and has to reach the other, so both sides are awaited, the
    // writer's own reading included.
    ASSERT_TRUE(RunUntil([&] {
        return guest.Client()->Room()->RoomProperties.PlayerId.GetValue() == 731 &&
               host.Client()->Room()->RoomProperties.PlayerId.GetValue() == 731;
    }));
    // The pairs are crossed: each device must name the other one, while both share the same player
    // id.
    for (auto [group, partner] : {std::pair{&host, "nick-B"}, std::pair{&guest, "nick-A"}}) {
        std::optional<GroupScenarioIdentity> identity = group->GetGroupScenarioIdentity();
        ASSERT_TRUE(identity.has_value());
        EXPECT_EQ(identity->PlayerId, 731);
        EXPECT_EQ(identity->GetPartnerMatchingIdentifier(), partner);
    }
}

// Follows the flags through three places: the event A raises, the copy on A's local player and the
// copy B keeps of that player. All three must agree in size with the sets given.
TEST_F(GroupScenarioManagerTest, SetPlayersFlagsRecordsAndSendsTheNumericFlagsEvenWhenTheSetsAreEmpty) {
    ASSERT_NO_FATAL_FAILURE(Meet());
    struct Case {
        const char* name;
        std::vector<std::string> end, chapter;
    };
    const Case cases[] = {
        {"empty sets", {}, {}},
        {"flags", {"EFLG_MET=1", "EFLG_TALK=2.5"}, {"CFLG_SEEN=3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenarioFlagSet end, chapter;
        for (const std::string& statement : c.end) ASSERT_TRUE(end.Execute(statement));
        for (const std::string& statement : c.chapter) ASSERT_TRUE(chapter.Execute(statement));
        // String flags stay behind. In the second case the end set holds two numeric flags and
        // this one, yet the list sent must have 2 entries, not 3.
        end.StringFlags["EFLG_NAME"] = "not sent";
        game::testing::ScriptedServiceClient& sent = game::testing::ServiceOf(*a->Client());
        // Drops the events raised while meeting or in the previous case, so that the single event
        // expected below belongs to this call.
        sent.Raised.clear();
        a->SetPlayersFlags(end, chapter, true);
        ASSERT_EQ(sent.Raised.size(), 1u);
        EXPECT_EQ(sent.Raised[0].Code, static_cast<std::uint8_t>(RealtimeEventCode::Flag));
        // The event content is keyed by byte, 1 for the end flags and 2 for the chapter flags.
        // Find gives a null pointer for a missing key, which is how an omitted list would show up.
        const platform::Value* endList = sent.Raised[0].Content.Find(std::uint8_t{1});
        const platform::Value* chapterList = sent.Raised[0].Content.Find(std::uint8_t{2});
        ASSERT_TRUE(endList && chapterList) << "both lists go out, empty or not";
        EXPECT_EQ(endList->Size(), c.end.size());
        EXPECT_EQ(chapterList->Size(), c.chapter.size());
        const RealtimePlayer* local = a->Client()->GetLocalPlayer();
        EXPECT_EQ(local->EndFlags.NumericFlags.size(), c.end.size());
        EXPECT_EQ(local->ChapterFlags.NumericFlags.size(), c.chapter.size());
        // The local copy is checked straight after the call, but the partner's copy depends on the
        // event travelling, so it needs frames.
        ASSERT_TRUE(RunUntil([&] {
            const RealtimePlayer* copy = game::testing::PartnerIn(*b->Client());
            return copy && copy->EndFlags.NumericFlags.size() == c.end.size() &&
                   copy->ChapterFlags.NumericFlags.size() == c.chapter.size();
        }));
    }
    // Runs after the loop, against the flags of the last case. Sizes alone would miss a damaged
    // value; 2.5 also shows that fractions survive the trip.
    EXPECT_TRUE(b->Client()->AnyConditionalExpressions("EFLG_TALK==2.5"));
    EXPECT_TRUE(b->Client()->AnyConditionalExpressions("CFLG_SEEN==3"));
}

// Deletes the session in the middle of a leave, then checks the effect on A itself, on the hub, on
// the partner and on a newcomer.
TEST_F(GroupScenarioManagerTest, DeleteClientClosesTheConnectionSoThePartnerSeesThePlayerLeave) {
    ASSERT_NO_FATAL_FAILURE(Meet());
    ASSERT_EQ(hub->Core().PeerCount(), 2u);
    RoutineOutcome left;
    // Started only so that a routine is still waiting when its session goes away; its outcome is
    // checked further down.
    a->LeaveRoom(false, left.OnSuccess(), left.OnFailed());
    a->DeleteClient();
    EXPECT_FALSE(a->IsInitialized());
    EXPECT_EQ(a->Client(), nullptr);
    EXPECT_EQ(a->VoiceClient(), nullptr);
    EXPECT_FALSE(a->IsConnected());
    EXPECT_EQ(a->GetGroupScenarioIdentity(), std::nullopt);
    // No frame has run since DeleteClient, so the drop from 2 peers to 1 comes from the call
    // itself.
    EXPECT_EQ(hub->Core().PeerCount(), 1u) << "the connection is closed at once";
    ASSERT_TRUE(RunUntil([&] { return b->Client()->Room()->GetActivePlayerCount() == 1; }))
        << "the partner sees the player leave";
    ASSERT_TRUE(RunUntil([&] { return left.Done(); }));
    EXPECT_EQ(left.Failed, 1) << "a routine that outlived its session fails";

    // The player left for good: its seat is free at once, not kept for a rejoin.
    GroupScenarioManager& c = AddManager("C");
    // Two players fill this room, so with B still inside, C can join only if A's place has been
    // given up.
    ASSERT_NO_FATAL_FAILURE(Connect(c));
    RoutineOutcome joined;
    c.JoinRoom(game::testing::TestRoomName, joined.OnSuccess(), joined.OnFailed());
    ASSERT_TRUE(RunUntil([&] { return joined.Done(); }));
    EXPECT_EQ(joined.Succeeded, 1);
}

// The manager compares ids as frames pass, so the change is made behind its back, on the inner
// client, and must then surface through the callback.
TEST_F(GroupScenarioManagerTest, TheFrameStepReportsAnotherRealtimeUserIdOnce) {
    GroupScenarioManager& group = AddManager("A");
    std::vector<std::string> heard;
    group.OnDidChangeRealtimeUserId = [&](const std::string& id) { heard.push_back(id); };
    Frames(3);
    EXPECT_EQ(heard, std::vector<std::string>{}) << "the id given to Initialize";
    group.Client()->Client()->SetUser("user-renamed", "nick-A");
    // Three frames rather than one: the list must still hold a single entry, which shows that the
    // new id is remembered after the first report.
    Frames(3);
    EXPECT_EQ(heard, std::vector<std::string>{"user-renamed"});
    EXPECT_EQ(group.UserId(), "user-renamed");
}

// The whole path in one go: connect, meet in a named room and start the chapter on both devices,
// with each voice client on the channel named after that room.
TEST_F(GroupScenarioManagerTest, TwoDevicesConnectMeetAndStartTheChapterTogether) {
    ASSERT_NO_FATAL_FAILURE(Meet(DemoRoom));
    EXPECT_TRUE(StartChapterTogether(*a, *b, Framed()));
    for (const GroupScenarioManager* device : {a, b}) {
        ASSERT_NE(device->VoiceClient(), nullptr);
        EXPECT_EQ(device->VoiceClient()->ChannelName(), DemoRoom);
    }
}

}  // namespace

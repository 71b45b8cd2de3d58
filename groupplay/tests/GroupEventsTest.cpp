// What the two devices of a room tell each other at once, and the group manager's room
// operations: the chapter purchase news (events 16 and 17) reach the screens' hooks, the flags
// (event 10) land on the device's copy of the sender, a room property reaches the partner after
// the room's echo; only the room's other player is heard.
// The partner's nickname, and leaving the room with a live, an unanswered and an idle client.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/GameClearInfo.h"
#include "data/ScenarioFlagSet.h"
#include "data/UserDataManager.h"
#include "groupplay/GroupPlayHooks.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/testing/GroupDevices.h"
#include "platform/core/Value.h"

namespace {

using namespace game;
using game::testing::DeliveryFrames;

class GroupEvents : public game::testing::GroupDevicesTest {
protected:
    struct Device {
        GroupScenarioManager* Group = nullptr;
        RealtimeSession& Session() const { return *Group->Client(); }
        RealtimeClient& Client() const { return *Session().Client(); }
        RealtimePlayer& Local() const { return *Session().GetLocalPlayer(); }
        RealtimePlayer* Partner() const { return game::testing::PartnerIn(Session()); }
        // What the service reports to this device: an event from that actor (the next frame).
        void Hear(int actor, RealtimeEventCode code, platform::Value payload) const {
            game::testing::ServiceOf(Session()).InjectEvent(actor, static_cast<std::uint8_t>(code),
                                                            std::move(payload));
        }
    };

    void SetUp() override {
        GroupDevicesTest::SetUp();
        a = MakeDevice("A", "match-a");
        b = MakeDevice("B", "match-b");
        ASSERT_TRUE(JoinQueued());
        GroupPlayHooks::OnChapterPurchase = [this](bool v) {
            heard.push_back(std::string("purchase ") + (v ? "1" : "0"));
        };
        GroupPlayHooks::OnChapterPurchaseEnd = [this](RealtimeSession& receiver, bool v) {
            const RealtimePlayer* local = receiver.GetLocalPlayer();
            heard.push_back(std::string("end ") + (v ? "1" : "0") + " on " + (local ? local->NickName : "?"));
        };
    }
    void TearDown() override {
        GroupPlayHooks::OnChapterPurchase = nullptr;
        GroupPlayHooks::OnChapterPurchaseEnd = nullptr;
        GroupDevicesTest::TearDown();
    }
    Device MakeDevice(const std::string& name, const std::string& nick, bool join = true) {
        Device d;
        d.Group = &AddGroupManager(name, nick, join);
        return d;
    }
    static platform::Value Payload(platform::Value one) {
        platform::Value payload = platform::Value::Map();
        payload.Set(std::uint8_t{1}, std::move(one));
        return payload;
    }

    Device a, b;
    std::vector<std::string> heard;
};

using Heard = std::vector<std::string>;

TEST_F(GroupEvents, TheChapterPurchaseNewsReachesTheHooksOnThePartnerOnly) {
    ASSERT_TRUE(a.Local().SendChapterPurchaseEvent(a.Client(), true));
    ASSERT_TRUE(a.Local().SendChapterPurchaseEvent(a.Client(), false));
    ASSERT_TRUE(b.Local().SendChapterPurchaseEndEvent(b.Client(), true));
    ASSERT_TRUE(RunUntil([&] { return heard.size() >= 3; }, DeliveryFrames));
    Frames(DeliveryFrames);
    // Both devices share the hooks in this process: each item is heard once, on the receiver,
    // in the order it was sent.
    EXPECT_EQ(std::erase(heard, "end 1 on match-a"), 1u) << "heard by the receiver's session";
    EXPECT_EQ(heard, (Heard{"purchase 1", "purchase 0"}));

    ASSERT_TRUE(a.Session().LeaveRoom());
    Frames(2);
    RealtimePlayer lone;
    EXPECT_FALSE(lone.SendChapterPurchaseEvent(a.Client(), true)) << "outside a room nothing is sent";
}

TEST_F(GroupEvents, AChapterPurchaseEventCountsOnlyFromTheOtherPlayerWithA32BitValue) {
    const int partner = a.Partner()->ActorNumber;
    const int self = a.Local().ActorNumber;
    const struct {
        const char* name;
        int actor;
        RealtimeEventCode code;
        platform::Value payload;
        Heard expected;
        bool undelivered = false;  // no map: the client never hands it over, so nothing is logged
    } cases[] = {
        {"one is true",
         partner,
         RealtimeEventCode::ChapterPurchesData,
         Payload(std::int32_t{1}),
         {"purchase 1"}},
        {"zero is false",
         partner,
         RealtimeEventCode::ChapterPurchesData,
         Payload(std::int32_t{0}),
         {"purchase 0"}},
        {"two is false",
         partner,
         RealtimeEventCode::ChapterPurchesData,
         Payload(std::int32_t{2}),
         {"purchase 0"}},
        {"byte one",
         partner,
         RealtimeEventCode::ChapterPurchesEndData,
         Payload(std::uint8_t{1}),
         {"end 1 on match-a"}},
        {"from itself", self, RealtimeEventCode::ChapterPurchesData, Payload(std::int32_t{1}), {}},
        {"from a stranger", 99, RealtimeEventCode::ChapterPurchesEndData, Payload(std::int32_t{1}), {}},
        {"no key 1", partner, RealtimeEventCode::ChapterPurchesData, platform::Value::Map(), {}},
        {"no map",
         partner,
         RealtimeEventCode::ChapterPurchesData,
         platform::Value(std::int32_t{1}),
         {},
         true},
        {"text", partner, RealtimeEventCode::ChapterPurchesData, Payload(platform::Value("1")), {}},
        {"past 32 bits",
         partner,
         RealtimeEventCode::ChapterPurchesData,
         Payload(std::int64_t{1} << 32 | 1),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        Log().Clear();
        a.Hear(c.actor, c.code, c.payload);
        Frames(2);
        EXPECT_EQ(heard, c.expected);
        EXPECT_EQ(Log().Contains("dropped"), c.expected.empty() && !c.undelivered) << Log().Tail();
    }
}

TEST_F(GroupEvents, ARoomPropertyReadsOnBothDevicesOnlyOnceTheRoomEchoedIt) {
    // Written on one device, sent on its frame step, read on both once the room has it.
    RealtimeRoomProperties& written = b.Session().Room()->RoomProperties;
    ASSERT_TRUE(written.EventTimerSec.SetValue(12.5f));
    EXPECT_TRUE(written.HasChangedProperties());
    EXPECT_EQ(written.EventTimerSec.GetValue(), 0.0f) << "the writer reads the room's value, not its own";
    ASSERT_TRUE(RunUntil([&] { return a.Session().Room()->RoomProperties.EventTimerSec.GetValue() == 12.5f; },
                         DeliveryFrames));
    ASSERT_TRUE(RunUntil([&] { return written.EventTimerSec.GetValue() == 12.5f; }, DeliveryFrames));
    EXPECT_FALSE(written.HasChangedProperties());

    // A value of another kind, as a faulty peer may write it, reads as the default.
    platform::Value changes = platform::Value::Map();
    changes.Set("et", platform::Value("12"));
    game::testing::ServiceOf(a.Session()).InjectRoomProperties(changes);
    ASSERT_TRUE(
        RunUntil([&] { return a.Session().Room()->RoomProperties.EventTimerSec.GetValue() == 0.0f; }, 5));
}

TEST_F(GroupEvents, TheChapterEndBonusIsKeptOnThePartnerAsItsClearInformation) {
    auto& users = CreateObject("UserDataManager").AddComponent<UserDataManager>();
    // Amounts past a byte's range travel whole.
    ASSERT_TRUE(a.Local().SendGameEndBonusEvent(a.Client(), ClearBonusEntry{"host-id", 2, 300},
                                                VideoBonusEntry{"host-id", 3, 1}, 1001));
    ASSERT_TRUE(RunUntil([&] { return users.EpisodeClearEndingInfo().EndingId == 1001; }, DeliveryFrames));
    EXPECT_EQ(users.EpisodeClearBonusData().MatchingIdentifier, "match-a") << "named after the sender";
    EXPECT_EQ(users.EpisodeClearBonusData().AssetGroupId, 2);
    EXPECT_EQ(users.EpisodeClearBonusData().AssetNum, 300);
    EXPECT_TRUE(users.EpisodeClearVideoBonusData().Granted());
    EXPECT_EQ(users.EpisodeClearVideoBonusData().AssetGroupId, 3);
    EXPECT_EQ(users.EpisodeClearVideoBonusData().AssetNum, 1);
    EXPECT_EQ(users.EpisodeClearEndingInfo().EndingId, 1001);

    // An entry granted to nobody, or naming no amount, arrives as none.
    ASSERT_TRUE(a.Local().SendGameEndBonusEvent(a.Client(), ClearBonusEntry{"", 2, 5},
                                                VideoBonusEntry{"x", 3, 0}, 0));
    ASSERT_TRUE(RunUntil([&] { return users.EpisodeClearEndingInfo().EndingId == 0; }, DeliveryFrames));
    EXPECT_FALSE(users.EpisodeClearBonusData().Granted());
    EXPECT_EQ(users.EpisodeClearBonusData().AssetNum, 0);
    EXPECT_FALSE(users.EpisodeClearVideoBonusData().Granted());
    EXPECT_EQ(users.EpisodeClearEndingInfo().EndingId, 0);

    // A negative amount or id is not sent.
    users.ClearGameClearInfo();
    EXPECT_FALSE(
        a.Local().SendGameEndBonusEvent(a.Client(), ClearBonusEntry{"x", 2, -5}, VideoBonusEntry{}, 0));
    EXPECT_FALSE(a.Local().SendGameEndBonusEvent(a.Client(), ClearBonusEntry{}, VideoBonusEntry{}, -1));
    Frames(DeliveryFrames);
    EXPECT_FALSE(users.EpisodeClearBonusData().Granted());
}

TEST_F(GroupEvents, AChapterEndBonusCountsOnlyFromTheOtherPlayerWithValuesOf32Bits) {
    auto& users = CreateObject("UserDataManager").AddComponent<UserDataManager>();
    const auto bonus = [](std::initializer_list<platform::Value> values) {
        platform::Value payload = platform::Value::Map();
        std::uint8_t key = 1;
        for (const platform::Value& v : values) payload.Set(key++, v);
        return payload;
    };
    using V = platform::Value;
    const int partner = a.Partner()->ActorNumber;
    const struct {
        const char* name;
        int actor;
        platform::Value payload;
        bool taken;
        std::int32_t clearNum, endingId;
        bool undelivered = false;  // no map: the client never hands it over, so nothing is logged
    } cases[] = {
        {"whole", partner,
         bonus({V(std::int32_t{2}), V(std::int32_t{70000}), V(std::int32_t{0}), V(std::int32_t{0}),
                V(std::int32_t{4})}),
         true, 70000, 4},
        {"byte-wide values", partner, bonus({V(std::uint8_t{2}), V(std::uint8_t{9})}), true, 9, 0},
        {"a text is read as missing", partner, bonus({V(std::int32_t{2}), V("9")}), true, 0, 0},
        {"from itself", a.Local().ActorNumber, bonus({V(std::int32_t{2}), V(std::int32_t{9})}), false, 0, 0},
        {"from a stranger", 77, bonus({V(std::int32_t{2}), V(std::int32_t{9})}), false, 0, 0},
        {"amount past 32 bits", partner, bonus({V(std::int32_t{2}), V(std::int64_t{1} << 31)}), false, 0, 0},
        {"negative ending", partner,
         bonus({V(std::int32_t{2}), V(std::int32_t{9}), V(std::int32_t{0}), V(std::int32_t{0}),
                V(std::int32_t{-1})}),
         false, 0, 0},
        {"no map", partner, V(std::int32_t{9}), false, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        users.ClearGameClearInfo();
        Log().Clear();
        a.Hear(c.actor, RealtimeEventCode::ChapterEndBonus, c.payload);
        Frames(2);
        EXPECT_EQ(users.EpisodeClearBonusData().Granted(), c.taken && c.clearNum != 0);
        EXPECT_EQ(users.EpisodeClearBonusData().AssetNum, c.clearNum);
        EXPECT_EQ(users.EpisodeClearEndingInfo().EndingId, c.endingId);
        EXPECT_EQ(Log().Contains("dropped"), !c.taken && !c.undelivered) << Log().Tail();
    }
}

TEST_F(GroupEvents, PlayersFlagsAreRecordedOnTheLocalPlayerAndOnThePartnersCopy) {
    ScenarioFlagSet end;
    end.Execute("END_A=1");
    end.Execute("END_B=2.5");
    end.StringFlags["TEXT"] = "not sent";
    ScenarioFlagSet chapter;
    chapter.Execute("SYS_CHARACTER_BRANCH_FAILED=1");
    // Flags of an earlier game on both copies go with clearAll.
    b.Partner()->EndFlags.Execute("OLD=1");
    a.Local().EndFlags.Execute("OLD=1");
    a.Group->SetPlayersFlags(end, chapter, true);
    EXPECT_EQ(a.Local().EndFlags.GetValue("END_B"), 2.5f);
    EXPECT_EQ(a.Local().EndFlags.GetValue("OLD"), 0.0f);
    ASSERT_TRUE(RunUntil([&] { return b.Partner()->EndFlags.GetValue("END_A") == 1.0f; }, DeliveryFrames));
    RealtimePlayer& copy = *b.Partner();
    EXPECT_EQ(copy.EndFlags.GetValue("END_A"), 1.0f);
    EXPECT_EQ(copy.EndFlags.GetValue("END_B"), 2.5f);
    EXPECT_TRUE(copy.ChapterFlags.EvalCondition("SYS_CHARACTER_BRANCH_FAILED==1"));
    EXPECT_EQ(copy.EndFlags.GetValue("OLD"), 1.0f)
        << "the receiver keeps what it had; only the sender clears";
    EXPECT_TRUE(copy.EndFlags.StringFlags.empty()) << "text flags are not sent";
    EXPECT_TRUE(b.Local().EndFlags.NumericFlags.empty()) << "the receiver's own player is untouched";
    EXPECT_TRUE(b.Session().AnyConditionalExpressions("SYS_CHARACTER_BRANCH_FAILED==1"))
        << "the partner's flags";
    EXPECT_TRUE(b.Session().AnyConditionalExpressions("END_B>2"));
    EXPECT_FALSE(b.Session().AnyConditionalExpressions("END_A==2"));

    // Empty sets still raise the event; without clearAll the earlier flags stay.
    a.Group->SetPlayersFlags(ScenarioFlagSet(), ScenarioFlagSet(), false);
    Frames(DeliveryFrames);
    EXPECT_EQ(b.Partner()->EndFlags.GetValue("END_A"), 1.0f);

    // A flag event from this device's own id is not taken.
    platform::Value payload = platform::Value::Map();
    payload.Set(std::uint8_t{1}, platform::Value(platform::ValueArray{platform::Value("FORGED=1")}));
    b.Hear(b.Local().ActorNumber, RealtimeEventCode::Flag, payload);
    Frames(2);
    EXPECT_EQ(b.Local().EndFlags.GetValue("FORGED"), 0.0f);
}

TEST_F(GroupEvents, ThePartnersNicknameIsTheOtherPlayersEvenWhileItIsAway) {
    EXPECT_EQ(a.Group->GetPartnerNickname(), "match-b");
    EXPECT_EQ(b.Group->GetPartnerNickname(), "match-a");
    hub->Disconnect(game::testing::LoopbackOf(b.Session()),
                    platform::realtime::DisconnectCause::ConnectionLost);
    ASSERT_TRUE(RunUntil([&] { return !a.Partner()->IsActive(); }, DeliveryFrames));
    EXPECT_EQ(a.Group->GetPartnerNickname(), "match-b") << "a player away from the room counts";
    // Back after the client's retry, then gone for good.
    ASSERT_TRUE(RunUntil([&] { return a.Partner()->IsActive() && b.Group->IsJoinedRoom(); }, 600));
    ASSERT_TRUE(b.Session().LeaveRoom());
    ASSERT_TRUE(RunUntil([&] { return !b.Session().Room() && !a.Partner()->IsActive(); }, DeliveryFrames));
    EXPECT_EQ(b.Group->GetPartnerNickname(), "") << "no room";
    EXPECT_EQ(a.Group->GetPartnerNickname(), "match-b") << "a player who left stays in the room's list";
    Device c = MakeDevice("C", "match-c");
    ASSERT_TRUE(JoinQueued("group_2"));
    EXPECT_EQ(c.Group->GetPartnerNickname(), "") << "alone in the room";
}

TEST_F(GroupEvents, LeavingTheRoomSucceedsOrFailsByTheClientsState) {
    struct Outcome {
        int ok = 0, failed = 0;
    };
    const auto leave = [](GroupScenarioManager& group, Outcome& out, bool notify = false) {
        group.LeaveRoom(
            notify, [&out] { ++out.ok; }, [&out] { ++out.failed; });
    };

    // In a room: left within a few frames; with notice the partner first hears the matching end.
    Outcome inRoom;
    leave(*a.Group, inRoom, true);
    ASSERT_TRUE(RunUntil([&] { return inRoom.ok + inRoom.failed > 0; }, 200));
    EXPECT_EQ(inRoom.ok, 1);
    EXPECT_TRUE(b.Session().Room()->RoomProperties.IsMatchingEnd.GetValue()) << "the notice went out before";
    EXPECT_EQ(a.Session().State(), RealtimeClientState::ConnectedMasterServer);

    // Connected but in no room: counts as left after the wait.
    Outcome noRoom;
    leave(*a.Group, noRoom);
    Seconds(GroupScenarioManager::LeaveRoomRefusedWait - 0.5);
    EXPECT_EQ(noRoom.ok, 0);
    ASSERT_TRUE(RunUntil([&] { return noRoom.ok > 0; }, 120));

    // Idle: fails after its attempt, without more attempts.
    Outcome idle;
    b.Client().Disconnect();
    leave(*b.Group, idle);
    Seconds(GroupScenarioManager::LeaveRoomRefusedWait + 1);
    EXPECT_EQ(idle.failed, 1);
    EXPECT_EQ(idle.ok, 0);

    // A live client whose leave the service does not answer: fails after every attempt, and
    // succeeds when the service answers in time.
    Device c = MakeDevice("C", "match-c");
    ASSERT_TRUE(JoinQueued("group_3"));
    hub->DropOutgoing(game::testing::LoopbackOf(c.Session()), true);
    Outcome unanswered;
    leave(*c.Group, unanswered);
    // An unanswered leave, a refused one, a refused one, with the waits between: about 21 s.
    Seconds(15);
    EXPECT_EQ(unanswered.ok, 0);
    EXPECT_EQ(unanswered.failed, 0) << "three attempts take longer";
    ASSERT_TRUE(RunUntil([&] { return unanswered.failed > 0; }, 60 * 60));
    EXPECT_EQ(unanswered.ok, 0);
    EXPECT_EQ(c.Session().State(), RealtimeClientState::LeavingRoom);
    // The service answers two seconds late (each of its messages waits 120 dispatches).
    Device d = MakeDevice("D", "match-d");
    ASSERT_TRUE(JoinQueued("group_4"));
    hub->SetLatencyFrames(120);
    Outcome answered;
    leave(*d.Group, answered);
    Seconds(1.5);
    EXPECT_EQ(d.Session().State(), RealtimeClientState::LeavingRoom) << "the answer is on its way";
    ASSERT_TRUE(RunUntil([&] { return answered.ok + answered.failed > 0; }, 60 * 60));
    EXPECT_EQ(answered.ok, 1);
    EXPECT_EQ(d.Session().State(), RealtimeClientState::ConnectedMasterServer);
    Frames(10);
    for (const Outcome* o : {&inRoom, &noRoom, &idle, &unanswered, &answered})
        EXPECT_EQ(o->ok + o->failed, 1);
}

}  // namespace

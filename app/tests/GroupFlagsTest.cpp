// Scenario flags in group play, two devices in one room of the in-process service: the game
// manager's device (A, the group manager the game finds) records each flag it sets on its own
// room player and, with sending, on the partner's copy of that player (event 10); its condition
// test asks any player of the room, or only its own. A statement that is no plain assignment
// reaches the room as the value it gave the save, and a flag set while the partner is away goes
// once the partner is back. Also the game manager's leave of the room, which tells the partner.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "data/ScenarioFlagSet.h"
#include "data/UserSaveData.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/RealtimePlayer.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/testing/GroupDevices.h"
#include "platform/scene/World.h"

namespace {

using namespace game;
using game::testing::DeliveryFrames;

// The flag's value in the set; none when the set does not hold it.
std::optional<float> ValueIn(const ScenarioFlagSet& flags, const std::string& name) {
    const auto found = flags.NumericFlags.find(name);
    return found == flags.NumericFlags.end() ? std::nullopt : std::optional<float>(found->second);
}

class GroupFlags : public game::testing::GroupDevicesTest {
protected:
    void SetUp() override {
        GroupDevicesTest::SetUp();
        a = &AddGroupManager("A", "match-a");
        b = &AddGroupManager("B", "match-b");
        ASSERT_TRUE(JoinQueued());
        ASSERT_EQ(GroupScenarioManager::Instance(), a) << "the game's device is A";
        Game().LoadedSaveData = std::make_shared<UserSaveData>();
    }

    RealtimePlayer& OwnPlayer() const { return *a->Client()->GetLocalPlayer(); }
    // B's copy of A's player.
    RealtimePlayer& CopyOnPartner() const { return *game::testing::PartnerIn(*b->Client()); }
    UserSaveData& Save() { return *Game().LoadedSaveData; }

    GroupScenarioManager* a = nullptr;
    GroupScenarioManager* b = nullptr;
};

// Each setter records the flag in the save, on the device's own player and, with sending, on the
// partner's copy of it, in the end flags when the name begins with the end-flag prefix in any
// letter case; the partner's condition test over the room then holds.
TEST_F(GroupFlags, AFlagSetWithSendingReachesThePartnersCopyOfThisPlayer) {
    const struct Case {
        const char* name;
        std::function<void(GameManager&)> set;
        const char* flag;
        float value;
        bool end, sent;
    } cases[] = {
        {"bool", [](GameManager& g) { g.SetSystemScenarioFlag("SEEN", true, true); }, "SEEN", 1, false, true},
        {"float", [](GameManager& g) { g.SetSystemScenarioFlag("MET", 2.5f, true); }, "MET", 2.5f, false,
         true},
        {"expression", [](GameManager& g) { g.SetSystemScenarioFlag("COUNT = 4"); }, "COUNT", 4, false, true},
        {"end flag", [](GameManager& g) { g.SetSystemScenarioFlag("EFLG_DONE", true, true); }, "EFLG_DONE", 1,
         true, true},
        {"end flag in lower case", [](GameManager& g) { g.SetSystemScenarioFlag("eflg_low=3"); }, "eflg_low",
         3, true, true},
        {"not sent", [](GameManager& g) { g.SetSystemScenarioFlag("KEPT", 5.0f, false); }, "KEPT", 5, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(Game());
        const std::string flag = c.flag;
        const auto setOf = [&c](RealtimePlayer& p) -> ScenarioFlagSet& {
            return c.end ? p.EndFlags : p.ChapterFlags;
        };
        EXPECT_EQ(ValueIn(c.end ? Save().EndFlags : Save().ChapterFlags, flag), c.value) << "the save";
        EXPECT_EQ(ValueIn(setOf(OwnPlayer()), flag), c.value) << "the device's own player, at once";
        EXPECT_EQ(ValueIn(c.end ? OwnPlayer().ChapterFlags : OwnPlayer().EndFlags, flag), std::nullopt);
        EXPECT_FALSE(OwnPlayer().HasQueuedFlags()) << "the room is full: sent at once";
        const std::string condition = flag + "==" + ScenarioFlagSet::FormatNumber(c.value);
        Frames(2 * DeliveryFrames);
        EXPECT_EQ(ValueIn(setOf(CopyOnPartner()), flag),
                  c.sent ? std::optional<float>(c.value) : std::nullopt)
            << "the partner's copy of this player";
        EXPECT_EQ(b->Client()->AnyConditionalExpressions(condition), c.sent)
            << "the partner's condition test";
        EXPECT_TRUE(Game().GetScenarioFlag(condition, true));
    }
    // The game on the partner's device: with this device's group manager gone, the game finds
    // B's, whose room keeps this player's copy; only the sent flags count, and not as B's own.
    platform::scene::Destroy(a->GetGameObject());
    Frames(1);
    ASSERT_EQ(GroupScenarioManager::Instance(), b);
    EXPECT_TRUE(Game().GetScenarioFlag("SEEN==1", false));
    EXPECT_TRUE(Game().GetScenarioFlag("eflg_low==3", false));
    EXPECT_FALSE(Game().GetScenarioFlag("SEEN==1", true));
    EXPECT_FALSE(Game().GetScenarioFlag("KEPT==5", false));
}

// The game manager's condition test in a room: with checkSelf only the device's own player
// counts (its end flags, else its chapter flags); without it any player of the room.
TEST_F(GroupFlags, TheConditionTestAsksAnyPlayerOrOnlyTheDevicesOwn) {
    ScenarioFlagSet partnerEnd, partnerChapter;
    partnerEnd.Execute("EFLG_PARTNER=1");
    partnerChapter.Execute("PARTNER=2");
    b->SetPlayersFlags(partnerEnd, partnerChapter, false);
    Game().SetSystemScenarioFlag("OWN", 3.0f, true);
    Game().SetSystemScenarioFlag("EFLG_OWN", true, true);
    ASSERT_TRUE(RunUntil(
        [&] { return game::testing::PartnerIn(*a->Client())->ChapterFlags.GetValue("PARTNER") == 2; },
        2 * DeliveryFrames));
    const struct {
        const char* condition;
        bool checkSelf, expected;
    } cases[] = {
        {"PARTNER==2", false, true},      {"PARTNER==2", true, false},
        {"EFLG_PARTNER==1", false, true}, {"EFLG_PARTNER==1", true, false},
        {"OWN==3", true, true},           {"OWN==3", false, true},
        {"EFLG_OWN==1", true, true},      {"(OWN==3)&&(PARTNER==2)", false, false},
        {"ELSEWHERE==1", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.condition) + (c.checkSelf ? " (self)" : " (any)"));
        EXPECT_EQ(Game().GetScenarioFlag(c.condition, c.checkSelf), c.expected);
    }
    // The save, which holds only the device's own flags, answers again once the room is left.
    ASSERT_TRUE(a->Client()->LeaveRoom());
    ASSERT_TRUE(RunUntil([&] { return a->Client()->GetLocalPlayer() == nullptr; }, 120));
    EXPECT_TRUE(Game().GetScenarioFlag("OWN==3", false));
    EXPECT_FALSE(Game().GetScenarioFlag("PARTNER==2", false));
}

// "name++", "name--" and "a=b+1" are no plain assignments, which the room's copies take: they run
// on the save and the value they gave goes as "name=value", so every copy holds the save's
// number. Without a save the statement runs on the own player's set.
TEST_F(GroupFlags, AStatementReachesTheRoomAsTheValueItGave) {
    const struct Case {
        const char* statement;
        bool withSave;
        const char* flag;
        float value;
        bool end;
    } cases[] = {
        {"COUNT++", true, "COUNT", 3, false},
        {"COUNT--", true, "COUNT", 1, false},
        {"TOTAL = COUNT * 2 + 1", true, "TOTAL", 5, false},
        {"EFLG_ROUND++", true, "EFLG_ROUND", 8, true},
        {"COUNT++", false, "COUNT", 11, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.statement) + (c.withSave ? " with a save" : " without a save"));
        // The save and the own player hold different numbers, so each copy shows where its value
        // came from.
        auto save = std::make_shared<UserSaveData>();
        save->ChapterFlags.Execute("COUNT=2");
        save->EndFlags.Execute("EFLG_ROUND=7");
        Game().LoadedSaveData = c.withSave ? save : nullptr;
        OwnPlayer().ChapterFlags.Execute("COUNT=10");
        OwnPlayer().EndFlags.Execute("EFLG_ROUND=0");
        Game().SetSystemScenarioFlag(c.statement);
        if (c.withSave) {
            EXPECT_EQ(ValueIn(c.end ? save->EndFlags : save->ChapterFlags, c.flag), c.value) << "the save";
        }
        const auto setOf = [&c](RealtimePlayer& p) -> ScenarioFlagSet& {
            return c.end ? p.EndFlags : p.ChapterFlags;
        };
        EXPECT_EQ(ValueIn(setOf(OwnPlayer()), c.flag), c.value) << "the own player";
        EXPECT_TRUE(
            RunUntil([&] { return ValueIn(setOf(CopyOnPartner()), c.flag) == c.value; }, 2 * DeliveryFrames))
            << "the partner's copy";
    }
}

// The partner drops off the service and comes back: what was set meanwhile stays on the own
// player, waits (in order, one entry per flag with its latest value) and goes once the room is
// full again; the partner's copy ends as this device's.
TEST_F(GroupFlags, AFlagSetWhileThePartnerIsAwayGoesOnceTheRoomIsFullAgain) {
    hub->Disconnect(game::testing::LoopbackOf(*b->Client()),
                    platform::realtime::DisconnectCause::ConnectionLost);
    ASSERT_TRUE(
        RunUntil([&] { return !game::testing::PartnerIn(*a->Client())->IsActive(); }, DeliveryFrames));
    Game().SetSystemScenarioFlag("STEP", 1.0f, true);
    Game().SetSystemScenarioFlag("EFLG_AWAY", true, true);
    Game().SetSystemScenarioFlag("OTHER", 4.0f, true);
    Game().SetSystemScenarioFlag("STEP++");
    Game().SetSystemScenarioFlag("LOCAL", true, false);
    EXPECT_EQ(OwnPlayer().ChapterFlags.GetValue("STEP"), 2.0f) << "kept on the own player at once";
    EXPECT_EQ(OwnPlayer().QueuedChapterFlags(), (std::vector<std::string>{"OTHER=4", "STEP=2"}));
    EXPECT_EQ(OwnPlayer().QueuedEndFlags(), std::vector<std::string>{"EFLG_AWAY=1"});
    // The game start's snapshot of the save's flags waits the same way.
    ScenarioFlagSet snapshotEnd;
    ScenarioFlagSet snapshotChapter;
    snapshotChapter.Execute("SNAP=7");
    a->SetPlayersFlags(snapshotEnd, snapshotChapter, false);
    Frames(2 * DeliveryFrames);
    EXPECT_TRUE(OwnPlayer().HasQueuedFlags()) << "nothing goes while the room is not full";

    ASSERT_TRUE(RunUntil(
        [&] { return game::testing::PartnerIn(*a->Client())->IsActive() && b->IsJoinedRoom(); }, 600));
    ASSERT_TRUE(RunUntil([&] { return !OwnPlayer().HasQueuedFlags(); }, 2 * DeliveryFrames));
    ASSERT_TRUE(
        RunUntil([&] { return CopyOnPartner().ChapterFlags.GetValue("STEP") == 2.0f; }, 2 * DeliveryFrames));
    EXPECT_EQ(CopyOnPartner().ChapterFlags.GetValue("OTHER"), 4.0f);
    EXPECT_EQ(CopyOnPartner().EndFlags.GetValue("EFLG_AWAY"), 1.0f);
    EXPECT_EQ(CopyOnPartner().ChapterFlags.GetValue("SNAP"), 7.0f);
    EXPECT_EQ(ValueIn(CopyOnPartner().ChapterFlags, "LOCAL"), std::nullopt) << "set without sending";
    EXPECT_TRUE(b->Client()->AnyConditionalExpressions("STEP==2"));
}

}  // namespace

// The game manager leaves the room with the notice: the partner hears that the matching ended
// before this player is gone from its room, and the finish runs once.
TEST_F(GroupFlags, LeavingTheRoomTellsThePartnerTheMatchingEndedFirst) {
    int finished = 0;
    Game().LeaveRoom([&] { ++finished; });
    ASSERT_TRUE(RunUntil([&] { return !CopyOnPartner().IsActive(); }, 300));
    EXPECT_TRUE(b->Client()->Room()->RoomProperties.IsMatchingEnd.GetValue()) << "the notice went out before";
    ASSERT_TRUE(RunUntil([&] { return finished > 0; }, 300));
    EXPECT_EQ(a->Client()->State(), RealtimeClientState::ConnectedMasterServer);
    Frames(60);
    EXPECT_EQ(finished, 1);
}

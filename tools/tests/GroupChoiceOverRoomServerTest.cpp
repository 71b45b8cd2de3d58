// A shared choice of a group chapter between two devices over the room server: the server runs in
// process on a port of its own, each device's realtime client speaks to it over TCP, and the game
// above is the same as on the in-process service (groupplay/testing/GroupDevices.h). The server
// lives on real time, so frames are paced to the wall clock and every wait has a wall-time cap.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/UserSaveData.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeClient.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/testing/GroupDevices.h"
#include "platform/realtime/NetServiceClient.h"
#include "tools/tests/RoomServerDevices.h"

namespace {

using namespace game;
using Events = std::vector<std::string>;

constexpr int ChoiceId = game::testing::TestChoiceId;

class GroupChoiceOverRoomServer : public game::testing::RoomServerDevicesTest {
protected:
    using Device = game::testing::ChoiceDevice;

    void SetUp() override {
        RoomServerDevicesTest::SetUp();
        if (HasFatalFailure()) return;
        Game().LoadedSaveData = std::make_shared<UserSaveData>();
        a = MakePlaybackDevice<Device>("A");  // first in: the master client
        b = MakePlaybackDevice<Device>("B");
        ASSERT_TRUE(game::testing::MeetInRoom({a.Group->Client(), b.Group->Client()}, Paced()))
            << "both devices in the room on the server";
        ASSERT_NE(dynamic_cast<platform::realtime::NetServiceClient*>(a.Session().Client()->ServiceClient()),
                  nullptr);
    }

    Device a, b;
};

TEST_F(GroupChoiceOverRoomServer, BothPicksAreJudgedAndBothDevicesExecuteWhetherOrNotTheyMatch) {
    struct Case {
        int pickA, pickB;
        bool match;
    };
    for (const Case& c : {Case{2, 2, true}, Case{2, 4, false}}) {
        SCOPED_TRACE(c.pickB);
        a.Heard.clear();
        b.Heard.clear();
        ASSERT_TRUE(a.Start(ChoiceAnswerType::Group));
        ASSERT_TRUE(b.Start(ChoiceAnswerType::Group));
        ASSERT_TRUE(RunPaced(
            [&] {
                return b.Partner()->ChoiceStartCommandId() == ChoiceId &&
                       a.Partner()->ChoiceStartCommandId() == ChoiceId;
            },
            300))
            << "each device sees the other at the choice";
        ASSERT_TRUE(a.Pick(c.pickA));
        ASSERT_TRUE(RunPaced([&] { return b.Partner()->ChoiceCommandId() == c.pickA; }, 300))
            << "the pick reaches the partner";
        EXPECT_EQ(a.Heard, Events{}) << "nothing executes before the partner has picked";
        ASSERT_TRUE(b.Pick(c.pickB));
        ASSERT_TRUE(RunPaced([&] { return a.Done() && b.Done(); }, 600));
        EXPECT_EQ(a.Heard, Events{"executed"});
        EXPECT_EQ(b.Heard, Events{"executed"});
        EXPECT_EQ(Game().GetScenarioFlag("SYS_CHOICE_MATCH", false), c.match);
        ASSERT_TRUE(RunPaced(
            [&] { return b.Partner()->ChoiceCommandId() == 0 && b.Partner()->ChoiceStartCommandId() == 0; },
            300))
            << "the pick is withdrawn after the choice";
    }
}

}  // namespace

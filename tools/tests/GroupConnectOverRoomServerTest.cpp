// Two devices' group managers over the room server: each makes its own session (Initialize),
// connects, and one creates the room the other joins, through the managers' routines; both then
// start the group chapter together. Dropping a device's connection frees its seat on the server.
// The server runs in process on a port of its own and lives on real time, so frames are paced to
// the wall clock and every wait has a cap.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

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

constexpr const char* DemoRoom = "net.sorvane.demo_00042";

class GroupConnectOverRoomServer : public game::testing::RoomServerDevicesTest {
protected:
    void SetUp() override {
        RoomServerDevicesTest::SetUp();
        if (HasFatalFailure()) return;
        Game().IsSolo = false;
        a = &AddManager("A");
        b = &AddManager("B");
        ASSERT_TRUE(game::testing::MeetThroughManagers(*a, *b, DemoRoom, Paced()));
        ASSERT_NE(dynamic_cast<platform::realtime::NetServiceClient*>(a->Client()->Client()->ServiceClient()),
                  nullptr);
    }

    GroupScenarioManager& AddManager(const std::string& name) {
        auto& group = CreateObject("Group" + name).AddComponent<GroupScenarioManager>();
        group.Initialize(game::testing::TestAppId, "user-" + name, "nick-" + name, "voice-app");
        return group;
    }

    GroupScenarioManager* a = nullptr;
    GroupScenarioManager* b = nullptr;
};

TEST_F(GroupConnectOverRoomServer, TheDevicesMeetThroughTheirManagersAndStartTheChapterTogether) {
    EXPECT_TRUE(StartChapterTogether(*a, *b, Paced()));
}

TEST_F(GroupConnectOverRoomServer, ADroppedSessionClosesItsSocketAndThePartnerSeesThePlayerLeave) {
    ASSERT_EQ(server->Server().ConnectionCount(), 2u);
    a->DeleteClient();
    ASSERT_TRUE(RunPaced([&] { return server->Server().ConnectionCount() == 1; }, 300))
        << "the socket is closed";
    ASSERT_TRUE(RunPaced([&] { return b->Client()->Room()->GetActivePlayerCount() == 1; }, 300))
        << "the partner sees the player leave";
    EXPECT_FALSE(b->Client()->IsRoomFull());

    // The player left for good: its seat is free at once for another device.
    GroupScenarioManager& c = AddManager("C");
    game::testing::RoutineOutcome connected;
    c.StartConnection(connected.OnSuccess(), connected.OnFailed());
    ASSERT_TRUE(RunPaced([&] { return connected.Done(); }, 300));
    ASSERT_EQ(connected.Succeeded, 1);
    game::testing::RoutineOutcome joined;
    c.JoinRoom(DemoRoom, joined.OnSuccess(), joined.OnFailed());
    ASSERT_TRUE(RunPaced([&] { return joined.Done(); }, 300));
    EXPECT_EQ(joined.Succeeded, 1) << "the room has a free seat";
}

}  // namespace

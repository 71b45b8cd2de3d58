// A shared choice of a group chapter between two devices over the room server: the server runs in
// process on a port of its own, each device's realtime client speaks to it over TCP, and the game
// above is the same as on the in-process service (groupplay/testing/GroupDevices.h). The server
// lives on real time, so frames are paced to the wall clock and every wait has a wall-time cap.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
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

// A decision outside the script over the server: each device's option travels as an event and
// the agreement as the players' "cmci" property, which the server stores and hands back.
TEST_F(GroupChoiceOverRoomServer, AnOutOfStoryChoiceIsAgreedOnlyOnTheSameOptionAndConfirmedThroughCmci) {
    struct Case {
        int optionA, optionB;
        const char* outcome;
        int matchAfter;  // "cmci" of both players afterwards
    };
    const auto heardOutcome = [](Device& d) {
        return [&d](ChoiceFailureReason reason) {
            d.Heard.push_back(reason == ChoiceFailureReason::NotMatch ? "not matched" : "failed");
        };
    };
    for (const Case& c :
         {Case{10, 10, "agreed", 10}, Case{10, 11, "not matched", 10}, Case{11, 11, "agreed", 11}}) {
        SCOPED_TRACE(std::to_string(c.optionA) + " against " + std::to_string(c.optionB));
        a.Heard.clear();
        b.Heard.clear();
        for (auto [d, option] : {std::pair{&a, c.optionA}, std::pair{&b, c.optionB}}) {
            Device& device = *d;
            ASSERT_TRUE(device.Playback->SelectChoiceOutGame(
                option,
                [&device] {
                    // Agreed only once both players' "cmci" shows the option.
                    const RealtimePlayer* partner = device.Partner();
                    const int local =
                        device.Session().GetLocalPlayer()->PlayerProperties.ChoiceMatchCommandId.GetValue();
                    device.Heard.push_back(
                        partner && partner->PlayerProperties.ChoiceMatchCommandId.GetValue() == local
                            ? "agreed"
                            : "agreed before the partner's cmci");
                },
                heardOutcome(device)));
        }
        ASSERT_TRUE(RunPaced([&] { return a.Done() && b.Done(); }, 600));
        EXPECT_EQ(a.Heard, Events{c.outcome});
        EXPECT_EQ(b.Heard, Events{c.outcome});
        ASSERT_TRUE(RunPaced(
            [&] {
                return a.Partner()->ChoiceCommandId() == 0 && b.Partner()->ChoiceCommandId() == 0 &&
                       a.Partner()->PlayerProperties.ChoiceMatchCommandId.GetValue() == c.matchAfter &&
                       b.Partner()->PlayerProperties.ChoiceMatchCommandId.GetValue() == c.matchAfter;
            },
            300))
            << "the options are withdrawn and the last agreement stays in cmci";
    }
}

}  // namespace

// The realtime debug views: the status texts for any values, the panels of the test scene's
// template as the client's state moves (the buttons each state enables, the room name, the
// labels, the timeout simulation's seconds and the lobby's room list), and the matching overlay
// over a group session of two devices.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "devtools/RealtimeDebugLogView.h"
#include "devtools/RealtimeDebugMatchingLogView.h"
#include "devtools/RealtimeDebugStatusView.h"
#include "devtools/testing/FakeDebugRoads.h"
#include "devtools/testing/RealtimeTestScenes.h"
#include "groupplay/GroupScenarioPlaybackController.h"

namespace {

using game::RealtimeClientState;
using game::RealtimeDebugMatchingLogView;
using game::RealtimeDebugStatusView;
using game::RealtimeErrorKind;
using S = RealtimeClientState;

// Checks the debug views first as plain formatting, by calling the static text builders with fixed
// values, and then as live panels. The live tests make scenes through the fixture, press the
// menu's own buttons, run frames until the client's state or a text matches, and read the labels a
// user would see. A press only starts an action, so the resulting state is waited for within a
// frame budget, and a further Step often comes before a label is read. The overlay tests use a
// plain parent object, and in one case group managers, instead of that scene.
TEST(RealtimeDebugStatusTexts, ShowTheValuesInTheirPlaces) {
    struct Case {
        std::string shown;
        std::string expected;
    };
    // Parts of a text drop out when they have nothing to say: Idle with 0 retries has no retry
    // part, and the simulated seconds show only with the flag on, where 2.5 becomes 2.50s. The
    // region is put in upper case, jp to JP. An empty room name wins over the times to live given
    // with it, and an error without a message still shows its kind and code.
    const Case cases[] = {
        {RealtimeDebugStatusView::ConnectionInfo("app-1", "jp", "1.0"), "app-1@JP<v1.0>"},
        {RealtimeDebugStatusView::JoinedRoomInfo("test-room-01", 300000, 30000),
         "test-room-01 (R_TTL=300s, P_TTL=30s)"},
        // Whole seconds, rounded down.
        {RealtimeDebugStatusView::JoinedRoomInfo("r", 1999, 999), "r (R_TTL=1s, P_TTL=0s)"},
        {RealtimeDebugStatusView::JoinedRoomInfo("", 300000, 30000), "(Not in the room)"},
        {RealtimeDebugStatusView::ClientStateInfo(S::Idle, 0, 3, false, 0), "Idle"},
        {RealtimeDebugStatusView::ClientStateInfo(S::Disconnected, 2, 3, false, 0),
         "Disconnected (retry: 2/3)"},
        {RealtimeDebugStatusView::ClientStateInfo(S::JoinedRoom, 1, 3, true, 2.5f),
         "JoinedRoom (retry: 1/3) (simulate timeout: 2.50s)"},
        {RealtimeDebugStatusView::LatestErrorInfo({}), "(no error)"},
        {RealtimeDebugStatusView::LatestErrorInfo({RealtimeErrorKind::JoinRoomFailed, 32758, ""}),
         "JoinRoomFailed: <no message> (32758)"},
        {RealtimeDebugStatusView::LatestErrorInfo({RealtimeErrorKind::Disconnected, 5, "nothing heard"}),
         "Disconnected: nothing heard (5)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, c.expected);
}

// Adds nothing to the shared fixture; TEST_F takes the suite's name from the class, so the class
// gives these tests a name of their own.
class RealtimeDebugViews : public game::testing::RealtimeSceneTest {};

// Sets the state on the menu by hand and calls Refresh directly. No connection is made and no
// frame is run between the two, so the values set here are the ones under test.
TEST_F(RealtimeDebugViews, ButtonsFollowTheClientState) {
    game::RealtimeTestScene* scene = AddScene();
    ASSERT_TRUE(scene);
    game::RealtimeDebugMenuView& menu = Menu(*scene);
    // The names tie the buttons to the sets below. A name in a set that matches no row here would
    // be checked by nothing, so the two spellings must agree.
    const std::pair<const char*, platform::ui::Button*> buttons[] = {
        {"leave", menu.LeaveButton()},
        {"changeUser", menu.ChangeUserButton()},
        {"changeRoomName", menu.ChangeRoomNameButton()},
        {"createRoom", menu.CreateRoomButton()},
        {"joinRoom", menu.JoinRoomButton()},
        {"rejoinRoom", menu.RejoinRoomButton()},
        {"joinLobby", menu.JoinLobbyButton()},
        {"changeScenarioSpeed", menu.ChangeScenarioSpeedButton()},
        {"playScenario", menu.PlayScenarioButton()},
        {"connect", menu.ConnectButton()},
        {"simTimeout", menu.SimTimeoutButton()},
    };
    struct Case {
        S state;
        std::set<std::string> enabled;
    };
    // Each set is the full list for its state: a button missing from it must be disabled, not just
    // left unchecked. The two states on the way in or out of a connection therefore expect every
    // button off.
    const Case cases[] = {
        {S::Idle, {"connect", "changeUser"}},
        {S::ConnectingMasterServer, {}},
        {S::ConnectedMasterServer,
         {"changeRoomName", "createRoom", "joinRoom", "rejoinRoom", "joinLobby", "simTimeout"}},
        {S::JoinedLobby, {"leave", "simTimeout"}},
        {S::JoinedRoom, {"changeScenarioSpeed", "playScenario", "leave", "simTimeout"}},
        {S::Disconnected, {}},
    };
    // One menu goes through all the rows, so each row also proves that Refresh turns off what the
    // row before had enabled; connect, on in Idle, must be off in ConnectingMasterServer.
    for (const Case& c : cases) {
        menu.ClientState = c.state;
        menu.Refresh();
        for (const auto& [name, button] : buttons) {
            ASSERT_TRUE(button) << name;
            EXPECT_EQ(button->IsInteractable(), c.enabled.contains(name))
                << name << " in " << game::RealtimeClientStateName(c.state);
        }
    }

    // The two labels name what a press would do, not what is so now: a paused scenario offers
    // Play, a running simulation offers <Disable>. The menu is still in Disconnected from the last
    // row, so the labels follow their values even while the buttons are off.
    menu.ScenarioStatus = game::TestScenarioStatus::Pause;
    menu.IsSimulationEnabled = true;
    menu.Refresh();
    EXPECT_EQ(menu.playScenarioButtonText->Content(), "Play");
    EXPECT_EQ(menu.simTimeoutEnableText->Content(), "<Disable>");
    menu.ScenarioStatus = game::TestScenarioStatus::Playing;
    menu.IsSimulationEnabled = false;
    menu.Refresh();
    EXPECT_EQ(menu.playScenarioButtonText->Content(), "Pause");
    EXPECT_EQ(menu.simTimeoutEnableText->Content(), "<Enable>");
}

// Connects first because the button is enabled in ConnectedMasterServer and not in Idle.
TEST_F(RealtimeDebugViews, RoomNameButtonCyclesThroughFiveRooms) {
    game::RealtimeTestScene* scene = AddScene();
    ASSERT_TRUE(scene);
    ASSERT_TRUE(ConnectAll({scene}));
    game::RealtimeDebugMenuView& menu = Menu(*scene);
    EXPECT_EQ(menu.RoomName(), "test-room-01");
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(Press(menu.ChangeRoomNameButton()));
        seen.push_back(menu.RoomName());
    }
    // The fifth press wraps from 05 back to 01, the name the menu began with.
    EXPECT_EQ(seen, (std::vector<std::string>{"test-room-02", "test-room-03", "test-room-04", "test-room-05",
                                              "test-room-01"}));
    // A sixth press moves off the starting name. After five the name is test-room-01 again, and
    // labels that had never been refreshed could not be told from correct ones.
    ASSERT_TRUE(Press(menu.ChangeRoomNameButton()));
    for (const auto& label : {menu.createRoomNameText, menu.joinRoomNameText, menu.rejoinRoomNameText})
        EXPECT_EQ(label->Content(), "<test-room-02>");
}

TEST_F(RealtimeDebugViews, StatusPanelShowsTheConnectionAndCountsTheSimulatedTimeout) {
    game::RealtimeTestScene* scene = AddScene();
    ASSERT_TRUE(scene);
    ASSERT_TRUE(ConnectAll({scene}));
    Step();
    RealtimeDebugStatusView& status = *scene->debugStatusView;
    EXPECT_EQ(status.connectionInfoText->Content(), std::string(game::testing::TestAppId) + "@JP<v1.0>");
    EXPECT_EQ(status.localPlayerInfoText->Content(),
              scene->NickName() + " (" + scene->testClient->Client()->GetUserId() + ")");
    EXPECT_EQ(status.clientStateText->Content(), "ConnectedMasterServer");
    EXPECT_EQ(status.joinedRoomInfoText->Content(), "(Not in the room)");
    EXPECT_EQ(status.latestErrorText->Content(), "(no error)");

    ASSERT_TRUE(Press(Menu(*scene).SimTimeoutButton()));
    EXPECT_TRUE(scene->testClient->Client()->IsSimulationEnabled());
    // Thirty frames of 1/60 s make 0.5 s. The tolerance of 0.02 is just over one frame (about
    // 0.0167 s), so a count of 29 or 31 frames would pass as well.
    Frames(29);
    // Thirty frames of 1/60 s since the switch.
    EXPECT_NEAR(status.SimulationSeconds(), 0.5f, 0.02f);
    // rfind with position 0 tests for a prefix. The text is pinned only up to the leading "0.",
    // since the decimals depend on the exact number of frames.
    EXPECT_EQ(status.clientStateText->Content().rfind("ConnectedMasterServer (simulate timeout: 0.", 0), 0u)
        << status.clientStateText->Content();
    EXPECT_EQ(Menu(*scene).simTimeoutEnableText->Content(), "<Disable>");
    ASSERT_TRUE(Press(Menu(*scene).SimTimeoutButton()));
    EXPECT_FALSE(scene->testClient->Client()->IsSimulationEnabled());
    // Compared exactly: switching off must set the count back to zero, not merely stop it or hide
    // it from the state text.
    EXPECT_EQ(status.SimulationSeconds(), 0.0f);
    EXPECT_EQ(status.clientStateText->Content(), "ConnectedMasterServer");
}

// Follows one loss from end to end: the room is joined, the simulated timeout runs until the
// client gives the connection up, and the client's own retry brings the room back without a press.
TEST_F(RealtimeDebugViews, TimeoutSwitchRunsIntoALossAndTheRoomComesBackLive) {
    game::RealtimeTestScene* scene = AddScene();
    ASSERT_TRUE(scene);
    ASSERT_TRUE(ConnectAll({scene}));
    game::RealtimeDebugMenuView& menu = Menu(*scene);
    ASSERT_TRUE(Press(menu.CreateRoomButton()));
    ASSERT_TRUE(RunUntil([&] { return StateOf(*scene) == S::JoinedRoom; }, game::testing::JoinFrames));
    // A slow network is a simulation too; the switch still turns the timeout on.
    hub->SetLatencyFrames(2);
    ASSERT_TRUE(Press(menu.SimTimeoutButton()));
    EXPECT_TRUE(scene->testClient->IsTimeoutSimulated());
    EXPECT_EQ(menu.simTimeoutEnableText->Content(), "<Disable>");

    constexpr int FramesPerSecond = 60;
    // The client's timeout in frames plus one second of slack. Multiplying before dividing keeps
    // part seconds in the integer arithmetic: 1500 ms would give 1500 * 60 / 1000 = 90 frames,
    // while dividing first would leave 60.
    const int timeoutFrames =
        game::RealtimeClient::DisconnectTimeoutMs * FramesPerSecond / 1000 + FramesPerSecond;
    ASSERT_TRUE(RunUntil([&] { return StateOf(*scene) == S::Disconnected; }, timeoutFrames));
    // The switch goes off with the loss itself, since nothing has pressed it again.
    EXPECT_FALSE(scene->testClient->IsTimeoutSimulated());
    // The client's retry rejoins: the new connection is live.
    const int retryFrames = game::RealtimeClient::RetryIntervalMs * FramesPerSecond / 1000;
    // The budget is the retry interval plus the time of an ordinary join, because the rejoin
    // begins only after the interval has passed.
    ASSERT_TRUE(
        RunUntil([&] { return StateOf(*scene) == S::JoinedRoom; }, retryFrames + game::testing::JoinFrames))
        << Log().Tail();
    Step();
    EXPECT_EQ(menu.simTimeoutEnableText->Content(), "<Enable>");
    EXPECT_TRUE(scene->testClient->Room());
    // The switch works again on it.
    ASSERT_TRUE(Press(menu.SimTimeoutButton()));
    // Both directions are tried on the new connection, so a switch still bound to the lost one
    // would show here.
    EXPECT_TRUE(scene->testClient->IsTimeoutSimulated());
    ASSERT_TRUE(Press(menu.SimTimeoutButton()));
    EXPECT_FALSE(scene->testClient->IsTimeoutSimulated());
    EXPECT_EQ(menu.simTimeoutEnableText->Content(), "<Enable>");
}

// The watcher stays in the lobby while the host makes a room, so the list must change on a device
// that pressed nothing for it.
TEST_F(RealtimeDebugViews, LobbyListsTheRoomsAndRoomShowsItsTimesToLive) {
    game::RealtimeTestScene* watcher = AddScene();
    game::RealtimeTestScene* host = AddScene();
    ASSERT_TRUE(watcher && host);
    ASSERT_TRUE(ConnectAll({watcher, host}));
    ASSERT_TRUE(Press(Menu(*watcher).JoinLobbyButton()));
    ASSERT_TRUE(RunUntil([&] { return StateOf(*watcher) == S::JoinedLobby; }, game::testing::JoinFrames));
    Step();
    // The host is connected but has made no room yet. Creating the room before this check would
    // leave no empty list to see.
    EXPECT_EQ(watcher->debugLogView->LogText(), "[Room List]\n\t(Empty room list)\n");

    ASSERT_TRUE(Press(Menu(*host).CreateRoomButton()));
    // The (1/2) is the host alone in a room for two.
    ASSERT_TRUE(
        RunUntil([&] { return watcher->debugLogView->LogText() == "[Room List]\n\ttest-room-01 (1/2)\n"; },
                 game::testing::JoinFrames));
    // Seeing the room in the watcher's list does not prove that the host's own client has arrived,
    // so the host's state is waited for separately.
    ASSERT_TRUE(RunUntil([&] { return StateOf(*host) == S::JoinedRoom; }, game::testing::JoinFrames));
    Step();
    EXPECT_EQ(host->debugStatusView->joinedRoomInfoText->Content(), "test-room-01 (R_TTL=300s, P_TTL=30s)");
    // Only the head of the log is compared; the dump of the room's properties follows it and is
    // not pinned here.
    EXPECT_EQ(host->debugLogView->LogText().rfind(
                  "[Scenario Info]\n\tWait Play Scenario\n\n[Room Properties]\n", 0),
              0u)
        << host->debugLogView->LogText();

    // The leave button leaves the lobby.
    ASSERT_TRUE(Press(Menu(*watcher).LeaveButton()));
    ASSERT_TRUE(
        RunUntil([&] { return StateOf(*watcher) == S::ConnectedMasterServer; }, game::testing::JoinFrames));
    Step();
    // Out of the lobby the log must be empty, not left showing the last room list.
    EXPECT_EQ(watcher->debugLogView->LogText(), "");
}

// The static calls find the view through its parent, which is why the same parent transform is
// passed each time. IsVisible also answers false when no view has been made under it yet.
TEST_F(RealtimeDebugViews, MatchingOverlayIsMadeOnceAndShownOrHidden) {
    auto& parent = CreateObject("Overlay", true);
    EXPECT_FALSE(RealtimeDebugMatchingLogView::IsVisible(parent.GetTransform()));
    RealtimeDebugMatchingLogView* view = RealtimeDebugMatchingLogView::CreateOrShow(parent.GetTransform());
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->logText);
    EXPECT_TRUE(RealtimeDebugMatchingLogView::IsVisible(parent.GetTransform()));
    RealtimeDebugMatchingLogView::Hide(parent.GetTransform());
    EXPECT_FALSE(RealtimeDebugMatchingLogView::IsVisible(parent.GetTransform()));
    // The same pointer as before shows that Hide keeps the object and that the second call only
    // shows it again; the child count of 1 below confirms that no twin was added.
    EXPECT_EQ(RealtimeDebugMatchingLogView::CreateOrShow(parent.GetTransform()), view);
    EXPECT_TRUE(RealtimeDebugMatchingLogView::IsVisible(parent.GetTransform()));
    EXPECT_EQ(parent.GetTransform().ChildCount(), 1);
    const platform::scene::Transform& self = view->GetTransform();
    // The count is asserted first, so the test stops before GetChild is given an index that is not
    // there. The order counts too: Bg at 0, Text at 1.
    ASSERT_EQ(self.ChildCount(), 2);
    EXPECT_EQ(self.GetChild(0).GetGameObject().Name(), "Bg");
    EXPECT_EQ(self.GetChild(1).GetGameObject().Name(), "Text");
}

TEST_F(RealtimeDebugViews, MatchingOverlayDumpsTheGroupSession) {
    // A must be added before B: the overlay reads the first manager made, and the expected text
    // marks A as the local player. B is there to fill the session to two.
    game::GroupScenarioManager& a = AddGroupManager("A");
    AddGroupManager("B");
    ASSERT_TRUE(JoinQueued());
    auto& playback = AddPlayback("A", a);
    // Not handed to the view here, yet the text follows its groupPlayback, so it has to be in
    // place before the first Step and live until the last read.
    game::FakeDebugRoads roads;
    roads.groupPlayback = &playback;

    auto& parent = CreateObject("Overlay", true);
    RealtimeDebugMatchingLogView* view = RealtimeDebugMatchingLogView::CreateOrShow(parent.GetTransform());
    ASSERT_TRUE(view);
    Step();
    // Manager A is the first made: the one Instance() answers.
    const std::string text = view->logText->Content();
    // This check settles whose data is shown, A's client and this controller. The literal text
    // further down settles the format, which a comparison with the builder's own output could not.
    EXPECT_EQ(text, RealtimeDebugMatchingLogView::BuildLogText(*a.Client(), &playback));
    // The properties block is taken from the room itself, so changes to it do not break this test.
    // In the player list an asterisk marks the local player and a space fills its place for the
    // other, keeping the numbers in line.
    const std::string expected =
        "[Client]\n\tState: JoinedRoom\n\tSimTimeout: False\n"
        "[Service Room] (group_1)\n\t1: nick-A\n\t2: nick-B\n"
        // A controller that was not started in a story plays on out of it.
        "[Controller]\n\tState: Playing\n\tInGame: False\n\tIsEnabledUpdateErrorCheck: False\n"
        "[Room] (group_1)\n" +
        a.Client()->Room()->RoomProperties.ToDebugString() +
        "[Player List] (2/2)\n"
        "\t*1: nick-A\n\t\t[Player Info]\n\t\t\tRoomState: Active\n"
        "\t 2: nick-B\n\t\t[Player Info]\n\t\t\tRoomState: Active\n";
    EXPECT_EQ(text, expected);

    // Without a controller the block goes; the partner away shows Inactive.
    roads.groupPlayback = nullptr;
    // Player 2 is B. Leaving this way keeps the player in the list as Inactive, which is why
    // nick-B is still looked for below.
    game::testing::ServiceOf(*a.Client()).InjectPlayerLeft(2, true);
    Frames(3);
    const std::string later = view->logText->Content();
    EXPECT_EQ(later.find("[Controller]"), std::string::npos);
    EXPECT_NE(later.find("\t 2: nick-B\n\t\t[Player Info]\n\t\t\tRoomState: Inactive\n"), std::string::npos)
        << later;
}

}  // namespace

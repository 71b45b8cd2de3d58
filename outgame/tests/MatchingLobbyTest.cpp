// The room lobby through taps, on two devices in one process (the loopback room hub) with the
// stand-in server answering in process. The lobby runs on device A; device B plays the partner's
// lobby by hand (its scene state, app version and the room's player id), so each side of the
// start handshake is seen: the guest waits for a player id of 1 or more, the creator's room
// check picks avatar creation, the saved episode or the title, version and same-user errors,
// the creator leaving, a reconnection, the leave dialog, the buttons outside Wait and Ready,
// the copy notice and a room check that keeps failing.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "app/GameManager.h"
#include "data/MasterDataManager.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/RealtimeRoom.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/testing/GroupDevices.h"
#include "outgame/MatchingJoinPageWindow.h"
#include "outgame/ModalCommonMenu.h"
#include "outgame/testing/FakeGroupRoads.h"
#include "platform/core/Value.h"
#include "platform/net/ITransport.h"
#include "platform/services/FakeClipboard.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinServer.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/RetrySchedule.h"
#include "ui/UIDataValues.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::GroupScenarioManager;
using game::MatchingJoinPageWindow;
using game::MatchingJoinState;
using game::MatchingSceneState;
using game::RealtimeSession;
using platform::Value;

constexpr const char* kRoomName = "net.sorvane.demo_00042";
constexpr const char* kOwnVersion = SORVANE_VERSION;

class MatchingLobby : public ui_test::OutGameUITest {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        service.Install();
        platform::net::ITransport::AllowInsecureLoopback = true;
        Network = &ServeApiFrom(Server, *m_managers);
        game::DramaMasterData drama;
        drama.DramaId = 7;
        drama.PackageName = "net.sorvane.demo";
        game::MasterDataManager::Instance()->SetDramaMasterData(std::move(drama));
        Roads.Install();
        platform::services::Services::SetClipboard(&Clipboard);
        Step();
        bool authed = false;
        Network->OauthRequest([&] { authed = true; }, [] {});
        ASSERT_TRUE(Pump([&] { return authed; }));
    }
    void TearDown() override {
        platform::services::Services::SetClipboard(nullptr);
        OutGameUITest::TearDown();
        service.Uninstall();
        Server.Stop();
    }

    // A device's group manager with its session connected as "nick-<name>". The first made is
    // the one the lobby finds.
    GroupScenarioManager& AddDevice(const std::string& name) {
        auto& group = CreateObject("Group" + name).AddComponent<GroupScenarioManager>();
        auto session = std::make_unique<RealtimeSession>();
        game::testing::ConnectSession(*session, "nick-" + name);
        group.SetClient(std::move(session));
        return group;
    }
    // A and B in the room; the lobby's device A created it when `aCreates`.
    void Meet(bool aCreates) {
        A = &AddDevice("A");
        B = &AddDevice("B");
        std::vector<RealtimeSession*> order{A->Client(), B->Client()};
        if (!aCreates) std::swap(order[0], order[1]);
        ASSERT_TRUE(game::testing::MeetInRoom(
            order, [this](const std::function<bool()>& pred, int frames) { return RunUntil(pred, frames); },
            kRoomName));
        MatchingJoinPageWindow::isRoomCreater = aCreates;
    }
    MatchingJoinPageWindow* OpenLobby() {
        game::UIManager::ChangeWindow("Windows/MatchingJoinPage", nullptr, nullptr);
        Frames(2);
        Page = dynamic_cast<MatchingJoinPageWindow*>(game::UIManager::GetActiveWindow());
        return Page;
    }
    // B as the partner's lobby: its scene state, then its version (PartnerVersion).
    void PartnerPublishes(MatchingSceneState s) {
        game::RealtimePlayer* local = B->Client()->GetLocalPlayer();
        ASSERT_NE(local, nullptr);
        local->SetMatchingSceneState(s);
        local->SetAppVersion(PartnerVersion, "2");
    }
    // A's scene state as B sees it.
    MatchingSceneState LobbyPublished() {
        const game::RealtimePlayer* a = game::testing::PartnerIn(*B->Client());
        return a ? a->MatchingSceneState() : MatchingSceneState::None;
    }
    bool WaitFor(MatchingJoinState s) {
        return RunUntil([&] { return Page->State() == s; }, 300);
    }
    // Both in the room, the lobby open and Ready.
    void ReadyLobby(bool aCreates, const std::string& partnerVersion = "9.0") {
        Meet(aCreates);
        ASSERT_NE(OpenLobby(), nullptr);
        PartnerVersion = partnerVersion;
        PartnerPublishes(MatchingSceneState::None);
        ASSERT_TRUE(WaitFor(MatchingJoinState::Ready)) << Log().Tail();
    }
    // The creator's start through to the room check: A taps start, B follows.
    void StartAsCreator() {
        ASSERT_TRUE(TapObject("StartButton"));
        ASSERT_TRUE(RunUntil([&] { return LobbyPublished() == MatchingSceneState::SyncStart; }, 200));
        EXPECT_EQ(Page->State(), MatchingJoinState::SyncStart);
        PartnerPublishes(MatchingSceneState::SyncStart);
    }
    // The room's player id as B sees it.
    int RoomPlayerIdAtB() { return B->Client()->Room()->RoomProperties.PlayerId.GetValue(); }

    std::size_t RoomChecks() {
        std::size_t n = 0;
        Server.WithHandlers(
            [&](standin::StandinHandlers& h) { n = h.State().GroupEpisodes.RoomConfirms.size(); });
        return n;
    }
    static std::string T(const char* key) { return game::MasterDataManager::Localised(key); }

    game::testing::LoopbackService service;
    standin::StandinServer Server;
    game::NetworkManager* Network = nullptr;
    game::testing::FakeGroupRoads Roads;
    platform::services::FakeClipboard Clipboard;
    GroupScenarioManager* A = nullptr;
    GroupScenarioManager* B = nullptr;
    MatchingJoinPageWindow* Page = nullptr;
    std::string PartnerVersion = "9.0";
};

TEST_F(MatchingLobby, BoardsShowTheCreatorFirstAndTheRoomIdWithoutThePackage) {
    Meet(true);
    ASSERT_NE(OpenLobby(), nullptr);
    auto* start = Ui().Find("StartButton")->GetComponent<platform::ui::Button>();
    EXPECT_FALSE(start->Interactable()) << "no partner version yet";
    EXPECT_TRUE(Ui().IsActive("PlayerInfo_Board_2/PlayerInfo_Board/matching_waiting"));
    EXPECT_FALSE(Ui().IsActive("PlayerInfo_Board_2/PlayerInfo_Board/PlayerInfo_PlayerIdText"));
    PartnerPublishes(MatchingSceneState::None);
    ASSERT_TRUE(WaitFor(MatchingJoinState::Ready));
    Frames(2);
    EXPECT_EQ(Ui().TextOf("RoomID_Text"), "00042");
    EXPECT_EQ(Ui().TextOf("TitleText"), T("GSD05_J11_TITLE"));
    EXPECT_TRUE(Ui().IsActive("StartButton"));
    EXPECT_FALSE(Ui().IsActive("WaitStartText"));
    EXPECT_EQ(Ui().TextOf("PlayerInfo_Board_1/PlayerInfo_Board/PlayerInfo_PlayerIdText"), "nick-A");
    EXPECT_EQ(Ui().TextOf("PlayerInfo_Board_1/PlayerInfo_Board/PlayerInfo_PlayerLabel"),
              T("GSD05_J11_LABEL_YOU"));
    EXPECT_EQ(Ui().TextOf("PlayerInfo_Board_2/PlayerInfo_Board/PlayerInfo_PlayerIdText"), "nick-B");
    EXPECT_EQ(Ui().TextOf("PlayerInfo_Board_2/PlayerInfo_Board/PlayerInfo_PlayerLabel"),
              T("GSD05_J11_LABEL_PLAYER"));
    EXPECT_FALSE(Ui().IsActive("PlayerInfo_Board_2/PlayerInfo_Board/matching_waiting"));
    EXPECT_TRUE(start->Interactable()) << "enabled once the room is full and the partner known";
}

TEST_F(MatchingLobby, TheGuestShowsTheCreatorOnTheFirstBoardAndWaitsForTheStart) {
    ReadyLobby(false);
    EXPECT_FALSE(MatchingJoinPageWindow::isRoomCreater);
    EXPECT_FALSE(Ui().IsActive("StartButton"));
    EXPECT_TRUE(Ui().IsActive("WaitStartText"));
    EXPECT_EQ(Ui().TextOf("TitleText"), T("GSD05_J11_TITLE_GUEST"));
    EXPECT_EQ(Ui().TextOf("PlayerInfo_Board_2/PlayerInfo_Board/PlayerInfo_PlayerIdText"), "nick-A");
    EXPECT_EQ(Ui().TextOf("PlayerInfo_Board_2/PlayerInfo_Board/PlayerInfo_PlayerLabel"),
              T("GSD05_J11_LABEL_YOU"));
    EXPECT_EQ(Ui().TextOf("PlayerInfo_Board_1/PlayerInfo_Board/PlayerInfo_PlayerIdText"), "nick-B");
}

// The guest follows the creator's start, and starts only once the room names a player id of 1
// or more: an absent, zero, negative or non-integer "pi" keeps it waiting.
TEST_F(MatchingLobby, TheGuestStartsOnlyOnAPlayerIdOfOneOrMore) {
    ReadyLobby(false);
    PartnerPublishes(MatchingSceneState::SyncStart);
    ASSERT_TRUE(WaitFor(MatchingJoinState::StartWait));
    ASSERT_TRUE(RunUntil([&] { return LobbyPublished() == MatchingSceneState::SyncStart; }, 200));

    PartnerPublishes(MatchingSceneState::GotoAvatar);
    Frames(game::testing::DeliveryFrames * 2);
    EXPECT_EQ(Page->State(), MatchingJoinState::StartWait) << "no player id in the room yet";
    auto& aService = game::testing::ServiceOf(*A->Client());
    const Value notIds[] = {Value(std::int32_t{0}), Value(std::int32_t{-3}), Value("55"), Value(55.5)};
    for (std::size_t i = 0; i < std::size(notIds); ++i) {
        const Value& pi = notIds[i];
        SCOPED_TRACE(i);
        Value changes = Value::Map();
        changes.Set("pi", pi);
        aService.InjectRoomProperties(changes);
        Frames(game::testing::DeliveryFrames);
        EXPECT_EQ(Page->State(), MatchingJoinState::StartWait);
        EXPECT_TRUE(Roads.calls.empty());
    }
    B->Client()->Room()->RoomProperties.PlayerId.SetValue(55);
    ASSERT_TRUE(WaitFor(MatchingJoinState::None)) << Log().Tail();
    EXPECT_EQ(Roads.calls,
              (std::vector<std::string>{"PauseBalloonHelp", "SetIdentity:55", "LoadAvatarScene"}));
    ASSERT_TRUE(Roads.identity);
    EXPECT_EQ(Roads.identity->GetPartnerMatchingIdentifier(), "nick-B");
    EXPECT_EQ(Page->DecidedSceneState(), MatchingSceneState::GotoAvatar);
}

struct RoadCase {
    const char* name;
    const char* answer;               // the stand-in's record for the pair
    standin::RoomConfirmScript road;  // the road the stand-in answers
    MatchingSceneState decided;
    std::vector<std::string> calls;
};

class MatchingLobbyRoads : public MatchingLobby, public ::testing::WithParamInterface<RoadCase> {};

// The creator's room check decides the road; the room learns the player id and B the decision.
TEST_P(MatchingLobbyRoads, TheCreatorsRoomCheckDecidesTheRoad) {
    const RoadCase& c = GetParam();
    Server.WithHandlers([&](standin::StandinHandlers& h) {
        bool ok = false;
        h.State().RoomConfirm = standin::StandinHandlers::FromJson(c.answer, ok);
        ASSERT_TRUE(ok);
        h.State().GroupEpisodes.RoomConfirmScripts.push_back(c.road);
    });
    ReadyLobby(true);
    StartAsCreator();
    ASSERT_TRUE(WaitFor(MatchingJoinState::None)) << Log().Tail();
    EXPECT_EQ(Page->DecidedSceneState(), c.decided);
    EXPECT_EQ(Roads.calls, c.calls);
    ASSERT_EQ(RoomChecks(), 1u);
    Server.WithHandlers([](standin::StandinHandlers& h) {
        const Value& sent = h.State().GroupEpisodes.RoomConfirms.front();
        EXPECT_EQ(sent["partner_app_version"].AsString(), "9.0");
        EXPECT_EQ(sent["app_version"].AsString(), kOwnVersion);
        EXPECT_EQ(sent["drama_id"].AsString(), "7");
        EXPECT_EQ(sent["partner_matching_identifiers"].AsArray().front().AsString(), "nick-B");
    });
    ASSERT_TRUE(RunUntil([&] { return LobbyPublished() == c.decided && RoomPlayerIdAtB() == 101; }, 200))
        << "the guest learns the decision and the player id";
    if (c.decided != MatchingSceneState::GotoTitle) {
        ASSERT_TRUE(Roads.identity);
        EXPECT_EQ(Roads.identity->PlayerId, 101);
        EXPECT_EQ(Roads.identity->GetPartnerMatchingIdentifier(), "nick-B");
    }
}

const RoadCase kRoadCases[] = {
    {"NewPairBuildsAvatars",
     R"({"player_data": {"player_id": 101, "end_flags": "", "chapter_flags": "", "is_clear": 0,
         "is_ending_new": 0, "open_ending_ids": []}, "is_exist_scenario_save_data": false})",
     standin::RoomConfirmScript::Avatar,
     MatchingSceneState::GotoAvatar,
     {"PauseBalloonHelp", "SetIdentity:101", "LoadAvatarScene"}},
    {"ClearedDramaGoesToTheTitle",
     R"({"player_data": {"player_id": 101, "end_flags": "", "chapter_flags": "", "is_clear": 1,
         "is_ending_new": 0, "open_ending_ids": []}, "is_exist_scenario_save_data": false})",
     standin::RoomConfirmScript::Title,
     MatchingSceneState::GotoTitle,
     {"PauseBalloonHelp", "LoadTitleScene"}},
    {"SavedEpisodeResumes",
     R"({"player_data": {"player_id": 101, "end_flags": "", "chapter_flags": "", "is_clear": 1,
         "is_ending_new": 0, "open_ending_ids": []}, "is_exist_scenario_save_data": true})",
     standin::RoomConfirmScript::Resume,
     MatchingSceneState::GotoRestartEpisode,
     {"PauseBalloonHelp", "SetIdentity:101", "StartSavedEpisode"}},
};
INSTANTIATE_TEST_SUITE_P(Lobby, MatchingLobbyRoads, ::testing::ValuesIn(kRoadCases),
                         [](const auto& param) { return std::string(param.param.name); });

// An answer whose player id is not 1 or more names no pair: nothing starts, the room keeps no
// such id and the check is sent again after the first delay.
TEST_F(MatchingLobby, ARoomCheckWithoutAPlayerIdOfOneOrMoreIsAskedAgain) {
    Server.WithHandlers([&](standin::StandinHandlers& h) {
        bool ok = false;
        h.State().RoomConfirm = standin::StandinHandlers::FromJson(
            R"({"player_data": {"player_id": 0, "end_flags": "", "chapter_flags": "", "is_clear": 0,
                "is_ending_new": 0, "open_ending_ids": []}, "is_exist_scenario_save_data": false})",
            ok);
        ASSERT_TRUE(ok);
    });
    ReadyLobby(true);
    StartAsCreator();
    ASSERT_TRUE(RunUntil([&] { return RoomChecks() == 1; }, 200));
    Frames(game::testing::DeliveryFrames);
    EXPECT_EQ(Page->State(), MatchingJoinState::WaitResponseRoomConfirm);
    EXPECT_TRUE(Roads.calls.empty());
    EXPECT_EQ(LobbyPublished(), MatchingSceneState::SyncStart) << "no decision went out";
    EXPECT_EQ(RoomPlayerIdAtB(), -1);
    ASSERT_TRUE(RunUntil([&] { return RoomChecks() == 2; }, 120)) << "sent again after a second";
    EXPECT_TRUE(Roads.calls.empty());
}

struct ErrorCase {
    const char* name;
    const char* minimumVersion;
    const char* partnerVersion;
    bool sameUser;
    MatchingSceneState published;     // what the creator tells the guest
    MatchingSceneState guestAnswers;  // what the guest's lobby publishes in turn
    bool creatorLeaves;
    const char* message;  // "message|title" of the dialog the creator sees
};

class MatchingLobbyErrors : public MatchingLobby, public ::testing::WithParamInterface<ErrorCase> {};

// Version errors (this device, the partner, both) and the same user: the device that must update
// leaves with the update message; a creator whose partner must update waits for another.
TEST_P(MatchingLobbyErrors, RoomCheckErrorsSendEachDeviceItsWay) {
    const ErrorCase& c = GetParam();
    Server.WithHandlers([&](standin::StandinHandlers& h) {
        h.State().GroupEpisodes.MinimumAppVersion = c.minimumVersion;
        if (c.sameUser) h.State().UserStatus.Set("matching_identifier", Value("nick-B"));
    });
    ReadyLobby(true, c.partnerVersion);
    StartAsCreator();
    if (c.sameUser) {
        ASSERT_TRUE(RunUntil([&] { return OpenMessage().has_value(); }, 300)) << Log().Tail();
        EXPECT_EQ(*OpenMessage(), c.message);
        EXPECT_TRUE(Roads.calls.empty());
        ASSERT_TRUE(TapObject("ok"));
        // Back to Wait; the partner's version is known, so Ready follows.
        ASSERT_TRUE(RunUntil([&] { return LobbyPublished() == MatchingSceneState::None; }, 200));
        EXPECT_TRUE(Page->State() == MatchingJoinState::Wait || Page->State() == MatchingJoinState::Ready);
        EXPECT_TRUE(A->IsJoinedRoom());
        EXPECT_FALSE(OpenMessage().has_value());
        return;
    }
    ASSERT_TRUE(RunUntil([&] { return LobbyPublished() == c.published; }, 300))
        << "state " << static_cast<int>(Page->State()) << ", published " << static_cast<int>(LobbyPublished())
        << ", checks " << RoomChecks();
    EXPECT_EQ(Page->State(), MatchingJoinState::VersionErrorSyncWait);
    PartnerPublishes(c.guestAnswers);
    if (c.creatorLeaves) {
        ASSERT_TRUE(RunUntil([&] { return OpenMessage().has_value(); }, 600)) << Log().Tail();
        EXPECT_EQ(*OpenMessage(), c.message);
        EXPECT_FALSE(A->IsJoinedRoom()) << "the outdated creator left the room";
        EXPECT_EQ(Page->State(), MatchingJoinState::None);
    } else {
        ASSERT_TRUE(WaitFor(MatchingJoinState::Wait));
        Frames(game::testing::DeliveryFrames);
        EXPECT_TRUE(A->IsJoinedRoom()) << "the creator stays for another partner";
        EXPECT_FALSE(OpenMessage().has_value());
        EXPECT_EQ(LobbyPublished(), MatchingSceneState::None);
    }
    EXPECT_TRUE(Roads.calls.empty());
}

const ErrorCase kErrorCases[] = {
    {"SelfOutdated", "0.5", "9.0", false, MatchingSceneState::VersionErrorSelf, MatchingSceneState::None,
     true, "A newer version of the game is needed. Please update it.|"},
    {"PartnerOutdated", "0.1.0", "0.0.9", false, MatchingSceneState::VersionErrorPartner,
     MatchingSceneState::VersionErrorPartner, false, ""},
    {"BothOutdated", "0.5", "0.0.9", false, MatchingSceneState::VersionErrorAll,
     MatchingSceneState::VersionErrorAll, true, "A newer version of the game is needed. Please update it.|"},
    {"SameUser", "", "9.0", true, MatchingSceneState::None, MatchingSceneState::None, false,
     "Both devices are signed in as the same player. Sign in as another player on one of them.|Same player"},
};
INSTANTIATE_TEST_SUITE_P(Lobby, MatchingLobbyErrors, ::testing::ValuesIn(kErrorCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The guest follows what the creator's check found: an outdated creator leaves and the guest
// waits for another partner; an outdated guest (alone or with the creator) leaves with the update
// message.
struct GuestErrorCase {
    const char* name;
    MatchingSceneState creator;
    bool guestLeaves;
};

class MatchingLobbyGuestErrors : public MatchingLobby,
                                 public ::testing::WithParamInterface<GuestErrorCase> {};

TEST_P(MatchingLobbyGuestErrors, TheGuestFollowsTheVersionErrorTheCreatorPublishes) {
    const GuestErrorCase& c = GetParam();
    ReadyLobby(false);
    PartnerPublishes(MatchingSceneState::SyncStart);
    ASSERT_TRUE(WaitFor(MatchingJoinState::StartWait));
    ASSERT_TRUE(RunUntil([&] { return LobbyPublished() == MatchingSceneState::SyncStart; }, 200));
    PartnerPublishes(c.creator);
    if (c.guestLeaves) {
        ASSERT_TRUE(RunUntil([&] { return OpenMessage().has_value(); }, 600)) << Log().Tail();
        EXPECT_EQ(*OpenMessage(), T("FORCE_UPDATE_MESSAGE") + "|");
        EXPECT_FALSE(A->IsJoinedRoom());
        EXPECT_EQ(Page->State(), MatchingJoinState::None);
    } else {
        ASSERT_TRUE(RunUntil([&] { return LobbyPublished() == MatchingSceneState::None; }, 200));
        Frames(game::testing::DeliveryFrames);
        EXPECT_EQ(Page->State(), MatchingJoinState::Wait) << "the creator's version error keeps it waiting";
        EXPECT_TRUE(A->IsJoinedRoom());
        EXPECT_FALSE(OpenMessage().has_value());
    }
    EXPECT_TRUE(Roads.calls.empty());
}

const GuestErrorCase kGuestErrorCases[] = {{"CreatorOutdated", MatchingSceneState::VersionErrorSelf, false},
                                           {"GuestOutdated", MatchingSceneState::VersionErrorPartner, true},
                                           {"BothOutdated", MatchingSceneState::VersionErrorAll, true}};
INSTANTIATE_TEST_SUITE_P(Lobby, MatchingLobbyGuestErrors, ::testing::ValuesIn(kGuestErrorCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The creator leaves after the start: the guest's room is no longer full, so it waits again and,
// alone with the lowest actor number, becomes the creator.
TEST_F(MatchingLobby, TheCreatorLeavingAfterStartMakesTheGuestTheNewCreator) {
    ReadyLobby(false);
    PartnerPublishes(MatchingSceneState::SyncStart);
    ASSERT_TRUE(WaitFor(MatchingJoinState::StartWait));
    ASSERT_TRUE(B->Client()->LeaveRoom());
    ASSERT_TRUE(RunUntil([&] { return MatchingJoinPageWindow::isRoomCreater; }, 600)) << Log().Tail();
    Frames(2);
    EXPECT_EQ(Page->State(), MatchingJoinState::Wait);
    EXPECT_TRUE(Ui().IsActive("StartButton"));
    EXPECT_FALSE(Ui().Find("StartButton")->GetComponent<platform::ui::Button>()->Interactable());
    EXPECT_EQ(Ui().TextOf("TitleText"), T("GSD05_J11_TITLE"));
    EXPECT_EQ(Ui().TextOf("PlayerInfo_Board_1/PlayerInfo_Board/PlayerInfo_PlayerIdText"), "nick-A");
    EXPECT_TRUE(Ui().IsActive("PlayerInfo_Board_2/PlayerInfo_Board/matching_waiting"));
    EXPECT_TRUE(Roads.calls.empty());
}

// A reconnection covers the page with the loading modal and the lobby resumes where it was.
TEST_F(MatchingLobby, AReconnectionHidesThePageAndRestoresItsState) {
    ReadyLobby(true);
    service.hub->Disconnect(game::testing::LoopbackOf(*A->Client()),
                            platform::realtime::DisconnectCause::Timeout);
    ASSERT_TRUE(WaitFor(MatchingJoinState::NetworkRetryWait)) << Log().Tail();
    EXPECT_TRUE(LoadingOpen());
    ASSERT_TRUE(RunUntil([&] { return A->IsJoinedRoom(); }, 1200)) << Log().Tail();
    ASSERT_TRUE(WaitFor(MatchingJoinState::Ready));
    Frames(2);
    EXPECT_FALSE(LoadingOpen());
    EXPECT_FALSE(OpenMessage().has_value());
}

// A room check answered while the client reconnects is taken once the room is back: the
// partner still learns the decision and the player id.
TEST_F(MatchingLobby, ARoomCheckAnsweredDuringAReconnectionIsTakenAfterIt) {
    // The first check fails as the connection drops; its resend is answered while the client
    // is still finding its way back to the room.
    int sends = 0;
    Server.WithHandlers([&](standin::StandinHandlers& h) {
        h.SetHandler("010008",
                     [&, original = h.Handler("010008")](
                         const Value& call, standin::StandinState& s) -> platform::Result<Value> {
                         if (++sends == 1) {
                             service.hub->DropOutgoing(game::testing::LoopbackOf(*A->Client()), true);
                             service.hub->Disconnect(game::testing::LoopbackOf(*A->Client()),
                                                     platform::realtime::DisconnectCause::Timeout);
                             return platform::MakeError(platform::ErrorCode::State, "connection dropped");
                         }
                         return original(call, s);
                     });
    });
    ReadyLobby(true);
    StartAsCreator();
    ASSERT_TRUE(WaitFor(MatchingJoinState::NetworkRetryWait)) << Log().Tail();
    ASSERT_TRUE(RunUntil([&] { return sends == 2; }, 200));
    Frames(5);
    EXPECT_EQ(Page->State(), MatchingJoinState::NetworkRetryWait);
    EXPECT_TRUE(Roads.calls.empty()) << "nothing starts while the room is away";
    service.hub->DropOutgoing(game::testing::LoopbackOf(*A->Client()), false);
    ASSERT_TRUE(RunUntil([&] { return !Roads.calls.empty(); }, 1200)) << Log().Tail();
    EXPECT_EQ(Roads.calls,
              (std::vector<std::string>{"PauseBalloonHelp", "SetIdentity:101", "LoadAvatarScene"}));
    ASSERT_TRUE(RunUntil(
        [&] { return LobbyPublished() == MatchingSceneState::GotoAvatar && RoomPlayerIdAtB() == 101; }, 300));
    EXPECT_FALSE(LoadingOpen());
}

// The connection gone for good: the message, whose OK leads back to the create-or-find page.
TEST_F(MatchingLobby, ALostConnectionEndsTheLobbyWithTheMessage) {
    ReadyLobby(true);
    A->DeleteClient();
    ASSERT_TRUE(WaitFor(MatchingJoinState::Error));
    ASSERT_TRUE(RunUntil([&] { return OpenMessage().has_value(); }, 60));
    EXPECT_EQ(*OpenMessage(), T("GSD31_DLG_10_DESC") + "|" + T("GSD31_DLG_10_TITLE"));
    Frames(30);
    EXPECT_EQ(Page->State(), MatchingJoinState::Error) << "shown once";
}

// Cancel in the leave dialog returns to Ready, even from Wait; the next frame falls back to Wait
// while the room is not full. OK leaves the room and goes back one page.
TEST_F(MatchingLobby, TheLeaveDialogCancelsToReadyAndOkLeaves) {
    A = &AddDevice("A");
    ASSERT_TRUE(game::testing::MeetInRoom(
        {A->Client()},
        [this](const std::function<bool()>& pred, int frames) { return RunUntil(pred, frames); }, kRoomName));
    MatchingJoinPageWindow::isRoomCreater = true;
    ASSERT_NE(OpenLobby(), nullptr);
    Frames(2);
    ASSERT_EQ(Page->State(), MatchingJoinState::Wait);
    ASSERT_TRUE(TapObject("BtnOnClickBack"));
    ASSERT_TRUE(RunUntil([&] { return OpenMessage().has_value(); }, 60));
    EXPECT_EQ(*OpenMessage(), T("GSD05_J11_DLG_4_DESC") + "|" + T("GSD05_J11_DLG_4_TITLE"));
    EXPECT_EQ(Page->State(), MatchingJoinState::LeaveRoomConfirmDialog);
    // The flow below the dialog is paused: the state stays.
    Frames(10);
    EXPECT_EQ(Page->State(), MatchingJoinState::LeaveRoomConfirmDialog);
    ASSERT_TRUE(TapObject("cancel"));
    ASSERT_TRUE(RunUntil([&] { return Page->State() != MatchingJoinState::LeaveRoomConfirmDialog; }, 60));
    EXPECT_EQ(Page->State(), MatchingJoinState::Ready);
    Step();
    EXPECT_EQ(Page->State(), MatchingJoinState::Wait) << "the room is not full";

    ASSERT_TRUE(TapObject("BtnOnClickBack"));
    ASSERT_TRUE(RunUntil([&] { return OpenMessage().has_value(); }, 60));
    ASSERT_TRUE(TapObject("ok"));
    ASSERT_TRUE(RunUntil([&] { return Page->State() == MatchingJoinState::None; }, 60 * 30)) << Log().Tail();
    EXPECT_FALSE(A->IsJoinedRoom());
}

// The copy button puts the room id on the clipboard; the notice goes 1 s after the last copy.
TEST_F(MatchingLobby, TheCopyNoticeGoesOneSecondAfterTheLastCopy) {
    ReadyLobby(true);
    EXPECT_FALSE(Ui().IsActive("Notice_CpoyId"));
    ASSERT_TRUE(TapObject("BtnOnClickCopyId"));
    Frames(2);
    EXPECT_EQ(Clipboard.Copied, std::vector<std::string>{"00042"});
    EXPECT_TRUE(Ui().IsActive("Notice_CpoyId"));
    EXPECT_EQ(Ui().TextOf("Notice_CpoyId/Text"), T("GSD05_J11_NOTI_4"));
    Seconds(0.6);
    ASSERT_TRUE(TapObject("BtnOnClickCopyId"));
    Frames(2);
    Seconds(0.7);
    EXPECT_TRUE(Ui().IsActive("Notice_CpoyId")) << "1.3 s after the first copy, 0.7 s after the last";
    Seconds(0.4);
    EXPECT_FALSE(Ui().IsActive("Notice_CpoyId"));
    EXPECT_EQ(Clipboard.Copied.size(), 2u);
}

// Outside Wait and Ready (here the guest following the creator's start, whose page no loading
// covers) no button acts.
TEST_F(MatchingLobby, TheButtonsDoNothingOutsideWaitAndReady) {
    ReadyLobby(false);
    PartnerPublishes(MatchingSceneState::SyncStart);
    ASSERT_TRUE(WaitFor(MatchingJoinState::StartWait));
    const int modals = ModalCount();
    const auto unchanged = [&] {
        Frames(2);
        EXPECT_EQ(Page->State(), MatchingJoinState::StartWait);
        EXPECT_EQ(ModalCount(), modals);
        EXPECT_FALSE(OpenMessage().has_value());
        EXPECT_FALSE(game::ModalFacade::IsActiveModal<game::ModalCommonMenu>());
    };
    for (const char* button : {"BtnOnClickCopyId", "BtnOnClickBack", "BtnOnClickMenu"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(TapObject(button));
        unchanged();
    }
    // The start button is the creator's; asked anyway, it does nothing here either.
    Page->OnClickStart();
    unchanged();
    EXPECT_TRUE(Clipboard.Copied.empty());
    EXPECT_FALSE(LoadingOpen());
}

// A room check that keeps failing is sent again after 1, 2 and 4 s, never at once, then the
// network message asks; its OK starts the tries over, and a later answer starts play.
TEST_F(MatchingLobby, AFailingRoomCheckIsResentAfterGrowingDelaysThenAsks) {
    int sends = 0;
    bool failing = true;
    Server.WithHandlers([&](standin::StandinHandlers& h) {
        h.SetHandler("010008",
                     [&, original = h.Handler("010008")](
                         const Value& call, standin::StandinState& s) -> platform::Result<Value> {
                         ++sends;
                         if (failing)
                             return platform::MakeError(platform::ErrorCode::State, "room check down");
                         return original(call, s);
                     });
    });
    ReadyLobby(true);
    StartAsCreator();
    ASSERT_TRUE(RunUntil([&] { return sends == 1; }, 200));
    int expected = 1;
    for (const double delay : game::RetrySchedule::Delays) {
        SCOPED_TRACE(delay);
        Seconds(delay - 0.2);
        EXPECT_EQ(sends, expected) << "sent again before the delay";
        ASSERT_TRUE(RunUntil([&] { return sends == expected + 1; }, 120));
        ++expected;
    }
    ASSERT_TRUE(RunUntil([&] { return OpenMessage().has_value(); }, 120));
    EXPECT_EQ(*OpenMessage(), T("NETWORK_DEFAULT_ERROR") + "|" + T("TITLE_ERROR"));
    Seconds(10);
    EXPECT_EQ(sends, expected) << "nothing more while the player decides";
    EXPECT_EQ(Page->State(), MatchingJoinState::WaitResponseRoomConfirm);
    failing = false;
    ASSERT_TRUE(TapObject("ok"));
    ASSERT_TRUE(WaitFor(MatchingJoinState::None)) << Log().Tail();
    EXPECT_EQ(sends, expected + 1);
    EXPECT_TRUE(Roads.Called("LoadAvatarScene"));
}

}  // namespace

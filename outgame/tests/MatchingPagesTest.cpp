// The matching pages through taps on the out-game UI, on the in-process room service: the road
// from the invite page through the download guide to create-or-find and back to the login; a
// room created under a fresh id, tried again while the name is taken, up to 30 times an opening;
// the find page joining the room of the id typed with its leading zeros; the create-or-find
// buttons refused outside Ope; a lost connection sending the player back to the guide.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "base/SceneHelpers.h"
#include "base/ServerLogContext.h"
#include "data/DeviceInfoUtil.h"
#include "data/MVPConfigAsset.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/VoiceChatClient.h"
#include "groupplay/testing/GroupDevices.h"
#include "outgame/MatchingAppDownloadGuidePageWindow.h"
#include "outgame/MatchingCreateOrFindPageWindow.h"
#include "outgame/MatchingFindPageWindow.h"
#include "outgame/MatchingInviteFriendPageWindow.h"
#include "outgame/MatchingJoinPageWindow.h"
#include "outgame/MatchingScreen.h"
#include "outgame/testing/FakeGroupRoads.h"
#include "platform/net/ITransport.h"
#include "platform/realtime/Protocol.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/FakeVoiceEngine.h"
#include "platform/services/Services.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "tools/standin/StandinServer.h"
#include "ui/InputTextItem.h"
#include "ui/ModalList.h"
#include "ui/ModalMessage.h"
#include "ui/PrefabManager.h"
#include "ui/TRUIManager.h"
#include "ui/UIManager.h"
#include "ui/testing/LayoutChecks.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::MatchingCreateOrFindPageWindow;
using game::MatchingJoinPageWindow;
using game::MatchingScreen;
using CreateOrFindState = game::CreateOrFindState;

// Room names in the tests are this text, an underscore and a five-digit id. SetUp stops the test
// when the device reports another package, since names written out below, such as
// "net.sorvane.demo_00042", would no longer match the pages' own.
constexpr const char* Package = "net.sorvane.demo";
// Frames enough for a connection, a create or a join on the loopback service.
constexpr int OperationFrames = 300;

// The lobby as these tests see it: a plain page under the lobby's path, so that reaching it is
// all that is looked at.
constexpr const char* LobbyStandIn = R"({"name": "MatchingJoinPage",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
  "components": [{"type": "TRUIWindow"}]})";

// Shared by the tests that need a room service. SetUp puts the loopback service, the recorded
// roads and a scripted id draw in place before a page opens; a test then fills draws, works the UI
// and reads results from the page, the group manager and the drawn counter.
class MatchingPages : public ui_test::OutGameUITest {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        service.Install();
        hub = service.hub;
        roads.Install();
        platform::storage::Resources::AddVirtual("Prefabs/Windows/MatchingJoinPage.json", LobbyStandIn);
        game::UserDataManager::Instance()->UserStatus().MatchingIdentifier = "mi-self";
        // The device's group manager: the first, which the pages find.
        group = MatchingScreen::GroupManager();
        ASSERT_EQ(game::DeviceInfoUtil::GetPackageName(), Package);
        ASSERT_TRUE(game::MVPConfigAsset::Load());
        // Ids come from the script in draws instead of chance, so a test knows which names the
        // page will try. The range is checked on each draw, and the count goes up before the
        // script is looked at, so an unscripted draw is counted too.
        MatchingCreateOrFindPageWindow::DrawRoomId = [this](int min, int max) {
            EXPECT_EQ(min, 1);
            EXPECT_EQ(max, 99998);
            ++drawn;
            // A draw beyond the script fails the test but must still return an id. 99998 is in
            // range and no test stands a room under it, so the page is not sent through further
            // taken names.
            if (draws.empty()) {
                ADD_FAILURE() << "more room ids drawn than the test scripted";
                return 99998;
            }
            const int id = draws.front();
            draws.erase(draws.begin());
            return id;
        };
    }
    void TearDown() override {
        // The base is torn down while the service is still installed, so what it destroys can
        // still reach it. The fixture's share of the hub is dropped before Uninstall.
        OutGameUITest::TearDown();
        hub.reset();
        service.Uninstall();
    }

    std::string ActivePage() {
        game::TRUIBase* window = game::UIManager::GetActiveWindow();
        // With no window open the name is empty, so a comparison with a page name simply fails and
        // a RunUntil on it keeps waiting.
        return window ? window->GetGameObject().Name() : std::string();
    }
    template <class Page>
    Page* OpenPage(const std::string& path) {
        // Opens the page directly, without the taps that lead to it. The result is null when no
        // window is active or the active one is of another type, so callers check it before use.
        game::UIManager::ChangeWindow(path, nullptr, nullptr);
        Seconds(0.5);  // the canvas fades in
        return dynamic_cast<Page*>(game::UIManager::GetActiveWindow());
    }
    // The create-or-find page, connected and taking its buttons.
    MatchingCreateOrFindPageWindow* OpenCreateOrFind() {
        auto* page = OpenPage<MatchingCreateOrFindPageWindow>(MatchingScreen::CreateOrFindPage);
        if (!page) return nullptr;
        // The page refuses its buttons until it reaches Ope, so a tap sent earlier would be lost.
        // A connection that takes longer than OperationFrames gives null, as does a wrong page.
        if (!RunUntil([&] { return page->State() == CreateOrFindState::Ope; }, OperationFrames))
            return nullptr;
        return page;
    }

    // Rooms of these ids stand on the service, each held by a player of its own.
    void StandRooms(int first, int last) {
        // The requests go straight to the service's core, so the rooms stand as soon as this
        // returns and no frames have to run. Each id gets a peer of its own, which says hello
        // before it creates.
        platform::realtime::RoomCore& core = hub->Core();
        for (int id = first; id <= last; ++id) {
            const auto peer = core.AddPeer();
            platform::realtime::ClientRequest hello;
            hello.What = platform::realtime::ClientRequest::Op::Hello;
            hello.UserId = hello.NickName = "holder-" + std::to_string(id);
            hello.AppId = game::MVPConfigAsset::current->RealtimeAppId;
            hello.AppVersion = "1.0";
            core.Handle(peer, hello, 0);
            platform::realtime::ClientRequest create;
            create.What = platform::realtime::ClientRequest::Op::CreateRoom;
            create.RoomName = std::string(Package) + "_" + MatchingCreateOrFindPageWindow::RoomIdText(id);
            // One holder in a room for two leaves a place free: a later create under this name
            // fails because the name exists, not because the room is full.
            create.Options.MaxPlayers = 2;
            core.Handle(peer, create, 0);
            ASSERT_NE(core.FindRoom(create.RoomName), nullptr) << create.RoomName;
        }
    }
    static std::vector<int> Ids(int first, int last) {
        // Both ends are included: Ids(1, 3) gives 1, 2, 3. It is empty when first is greater than
        // last.
        std::vector<int> ids;
        for (int id = first; id <= last; ++id) ids.push_back(id);
        return ids;
    }

    game::ModalMessage* OpenMessage() const { return m_manager->Modals().Find<game::ModalMessage>(true); }
    // The title of the open message modal; empty when none is open.
    std::string MessageTitle() const {
        game::ModalMessage* message = OpenMessage();
        // The title is looked up below the open modal itself. A modal without that child also
        // gives the empty string.
        auto* title = message ? game::SceneHelpers::Child<platform::ui::Text>(&message->GetTransform(),
                                                                              "DialogTitleText", true)
                              : nullptr;
        return title ? title->Content() : std::string();
    }
    // Titles are compared as localised text, so the tests name keys and keep working when the
    // wording changes.
    std::string TitleOf(const char* key) const { return game::MasterDataManager::Localised(key); }
    void AnswerMessage() {
        game::ModalMessage* message = OpenMessage();
        ASSERT_NE(message, nullptr);
        // The button is found under the open modal and tapped by its full path, so another object
        // called "ok" cannot take the tap. The second afterwards gives the modal time to close and
        // a page change that follows it time to finish.
        auto* ok = game::SceneHelpers::Child(&message->GetTransform(), "ok", true);
        ASSERT_NE(ok, nullptr);
        ASSERT_TRUE(TapObject(Ui().PathOf(ok->GetGameObject())));
        Seconds(1);
    }

    game::testing::LoopbackService service;
    std::shared_ptr<platform::realtime::LoopbackHub> hub;
    game::testing::FakeGroupRoads roads;
    // Not owned: SetUp takes it from MatchingScreen, and the tests use it to see the device's
    // connection and room.
    game::GroupScenarioManager* group = nullptr;
    std::vector<int> draws;  // the room ids the page draws, in order
    // Counts draws, not attempts: an id that is drawn again and passed over raises it without a
    // create being sent.
    int drawn = 0;
};

TEST_F(MatchingPages, TapsLeadFromTheInviteThroughTheGuideToCreateOrFindAndBackToTheLogin) {
    // Set to 1 beforehand so that the 0 read after the opening shows that the opening reset it.
    game::ServerLogContext::ChatUse = 1;
    game::UIManager::ChangeScreen("Screens/MatchingScreen", nullptr, nullptr);
    Seconds(0.5);
    ASSERT_EQ(ActivePage(), "MatchingInviteFriendPage");
    EXPECT_EQ(game::ServerLogContext::ChatUse, 0) << "no chat app used on this opening yet";

    ASSERT_TRUE(TapObject("BtnOnClickWhatsapp"));
    Frames(2);
    EXPECT_TRUE(roads.Called("OpenChatApp:2"));
    EXPECT_EQ(game::ServerLogContext::ChatUse, 1);
    ASSERT_TRUE(TapObject("BtnOnClickDiscord"));
    Frames(2);
    EXPECT_TRUE(roads.Called("OpenChatApp:3"));

    ASSERT_TRUE(TapObject("BtnOnClickNext"));
    Seconds(0.5);
    ASSERT_EQ(ActivePage(), "MatchingAppDownloadGuidePage");
    ASSERT_TRUE(TapObject("BtnOnClickShareAppDlLink"));
    Frames(2);
    EXPECT_TRUE(roads.Called("ShareInvite:" + TitleOf("APP_SHARE_TEXT_HEAD")));
    // Had the key no text and come back unchanged, the page and the check above would agree on the
    // bare key and the test would pass. This rules that out.
    EXPECT_NE(TitleOf("APP_SHARE_TEXT_HEAD"), "APP_SHARE_TEXT_HEAD") << "the head text is localised";
    ASSERT_TRUE(TapObject("BtnOnClickBack"));
    Seconds(0.5);
    ASSERT_EQ(ActivePage(), "MatchingInviteFriendPage");
    // The invite page and the guide both name their button BtnOnClickNext, so the same tap is sent
    // twice, with a wait between them for the guide to become the active page.
    ASSERT_TRUE(TapObject("BtnOnClickNext"));
    Seconds(0.5);
    ASSERT_TRUE(TapObject("BtnOnClickNext"));
    Seconds(0.5);
    ASSERT_EQ(ActivePage(), "MatchingCreateOrFindPage");

    auto* page = dynamic_cast<MatchingCreateOrFindPageWindow*>(game::UIManager::GetActiveWindow());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunUntil([&] { return page->State() == CreateOrFindState::Ope; }, OperationFrames));
    EXPECT_TRUE(group->IsConnected());
    EXPECT_EQ(ModalCount(), 0) << "the loading modal is gone once connected";

    ASSERT_TRUE(TapObject("BtnOnClickBack"));
    Seconds(0.5);
    ASSERT_EQ(ActivePage(), "MatchingAppDownloadGuidePage");
    // Two more steps back remain: the first goes from the guide to the invite page, the second
    // leaves the matching pages for the login. The login is a recorded call here, not a page, so
    // two frames are enough after it.
    ASSERT_TRUE(TapObject("BtnOnClickBack"));
    Seconds(0.5);
    ASSERT_TRUE(TapObject("BtnOnClickBack"));
    Frames(2);
    EXPECT_TRUE(roads.Called("ReturnToLogin"));
    EXPECT_EQ(group->Client(), nullptr) << "the realtime connection is dropped on the way to the login";
}

TEST_F(MatchingPages, ACreateTriesAnotherIdWhileTheNameIsTakenAndOpensTheLobbyAsTheCreater) {
    // Ids 1 to 29 are taken and 30 is free, so the 30th attempt, the last one allowed, is the one
    // that succeeds.
    StandRooms(1, 29);
    // Id 3 comes again after it failed: it is drawn past.
    draws = Ids(1, 15);
    draws.push_back(3);
    for (int id : Ids(16, 30)) draws.push_back(id);
    // Cleared first so that the true read at the end comes from this create and not from an
    // earlier test.
    MatchingJoinPageWindow::isRoomCreater = false;
    MatchingCreateOrFindPageWindow* page = OpenCreateOrFind();
    ASSERT_NE(page, nullptr);

    ASSERT_TRUE(TapObject("BtnOnClickCreate"));
    // The wait covers up to thirty creates in a row, each with its own answer from the service,
    // hence forty times the frames of a single operation.
    ASSERT_TRUE(RunUntil([&] { return ActivePage() == "MatchingJoinPage"; }, 40 * OperationFrames));
    EXPECT_EQ(page->FailedRoomIds(), Ids(1, 29));
    // Failures use up the tries and the success does not: 30 less 29 leaves 1.
    EXPECT_EQ(page->CreateRetryLeft(), 1);
    // Thirty attempts and the one repeated 3 that was drawn past make 31 draws. The 3 appears once
    // in the failed ids and costs no try.
    EXPECT_EQ(drawn, 31);
    EXPECT_TRUE(MatchingJoinPageWindow::isRoomCreater);
    EXPECT_EQ(group->JoinedRoomName(), "net.sorvane.demo_00030");
    EXPECT_TRUE(Log().Contains("Created room 00030"));
    EXPECT_EQ(MessageTitle(), "") << "no failure is told";
    Frames(2);
    EXPECT_EQ(ModalCount(), 0) << "the loading modal is gone";
}

TEST_F(MatchingPages, TheThirtiethTakenNameEndsTheTriesAndEachLaterPressTriesOnce) {
    // Ids 1 to 30 use up the whole allowance; 31 is taken too, so that the later press with a new
    // id also fails.
    StandRooms(1, 31);
    draws = Ids(1, 30);
    MatchingCreateOrFindPageWindow* page = OpenCreateOrFind();
    ASSERT_NE(page, nullptr);

    ASSERT_TRUE(TapObject("BtnOnClickCreate"));
    ASSERT_TRUE(
        RunUntil([&] { return MessageTitle() == TitleOf("GSD31_DLG_14_TITLE"); }, 40 * OperationFrames));
    EXPECT_EQ(page->FailedRoomIds(), Ids(1, 30));
    EXPECT_EQ(page->CreateRetryLeft(), 0);
    EXPECT_EQ(page->State(), CreateOrFindState::Ope);
    // Time for a further attempt to show itself. The script is empty by now, so another draw would
    // fail the test and also raise the count above 30.
    Seconds(2);
    EXPECT_EQ(drawn, 30) << "no attempt after the 30th";
    EXPECT_EQ(group->JoinedRoomName(), "");
    AnswerMessage();
    EXPECT_EQ(ActivePage(), "MatchingCreateOrFindPage");

    // A press forgets the ids tried before it: 5 is tried again, once.
    struct Press {
        int id;
        // The counter is not refilled by a press and runs on below zero: 0 after the first run,
        // then -1, then -2.
        int retryLeft;
    };
    for (const Press press : {Press{5, -1}, Press{31, -2}}) {
        SCOPED_TRACE(press.id);
        // With a single id scripted, a second attempt within the same press would draw from an
        // empty script and fail the test.
        draws = {press.id};
        ASSERT_TRUE(TapObject("BtnOnClickCreate"));
        ASSERT_TRUE(
            RunUntil([&] { return MessageTitle() == TitleOf("GSD31_DLG_14_TITLE"); }, OperationFrames));
        Seconds(2);
        // The list holds this press's id alone, which shows that the press cleared it. Had the
        // thirty earlier ids stayed, 5 would have been drawn past instead of tried.
        EXPECT_EQ(page->FailedRoomIds(), std::vector<int>{press.id});
        EXPECT_EQ(page->CreateRetryLeft(), press.retryLeft);
        EXPECT_TRUE(draws.empty());
        AnswerMessage();
    }
    // Thirty draws in the first run and one for each of the two later presses.
    EXPECT_EQ(drawn, 32);
    EXPECT_EQ(group->JoinedRoomName(), "");
}

TEST_F(MatchingPages, TheFindPageJoinsTheRoomOfTheIdTypedWithItsLeadingZeros) {
    // The partner device's room "00042".
    auto& partner = CreateObject("PartnerGroup").AddComponent<game::GroupScenarioManager>();
    partner.Initialize(game::MVPConfigAsset::current->RealtimeAppId, "mi-partner", "mi-partner", "");
    game::testing::RoutineOutcome connected, created;
    // The partner is a second group manager on the same service. It has to be connected before it
    // can create, so each step is waited for and checked before the next.
    partner.StartConnection(connected.OnSuccess(), connected.OnFailed());
    ASSERT_TRUE(RunUntil([&] { return connected.Done(); }, OperationFrames));
    ASSERT_EQ(connected.Succeeded, 1);
    partner.CreateRoom("net.sorvane.demo_00042", created.OnSuccess(), created.OnFailed());
    ASSERT_TRUE(RunUntil([&] { return created.Done(); }, OperationFrames));
    ASSERT_EQ(created.Succeeded, 1);

    // Starts as true so that the false read after the tap shows that choosing to find a room
    // cleared it.
    MatchingJoinPageWindow::isRoomCreater = true;
    ASSERT_NE(OpenCreateOrFind(), nullptr);
    ASSERT_TRUE(TapObject("BtnOnClickFind"));
    Seconds(0.5);
    ASSERT_EQ(ActivePage(), "MatchingFindPage");
    EXPECT_FALSE(MatchingJoinPageWindow::isRoomCreater) << "this device enters as the guest";
    EXPECT_EQ(Ui().TextOf("InputTextItem/Placeholder"), TitleOf("GSD05_J12_INPUTBOX_DEFAULT_TEXT"));

    struct Typed {
        const char* text;
        const char* field;  // what the field holds: digits only
        const char* message;
    };
    // None of these may reach room 00042. Nothing typed has a message of its own; "42" is not
    // padded to five digits, or it would join; "00o42" loses its letter and leaves "0042", one
    // digit short.
    for (const Typed typed :
         {Typed{"", "", "GSD05_J12_DLG_5_TITLE"}, Typed{"42", "42", "GSD05_J12_DLG_6_TITLE"},
          Typed{"00o42", "0042", "GSD05_J12_DLG_6_TITLE"}}) {
        SCOPED_TRACE(typed.text);
        if (*typed.text) {
            ASSERT_TRUE(TypeText("InputTextItem", typed.text));
            RunQueuedInput();
        }
        EXPECT_EQ(Ui().TextOf("InputTextItem/Text"), typed.field);
        ASSERT_TRUE(TapObject("BtnOnClickMatching"));
        ASSERT_TRUE(RunUntil([&] { return MessageTitle() == TitleOf(typed.message); }, OperationFrames));
        EXPECT_EQ(group->JoinedRoomName(), "");
        AnswerMessage();
        EXPECT_EQ(ActivePage(), "MatchingFindPage") << "the page stays";
        // The field is emptied so that the next text does not follow on from this one. The first
        // case typed nothing, so it has nothing to clear.
        if (*typed.text) {
            ASSERT_TRUE(TapObject("InputTextItem/ClearButton"));
        }
        Frames(2);
    }

    ASSERT_TRUE(TypeText("InputTextItem", "00042"));
    RunQueuedInput();
    ASSERT_TRUE(TapObject("BtnOnClickMatching"));
    ASSERT_TRUE(RunUntil([&] { return ActivePage() == "MatchingJoinPage"; }, OperationFrames));
    EXPECT_EQ(group->JoinedRoomName(), "net.sorvane.demo_00042");
    // Asked of the partner's client, so the join is seen from the other end of the room and not
    // just by the device that made it.
    EXPECT_TRUE(RunUntil([&] { return partner.Client()->IsRoomFull(); }, OperationFrames))
        << "the partner sees the guest come in";
    EXPECT_FALSE(MatchingJoinPageWindow::isRoomCreater);
}

TEST_F(MatchingPages, TheTestRoomListPutsThePickedNameIntoTheInput) {
    ASSERT_NE(OpenPage<game::MatchingFindPageWindow>(MatchingScreen::FindPage), nullptr);
    ASSERT_TRUE(TapObject("BtnOnClickFind"));
    Frames(2);
    auto* list = m_manager->Modals().Find<game::ModalList>(true);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->dropdownField.Get(), nullptr);
    EXPECT_EQ(list->dropdownField->Options().size(), 5u);
    // The value counts from zero, so 2 is the third of the five entries, the one ending in "03".
    list->dropdownField->SetValue(2);
    list->Select();
    Frames(2);
    auto* page = dynamic_cast<game::MatchingFindPageWindow*>(game::UIManager::GetActiveWindow());
    ASSERT_NE(page, nullptr);
    // Unlike typed text, a picked name keeps its letters and gets no package name put in front of
    // it a second time.
    EXPECT_EQ(page->GetInputRoomName(), "net.sorvane.demo_test-room-03") << "the name stands as picked";
}

TEST_F(MatchingPages, TheCreateOrFindButtonsDoNothingOutsideOpe) {
    using Page = MatchingCreateOrFindPageWindow;
    struct Case {
        const char* name;
        // Sets up the service, since the page starts to connect as it opens and the latency or the
        // failure must be in place by then.
        std::function<void()> before;      // before the page opens
        std::function<void(Page&)> reach;  // brings the opened page to its state
        CreateOrFindState state;
    };
    const auto connected = [&](Page& page) {
        ASSERT_TRUE(RunUntil([&] { return page.State() == CreateOrFindState::Ope; }, OperationFrames));
    };
    const Case cases[] = {
        {"while connecting", [&] { hub->SetLatencyFrames(6000); }, [](Page&) {},
         CreateOrFindState::Conneting},
        {"after the connection failed", [&] { hub->SetUnreachable(true); },
         [&](Page& page) {
             ASSERT_TRUE(RunUntil([&] { return page.State() == CreateOrFindState::Wait; }, OperationFrames));
             EXPECT_EQ(MessageTitle(), TitleOf("GSD31_DLG_10_TITLE"));
         },
         CreateOrFindState::Wait},
        {"while a room is made", [] {},
         [&](Page& page) {
             connected(page);
             draws = {7};
             // Raised after the connection stands, or the page would not reach Ope in time. At
             // 6000 frames the create stays unanswered while the buttons are tried, which holds
             // the page in Wait.
             hub->SetLatencyFrames(6000);
             page.OnClickCreate();
         },
         CreateOrFindState::Wait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the case before: without a client the page has to connect afresh, and the hub
        // would otherwise keep the last latency or stay unreachable.
        group->DeleteClient();
        hub->SetLatencyFrames(0);
        hub->SetUnreachable(false);
        // A find that got through would turn this false, so its staying true shows that
        // OnClickFind was refused.
        MatchingJoinPageWindow::isRoomCreater = true;
        c.before();
        auto* page = OpenPage<Page>(MatchingScreen::CreateOrFindPage);
        ASSERT_NE(page, nullptr);
        c.reach(*page);
        Frames(2);
        ASSERT_EQ(page->State(), c.state);
        // Taken after the page has reached its state, because the last case has already drawn id 7
        // for its own create.
        const int drawnBefore = drawn;
        // The handlers are called directly, not tapped: a modal lying over the buttons could
        // swallow a tap, and the test would then say nothing about the page's own check of its
        // state.
        page->OnClickCreate();
        page->OnClickFind();
        page->OnClickBack();
        Frames(5);
        EXPECT_EQ(page->State(), c.state);
        EXPECT_EQ(ActivePage(), "MatchingCreateOrFindPage");
        EXPECT_TRUE(MatchingJoinPageWindow::isRoomCreater);
        EXPECT_EQ(drawn, drawnBefore) << "no room is tried";
        m_manager->CloseAllModals();
        Frames(2);
    }
}

TEST_F(MatchingPages, AConnectionThatFallsToIdleInOpeIsToldAndOkGoesBackToTheGuide) {
    MatchingCreateOrFindPageWindow* page = OpenCreateOrFind();
    ASSERT_NE(page, nullptr);
    // The connection is lost and every retry fails: the client ends Idle.
    hub->SetUnreachable(true);
    hub->Disconnect(game::testing::LoopbackOf(*group->Client()),
                    platform::realtime::DisconnectCause::Timeout);
    // The message comes after the retries have run out, so the wait is 1200 frames, four times
    // that of a single operation.
    ASSERT_TRUE(RunUntil([&] { return MessageTitle() == TitleOf("GSD31_DLG_10_TITLE"); }, 60 * 20));
    EXPECT_EQ(page->State(), CreateOrFindState::Wait);
    EXPECT_FALSE(group->IsConnected());
    AnswerMessage();
    EXPECT_EQ(ActivePage(), "MatchingAppDownloadGuidePage");
}

TEST_F(MatchingPages, OpeningTheInvitePageLeavesTheVoiceChannelOfAnEarlierRoom) {
    // The API server answers the voice channel's token.
    standin::StandinServer server;
    UseFakeTransport(server);
    game::ApiManager::BaseAddress = server.BaseUrl();
    platform::net::ITransport::AllowInsecureLoopback = true;
    auto& api = CreateObject("Api");
    auto& network = api.AddComponent<game::NetworkManager>();
    api.AddComponent<game::ApiManager>();
    Step();
    bool authorized = false;
    network.OauthRequest([&] { authorized = true; }, [] {});
    ASSERT_TRUE(RunUntil([&] { return authorized; }, OperationFrames));
    platform::services::FakeVoiceEngine voice;
    platform::services::Services::SetVoice(&voice);
    // The voice client lets go of the engine before the engine goes.
    struct VoiceBack {
        game::GroupScenarioManager* group;
        // Declared after the engine, this is destroyed before it, also when a failed ASSERT leaves
        // the test early. The client goes first, while the engine is still registered, and then
        // the registration is withdrawn.
        ~VoiceBack() {
            group->DeleteClient();
            platform::services::Services::SetVoice(nullptr);
        }
    } voiceBack{group};
    // Switched on before the page opens, since the voice client is expected as soon as the page is
    // connected.
    game::UserDataManager::Instance()->IsVoicechatEnabled = true;
    draws = {42};
    ASSERT_NE(OpenCreateOrFind(), nullptr);
    ASSERT_NE(group->VoiceClient(), nullptr);
    ASSERT_TRUE(TapObject("BtnOnClickCreate"));
    ASSERT_TRUE(RunUntil([&] { return ActivePage() == "MatchingJoinPage"; }, OperationFrames));
    // The voice channel is joined separately from the room and may come after the lobby has
    // opened, so it gets its own wait. Its name is the room's name.
    ASSERT_TRUE(RunUntil([&] { return group->VoiceClient()->IsJoined(); }, OperationFrames));
    EXPECT_EQ(group->VoiceClient()->ChannelName(), "net.sorvane.demo_00042");

    // Back to the invite page with the canvas shown already: no fade runs, the channel is left.
    game::UIManager::ChangeWindow(MatchingScreen::InvitePage, nullptr, nullptr);
    Frames(2);
    EXPECT_FALSE(group->VoiceClient()->IsJoined());
}

TEST_F(MatchingPages, ARoomIdIsWrittenWithFiveDigits) {
    struct Case {
        int id;
        const char* text;
    };
    // Shorter ids are filled with zeros on the left; 99998, the top of the range drawn from,
    // already has five digits and stays as it is.
    for (const Case c : {Case{7, "00007"}, Case{42, "00042"}, Case{1, "00001"}, Case{99998, "99998"}}) {
        EXPECT_EQ(MatchingCreateOrFindPageWindow::RoomIdText(c.id), c.text);
        EXPECT_EQ(MatchingCreateOrFindPageWindow::MakeRoomName(c.id), std::string(Package) + "_" + c.text);
    }
}

}  // namespace

namespace {

// The matching scene as the game loads it: the scene root brings the UI manager, which opens the
// matching screen, which opens the invite page; the group manager it makes stays with the kept
// managers when the scene goes.
class MatchingSceneLoad : public game::testing::GameTestEngine {};

TEST_F(MatchingSceneLoad, TheSceneOpensTheInvitePageAndItsGroupManagerOutlivesIt) {
    using platform::scene::SceneManager;
    // This fixture does not share the SetUp above, so the package name is given here, before the
    // scene loads.
    Game().PackageName = Package;
    const auto load = [&](const char* scene) {
        auto loading = SceneManager::LoadSceneAsync(scene, true);
        // Loading is spread over frames, so it is waited for, and its error checked, before the
        // scene is made the active one.
        ASSERT_TRUE(RunUntil([&] { return loading->IsDone(); }, 30)) << scene;
        ASSERT_TRUE(loading->Ok()) << scene << ": " << loading->Error();
        SceneManager::SetActiveScene(SceneManager::GetSceneByName(scene));
    };
    // The kept root stands before the scene loads, because the group manager is expected to be
    // placed under it. Being a child of this object and not of the scene is what lets it survive
    // the unload.
    auto& kept = CreateObject(MatchingScreen::KeptManagersRoot);
    kept.AddComponent<game::TRUIManager>();
    kept.AddComponent<game::PrefabManager>();
    ASSERT_TRUE(ui_test::InstallDemoTexts(kept));
    load("MatchingScene");
    ASSERT_TRUE(RunUntil(
        [] {
            return dynamic_cast<game::MatchingInviteFriendPageWindow*>(game::UIManager::GetActiveWindow()) !=
                   nullptr;
        },
        60));
    game::GroupScenarioManager* group = game::GroupScenarioManager::Instance();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetTransform().Parent(), &kept.GetTransform());
    // The reference tells whether the object still lives, which a plain pointer could not do after
    // the unload.
    platform::Ref<game::GroupScenarioManager> held(group);

    // The title scene is loaded and made active first, so the matching scene is no longer the
    // active one when it is unloaded.
    load("TitleScene");
    auto unloading = SceneManager::UnloadSceneAsync("MatchingScene");
    ASSERT_TRUE(RunUntil([&] { return unloading->IsDone(); }, 30));
    ASSERT_EQ(SceneManager::GetSceneByName("MatchingScene"), nullptr);
    Frames(2);
    EXPECT_TRUE(held) << "the group manager outlives the matching scene";
    EXPECT_EQ(game::GroupScenarioManager::Instance(), held.Get());
}

// One page on one screen size; each pair runs as a test of its own.
struct LayoutCase {
    ui_test::ScreenCase screen;
    const char* path;
};

class MatchingPagesLayout : public ui_test::OutGameUITest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    // The screen size has to be known when the base is built, before SetUp. GoogleTest sets the
    // parameter before it constructs the fixture, so GetParam can be used here.
    MatchingPagesLayout() : OutGameUITest(ui_test::ScreenOptions(GetParam().screen)) {}
};

TEST_P(MatchingPagesLayout, ThePageReadsWell) {
    game::UIManager::ChangeWindow(GetParam().path, nullptr, nullptr);
    Frames(2);
    game::TRUIBase* page = game::UIManager::GetActiveWindow();
    ASSERT_NE(page, nullptr);
    // With an id typed: an empty field shows its placeholder over its text.
    if (auto* find = dynamic_cast<game::MatchingFindPageWindow*>(page)) {
        ASSERT_NE(find->inputTextItem.Get(), nullptr);
        find->inputTextItem->SetText("00042");
        Frames(1);
    }
    ui_test::ExpectTemplateReadable(page->GetGameObject(), ui_test::ScreenRectOf(GetParam().screen));
}

std::vector<LayoutCase> LayoutCases() {
    std::vector<LayoutCase> cases;
    // Two screen heights by four pages make eight cases. The paths are kept as pointers, so they
    // must be constants that outlive the list.
    for (const ui_test::ScreenCase screen :
         {ui_test::ScreenCase{1080, 1920}, ui_test::ScreenCase{1080, 2160}})
        for (const char* path : {MatchingScreen::InvitePage, MatchingScreen::GuidePage,
                                 MatchingScreen::CreateOrFindPage, MatchingScreen::FindPage})
            cases.push_back({screen, path});
    return cases;
}

// "InviteFriendPage_1080x1920".
std::string LayoutCaseName(const ::testing::TestParamInfo<LayoutCase>& param) {
    // GoogleTest accepts only letters, digits and underscores in these names, so folders and
    // slashes must go: the name starts after the first "Matching", eight characters long, and ends
    // with the screen size. A path added to the cases therefore has to contain "Matching", and two
    // cases must not end up with the same name.
    std::string page = param.param.path;
    page = page.substr(page.find("Matching") + 8);
    return page + "_" + std::to_string(param.param.screen.width) + "x" +
           std::to_string(param.param.screen.height);
}

INSTANTIATE_TEST_SUITE_P(PhoneScreens, MatchingPagesLayout, ::testing::ValuesIn(LayoutCases()),
                         LayoutCaseName);

}  // namespace

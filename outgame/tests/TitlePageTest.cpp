// The title page through taps on the out-game UI, answering through the stand-in server in
// process: the ending count deciding the ending-list button, its new mark, the release notice
// and the ending tutorial; the notice shown once per player id; the switch button of the other
// play mode and its road to the login; a new solo game sending the start-over once and starting
// the first episode, its failed sends going again after 1, 2 and 4 s and then after the player's
// OK; the unlock control logging even when ignored; in group play the partner's agreement on the
// new game behind the waiting modal, and the messages of a different pick, no answer in time and
// a cancel.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "api/testing/TestValues.h"
#include "base/SceneHelpers.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "outgame/EndingListPageWindow.h"
#include "outgame/TitlePageWindow.h"
#include "outgame/TitleScreen.h"
#include "outgame/testing/FakeGroupRoads.h"
#include "pages/testing/GroupPlayStage.h"
#include "platform/formats/MsgPack.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Button.h"
#include "tools/standin/RecordedCalls.h"
#include "tools/standin/StandinServer.h"
#include "tools/standin/StandinStory.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/PrefabManager.h"
#include "ui/TRUIManager.h"
#include "ui/UIManager.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::TitlePageState;
using game::TitlePageWindow;
using platform::Value;

// The package names are kept as a list with the solo one first and the group one second. An empty
// first entry means that there is no solo package.
constexpr const char* SoloPackage = "net.sorvane.demo";
constexpr const char* GroupPackage = "net.sorvane.group";
constexpr std::int32_t Drama = standin::DemoDramaId;
// The only episode in the drama set up below, so a new game has just this one to start with.
constexpr std::int32_t FirstEpisode = 101;
constexpr std::int32_t Player = 15;

// The pages the title page leads to, as plain windows under their paths: reaching them is all
// that is looked at here.
constexpr const char* StandInPage = R"({"name": "%s",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
  "components": [{"type": "TRUIWindow"}]})";

// Puts the name in place of the two characters "%s". The template contains the mark once; without
// it, find would return npos and replace would throw.
std::string StandIn(const std::string& name) {
    std::string out = StandInPage;
    out.replace(out.find("%s"), 2, name);
    return out;
}

class TitleStage : public ui_test::OutGameUITest {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        // The server is connected before the first request, the authorisation at the end of SetUp,
        // is made.
        ServeApiFrom(Server, *m_managers);
        // Registered under the real prefab paths before any page opens, so a change of window
        // finds these plain pages there.
        platform::storage::Resources::AddVirtual("Prefabs/Windows/EndingListPage.json",
                                                 StandIn("EndingListPage"));
        platform::storage::Resources::AddVirtual("Prefabs/Windows/EndingTutorialPage.json",
                                                 StandIn("EndingTutorialPage"));
        game::DramaMasterData drama;
        drama.DramaId = Drama;
        drama.PackageName = SoloPackage;
        drama.EpisodeList.push_back(game::EpisodeMasterData{});
        drama.EpisodeList.back().EpisodeId = FirstEpisode;
        game::MasterDataManager::Instance()->SetDramaMasterData(std::move(drama));
        // Solo with both packages is the starting point; tests change these fields before they
        // open the page.
        roads.solo = true;
        roads.packageNames = {SoloPackage, GroupPackage};
        roads.identity = game::testing::Identity(Player, std::vector<std::string>{});
        roads.Install();
        Step();
        bool authorised = false;
        // The tests' API calls come after an authorisation, so SetUp waits until this one has
        // succeeded. On failure the flag stays false and the assertion stops the test.
        game::NetworkManager::Instance()->OauthRequest([&] { authorised = true; }, [] {});
        ASSERT_TRUE(RunUntil([&] { return authorised; }));
    }

    // The player record the server answers, and the drama's endings (1 to `endings`).
    void ServePlayer(std::int32_t playerId, std::vector<std::int32_t> opened, bool endingNew, int endings) {
        // Changes what the server will answer next. A page that is already open does not see it,
        // so call this before OpenTitle.
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            Value record = game::testing::Json(R"({"end_flags": "", "chapter_flags": "", "is_clear": 1})");
            record.Set("player_id", Value(playerId));
            // The flag travels as the number 1 or 0, not as a boolean.
            record.Set("is_ending_new", Value(std::int32_t{endingNew ? 1 : 0}));
            platform::ValueArray ids;
            for (std::int32_t id : opened) ids.push_back(Value(id));
            record.Set("open_ending_ids", Value(std::move(ids)));
            h.State().RoomConfirm.Set("player_data", std::move(record));
            auto& list = h.State().Endings.Lists[Drama];
            // Replaces the endings of an earlier call. Otherwise a case with fewer endings would
            // still be served the old ones.
            list.clear();
            for (int i = 1; i <= endings; ++i)
                list.push_back({i, i == 1 ? 1 : 2, i, 20, "ENDING_TITLE_" + std::to_string(i),
                                "ENDING_DETAIL_" + std::to_string(i)});
        });
    }

    // The title page once its ending list has come (or failed to): the first time through the
    // title scene's screen, which opens it, then opened again as a kept window.
    TitlePageWindow* OpenTitle() {
        // exchange returns the old value and sets the flag in one step: the first call takes the
        // screen branch, later ones the window branch.
        if (!std::exchange(screenShown, true))
            game::UIManager::ChangeScreen("Screens/TitleScreen", nullptr, nullptr);
        else
            game::UIManager::ChangeWindow(game::TitleScreen::TitlePage, nullptr, nullptr);
        Frames(2);
        auto* page = dynamic_cast<TitlePageWindow*>(game::UIManager::GetActiveWindow());
        if (!page) {
            // Returns null after noting the failure; callers assert the pointer before they use
            // it.
            ADD_FAILURE() << "the title page did not open";
            return nullptr;
        }
        // Counted before the wait, so requests of earlier openings do not end it. A list that
        // arrived, or one more recorded request, ends the wait, so a failed answer does not hold
        // it up to the limit.
        const std::size_t lists = Calls("050023").size();
        RunUntil([&] { return page->EndingList().has_value() || Calls("050023").size() > lists; }, 120);
        Seconds(0.5);  // the answer applied and the canvas faded in
        return page;
    }

    std::string ActivePage() {
        // Empty when no window is active, so a comparison with a page name fails instead of
        // crashing.
        game::TRUIBase* window = game::UIManager::GetActiveWindow();
        return window ? window->GetGameObject().Name() : std::string();
    }
    platform::scene::GameObject* Child(const char* name) {
        // Searches under the active window only. Once another page is up, parts of the title page
        // are not found.
        game::TRUIBase* window = game::UIManager::GetActiveWindow();
        auto* t = window ? game::SceneHelpers::Child(&window->GetTransform(), name, true) : nullptr;
        return t ? &t->GetGameObject() : nullptr;
    }
    // "hidden", "shown" or "usable" (shown and interactable).
    std::string Look(const char* name) {
        // "missing" is a fourth answer for a part that the active page does not have, which keeps
        // a misspelt name from passing as "hidden". A part without a Button can at best be
        // "shown".
        platform::scene::GameObject* part = Child(name);
        if (!part) return "missing";
        if (!part->ActiveInHierarchy()) return "hidden";
        auto* button = part->GetComponent<platform::ui::Button>();
        return button && button->Interactable() ? "usable" : "shown";
    }
    bool TapChild(const char* name) {
        // The tap's own result is kept across the two frames, which run whether or not anything
        // was hit.
        const bool tapped = TapObject(name);
        Frames(2);
        return tapped;
    }

    std::vector<platform::Value> Calls(const std::string& id) const {
        return standin::RecordedCalls(Server, id);
    }
    int ServerLogs(const std::string& type) {
        int n = 0;
        // The type check comes first, so an entry without a text in "log_type" is passed over
        // instead of being read as a string.
        for (const Value& call : Calls("011008"))
            if (call["log_type"].IsString() && call["log_type"].AsString() == type) ++n;
        return n;
    }
    // The next `count` batches fail with a server error.
    void FailNext(int count) {
        // The replies are scripted for the API path, not for one particular call. Use it just
        // before the action under test, so no other request takes up a failure.
        for (int i = 0; i < count; ++i) {
            standin::ScriptedReply reply;
            reply.HttpStatus = 500;
            Server.Script("/api", reply);
        }
    }

    // Answers the open message modal with its OK.
    void AnswerMessage() {
        // A fatal assertion here leaves this helper but not the test that called it; what the test
        // expects afterwards will then fail as well.
        auto* message = game::ModalFacade::FindOpenModal<game::ModalMessage>();
        ASSERT_NE(message, nullptr);
        auto* ok = game::SceneHelpers::Child(&message->GetTransform(), "ok", true);
        ASSERT_NE(ok, nullptr);
        ASSERT_TRUE(TapObject(Ui().PathOf(ok->GetGameObject())));
        Frames(2);
    }

    standin::StandinServer Server;
    game::testing::FakeGroupRoads roads;
    // Remembers that the title screen has been opened, which OpenTitle does once per test.
    bool screenShown = false;
};

using TitlePage = TitleStage;

// The looks are read from the active window, so a case that lands on the tutorial page checks that
// first and then opens the title again to see its buttons.
TEST_F(TitlePage, TheEndingCountDecidesTheListButtonItsMarkTheNoticeAndTheTutorial) {
    struct Case {
        const char* name;
        bool solo;
        int endings;
        std::vector<std::int32_t> opened;
        bool endingNew;
        // The three looks use the words of Look(): a button that is visible but cannot be pressed
        // reads "shown", one that can reads "usable".
        const char* list;      // the look of "BtnEndingList"
        const char* mark;      // of "ImageNew"
        const char* notice;    // of "PanelEndingReleased"
        const char* landedOn;  // the page up at the end
    };
    // The third and fourth cases differ only in the opened ending. The new flag alone does not
    // bring up the mark or the notice; an ending has to be open as well.
    const Case cases[] = {
        {"one ending in solo opens the ending tutorial",
         true,
         1,
         {1},
         true,
         "hidden",
         "hidden",
         "hidden",
         "EndingTutorialPage"},
        {"one ending in group play stays", false, 1, {1}, true, "hidden", "hidden", "hidden", "TitlePage"},
        {"three endings, none opened", true, 3, {}, true, "shown", "hidden", "hidden", "TitlePage"},
        {"three endings, one opened and new", true, 3, {1}, true, "usable", "shown", "shown", "TitlePage"},
        {"three endings, one opened, nothing new",
         true,
         3,
         {2},
         false,
         "usable",
         "hidden",
         "shown",
         "TitlePage"},
    };
    // Each case gets a fresh player id, starting at 16. The notice is remembered per player, so a
    // shared id could let one case hide it from the next.
    int player = Player;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Static and cleared by some of the cases, so it is set again for each one.
        TitlePageWindow::ShowSoloTutorial = true;
        roads.solo = c.solo;
        ServePlayer(++player, c.opened, c.endingNew, c.endings);
        TitlePageWindow* page = OpenTitle();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->EndingList().has_value());
        EXPECT_EQ(ActivePage(), c.landedOn);
        if (ActivePage() != "TitlePage") {
            EXPECT_TRUE(TitlePageWindow::ShowSoloTutorial) << "the tutorial page clears it, not the title";
            // Stands in for the tutorial page, which is a plain window here and clears nothing.
            // Without it the second opening would lead straight back to the tutorial.
            TitlePageWindow::ShowSoloTutorial = false;
            page = OpenTitle();
            ASSERT_NE(page, nullptr);
        }
        EXPECT_EQ(Look(TitlePageWindow::BtnEndingList), c.list);
        EXPECT_EQ(Look(TitlePageWindow::ImageNew), c.mark);
        EXPECT_EQ(Look(TitlePageWindow::PanelEndingReleased), c.notice);
        EXPECT_EQ(Look(TitlePageWindow::BtnNewGame), "usable");
        if (c.endings > 1) {
            EXPECT_FALSE(TitlePageWindow::ShowSoloTutorial) << "cleared once there are more";
        }
        EXPECT_EQ(page->State(), TitlePageState::IDLE);
    }
}

// Two ways off the page are tried with two players: the ending list for the first, the unlock
// control for the second. Each has to store that the notice was seen under its own player id.
TEST_F(TitlePage, TheReleaseNoticeShowsUntilThePlayerLeavesThroughTheListOrTheUnlockControl) {
    ServePlayer(Player, {1}, true, 3);
    ASSERT_NE(OpenTitle(), nullptr);
    ASSERT_EQ(Look(TitlePageWindow::PanelEndingReleased), "shown");
    ASSERT_TRUE(TapChild(TitlePageWindow::BtnEndingList));
    Seconds(1);  // the canvas fades out first
    ASSERT_EQ(ActivePage(), "EndingListPage");
    // The item is read as an optional first, so a missing key fails as an assertion before the
    // cast.
    const std::optional<std::any> isTitle =
        game::UIManager::GetActiveWindow()->Data().GetItem(game::EndingListPageWindow::KeyIsTitle);
    ASSERT_TRUE(isTitle.has_value());
    EXPECT_TRUE(std::any_cast<bool>(*isTitle)) << "the list knows it was opened from the title";
    // Stored in the local settings, not only in memory.
    auto* users = game::UserDataManager::Instance();
    // Reading the settings back replaces what is in memory, so the check fails if the display was
    // noted there without being saved.
    users->LoadUserLocalData();
    EXPECT_TRUE(users->UserLocal().IsEndingReleaseDisplayed(Player));

    ASSERT_NE(OpenTitle(), nullptr);
    EXPECT_EQ(Look(TitlePageWindow::PanelEndingReleased), "hidden") << "shown once for this player";
    EXPECT_EQ(Look(TitlePageWindow::BtnEndingList), "usable");

    // Another player sees it, until the unlock control leads to the ending tutorial.
    ServePlayer(Player + 1, {1}, false, 3);
    // The first player's stored note must not count for this one, so the notice is there again.
    ASSERT_NE(OpenTitle(), nullptr);
    ASSERT_EQ(Look(TitlePageWindow::PanelEndingReleased), "shown");
    ASSERT_TRUE(TapChild("BtnOnClickUnlockEnding"));
    Seconds(1);
    EXPECT_EQ(ActivePage(), "EndingTutorialPage");
    EXPECT_TRUE(users->UserLocal().IsEndingReleaseDisplayed(Player + 1));
    ASSERT_NE(OpenTitle(), nullptr);
    EXPECT_EQ(Look(TitlePageWindow::PanelEndingReleased), "hidden");
}

// The log and the page change are separate: each call logs, while only a call in the idle state
// moves on.
TEST_F(TitlePage, TheUnlockControlLogsEvenWhenTheTapIsIgnored) {
    ServePlayer(Player, {1}, false, 3);
    TitlePageWindow* page = OpenTitle();
    ASSERT_NE(page, nullptr);
    // Called directly and not tapped, so the second call is sure to reach the handler although the
    // page is already fading out.
    page->OnClickUnlockEnding();
    EXPECT_EQ(page->State(), TitlePageState::END);
    page->OnClickUnlockEnding();  // ignored: the page is leaving
    Seconds(1);
    // Two log entries but a single move to the tutorial page.
    EXPECT_EQ(ServerLogs("scenario_unlock_ending"), 2);
    EXPECT_EQ(ActivePage(), "EndingTutorialPage");

    // Without a solo package the control only takes the notice away.
    roads.packageNames = {"", GroupPackage};
    // In group play with an empty solo entry there is no tutorial to go to, so the page has to
    // stay and be idle again afterwards.
    roads.solo = false;
    ServePlayer(Player + 1, {1}, false, 3);
    page = OpenTitle();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(Look(TitlePageWindow::PanelEndingReleased), "shown");
    ASSERT_TRUE(TapChild("BtnOnClickUnlockEnding"));
    Seconds(1);
    EXPECT_EQ(ActivePage(), "TitlePage");
    EXPECT_EQ(page->State(), TitlePageState::IDLE);
    EXPECT_EQ(Look(TitlePageWindow::PanelEndingReleased), "hidden");
    EXPECT_EQ(Look(TitlePageWindow::BtnEndingList), "usable");
}

// The first part only looks at the buttons in four set-ups. The second part taps each switch and
// compares the full list of recorded calls, which fixes their order too.
TEST_F(TitlePage, TheSwitchButtonOffersTheOtherModeAndReloadsTheLogin) {
    struct Case {
        const char* name;
        bool solo;
        std::vector<std::string> packages;
        const char* soloButton;
        const char* groupButton;
    };
    // A switch button needs both packages and belongs to the mode that is not being played. An
    // empty entry counts as no package, just like a list that is too short.
    const Case cases[] = {
        {"solo with both packages", true, {SoloPackage, GroupPackage}, "hidden", "usable"},
        {"group with both packages", false, {SoloPackage, GroupPackage}, "usable", "hidden"},
        {"group without a solo package", false, {"", GroupPackage}, "hidden", "hidden"},
        {"solo with one package", true, {SoloPackage}, "hidden", "hidden"},
    };
    ServePlayer(Player, {1}, false, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        roads.solo = c.solo;
        roads.packageNames = c.packages;
        ASSERT_NE(OpenTitle(), nullptr);
        EXPECT_EQ(Look(TitlePageWindow::BtnPlaySolo), c.soloButton);
        EXPECT_EQ(Look(TitlePageWindow::BtnPlayGroup), c.groupButton);
    }

    // To group play: the group package, the save's drama cleared, the login again.
    roads.solo = true;
    roads.packageNames = {SoloPackage, GroupPackage};
    // Set to a real drama first, so that the 0 expected after the switch shows that it was
    // cleared.
    roads.ScenarioSave()->DramaID = Drama;
    ASSERT_NE(OpenTitle(), nullptr);
    // Opening the page may have recorded calls of its own, and the comparison takes the whole
    // list.
    roads.calls.clear();
    ASSERT_TRUE(TapChild(TitlePageWindow::BtnPlayGroup));
    EXPECT_EQ(roads.calls, (std::vector<std::string>{std::string("SetPackageName:") + GroupPackage + ",0",
                                                     "ReloadLoginFromEnding"}));
    EXPECT_EQ(roads.scenarioSave->DramaID, 0);
    EXPECT_EQ(ServerLogs("scenario_move_to_gs"), 1);

    // To solo play: the room left first, then the solo package and the login again.
    roads.solo = false;
    // The double holds back the end of leaving and keeps the callback in leaveDone, so the state
    // in between can be looked at.
    roads.leaveAtOnce = false;
    ASSERT_NE(OpenTitle(), nullptr);
    roads.calls.clear();
    ASSERT_TRUE(TapChild(TitlePageWindow::BtnPlaySolo));
    // Nothing beyond these two calls yet: the package and the login have to wait until the room
    // has been left, with the loading display up meanwhile.
    EXPECT_EQ(roads.calls, (std::vector<std::string>{"SetSolo:1", "LeaveRoom"}));
    EXPECT_TRUE(LoadingOpen());
    ASSERT_TRUE(roads.leaveDone);
    // Ends the leaving by hand. The package change and the login then follow, and the loading
    // display goes away.
    roads.leaveDone();
    Frames(2);
    EXPECT_EQ(roads.calls, (std::vector<std::string>{"SetSolo:1", "LeaveRoom",
                                                     std::string("SetPackageName:") + SoloPackage + ",1",
                                                     "ReloadLoginFromEnding"}));
    EXPECT_FALSE(LoadingOpen());
    EXPECT_EQ(ServerLogs("scenario_move_to_ss"), 1);
}

TEST_F(TitlePage, ANewSoloGameStartsOverOnceAndStartsTheFirstEpisode) {
    ServePlayer(Player, {1}, true, 3);
    TitlePageWindow* page = OpenTitle();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(TapChild(TitlePageWindow::BtnNewGame));
    // Called directly, so it reaches the handler even if the screen blocks taps by now. The page's
    // state has to turn it away, or the start-over would be sent twice.
    page->OnClickNewGame();  // a second tap while the request is on its way
    ASSERT_TRUE(RunUntil([&] { return roads.Called("RestartEpisode"); }, 120));
    const std::vector<Value> sent = Calls("050032");
    ASSERT_EQ(sent.size(), 1u);
    // Both ids are sent as text, so they are compared as strings.
    EXPECT_EQ(sent[0]["drama_id"].AsString(), std::to_string(Drama));
    EXPECT_EQ(sent[0]["episode_id"].AsString(), std::to_string(FirstEpisode));
    EXPECT_EQ(page->State(), TitlePageState::END);
    EXPECT_FALSE(LoadingOpen());
    // Expected because this player was served with a new ending.
    EXPECT_EQ(Calls("050024").size(), 1u) << "the new ending is marked seen";
    // A third call, now in the END state. The second that follows gives a wrongly sent request
    // time to be recorded.
    page->OnClickNewGame();
    Seconds(1);
    EXPECT_EQ(Calls("050032").size(), 1u);
}

TEST_F(TitlePage, AFailedStartOverGoesAgainAfterOneTwoAndFourSecondsThenAfterThePlayersOk) {
    ServePlayer(Player, {1}, false, 3);
    TitlePageWindow* page = OpenTitle();
    ASSERT_NE(page, nullptr);
    // Four failures cover the first send and the three automatic repeats, which leaves the send
    // after the player's OK to succeed.
    FailNext(4);
    ASSERT_TRUE(TapChild(TitlePageWindow::BtnNewGame));
    ASSERT_EQ(Calls("050032").size(), 1u);
    // Each wait is counted from the send that failed (its answer comes within a few frames).
    for (const double delay : {1.0, 2.0, 4.0}) {
        SCOPED_TRACE(delay);
        const std::size_t sent = Calls("050032").size();
        // Stops a quarter of a second early: for the 2 s wait, nothing may be sent in the first
        // 1.75 s, and the repeat has to follow shortly after. Counted from the first send, the
        // repeats come at about 1, 3 and 7 s.
        Seconds(delay - 0.25);
        EXPECT_EQ(Calls("050032").size(), sent) << "not sent again before its wait is over";
        EXPECT_TRUE(RunUntil([&] { return Calls("050032").size() == sent + 1; }, 30));
    }
    // Longer than the 8 s that a further doubling would give, so a fourth automatic repeat would
    // be caught here.
    Seconds(10);
    EXPECT_EQ(Calls("050032").size(), 4u) << "the fourth failure waits for the player";
    ASSERT_EQ(OpenMessage(), game::MasterDataManager::Localised("NETWORK_DEFAULT_ERROR") + "|" +
                                 game::MasterDataManager::Localised("TITLE_ERROR"));
    EXPECT_FALSE(roads.Called("RestartEpisode"));
    // The page keeps waiting behind the message, so the player's OK can send the same request
    // again without a new tap.
    EXPECT_EQ(page->State(), TitlePageState::WAIT_REQUEST_START_OVER);
    AnswerMessage();
    ASSERT_TRUE(RunUntil([&] { return roads.Called("RestartEpisode"); }, 120));
    EXPECT_EQ(Calls("050032").size(), 5u);
}

// Group play: this device and the partner in one room, the partner answering the new-game
// agreement through its own playback controller.
class TitlePageGroup : public game::testing::GroupPlayStage<TitleStage> {
protected:
    void SetUp() override {
        GroupPlayStage::SetUp();
        // After the base SetUp, because that one sets the roads up for solo play and these lines
        // override it. The playback controller is also taken from the finished stage.
        roads.solo = false;
        roads.playback = playback;
        roads.identity = game::testing::Identity(Player, std::vector<std::string>{PartnerNickName});
        ServePlayer(Player, {1}, false, 3);
    }
    // True while the waiting modal is up, which the tests take as the sign that this device still
    // waits for its partner.
    bool Waiting() { return game::ModalFacade::IsActiveModal<game::ModalWaitingScenario>(); }
};

// The tap makes only this device's pick. The start-over is sent when both picks match, so the test
// checks for no request before the partner's pick and for exactly one after it.
TEST_F(TitlePageGroup, TheNewGameStartsOverOnceThePartnerAgrees) {
    TitlePageWindow* page = OpenTitle();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(TapChild(TitlePageWindow::BtnNewGame));
    EXPECT_EQ(page->State(), TitlePageState::WAIT_SYNC);
    EXPECT_TRUE(Waiting());
    // Ignored because the page is in WAIT_SYNC and not idle.
    page->OnClickNewGame();  // ignored while the agreement is pending
    Seconds(1);
    EXPECT_EQ(Calls("050032").size(), 0u) << "nothing is sent before the partner agrees";

    // The partner picks the same choice number through its own controller, which completes the
    // agreement.
    ASSERT_TRUE(partnerPlayback->SelectChoiceOutGame(
        TitlePageWindow::NewGameChoice, [] {}, [](auto) {}));
    ASSERT_TRUE(Pump([&] { return roads.Called("RestartEpisode"); }));
    EXPECT_FALSE(Waiting());
    EXPECT_EQ(Calls("050032").size(), 1u);
    // One partner is in the room, so the request names one matching identifier.
    EXPECT_EQ(Calls("050032")[0]["partner_matching_identifiers"].AsArray().size(), 1u);
}

// The three ways to fail share an ending: the waiting modal goes, the page is idle again and
// nothing was sent. They differ in the message, and the next case's tap shows that the button
// works again.
TEST_F(TitlePageGroup, AFailedAgreementGivesItsMessageAndTakesTapsAgain) {
    struct Case {
        const char* name;
        int partnerPick;  // 0: no answer in time; -1: this device cancels
        const char* titleKey;
    };
    // Any positive pick other than NewGameChoice stands for disagreement. A null title means that
    // no message is expected.
    const Case cases[] = {{"the partner chose otherwise", 3, "GSD17_DLG_UNMATCH_TITLE"},
                          {"the partner did not answer", 0, "GSD17_DLG_TIME_IS_UP_TITLE"},
                          {"the choice was cancelled", -1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TitlePageWindow* page = OpenTitle();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(TapChild(TitlePageWindow::BtnNewGame));
        ASSERT_EQ(page->State(), TitlePageState::WAIT_SYNC);
        // The timeout case waits half a second beyond the controller's own limit, so it follows
        // that limit if it changes. The cancel is asked of this device's controller, not of the
        // partner's.
        if (c.partnerPick > 0)
            ASSERT_TRUE(partnerPlayback->SelectChoiceOutGame(
                c.partnerPick, [] {}, [](auto) {}));
        else if (c.partnerPick == 0)
            Seconds(game::GroupScenarioPlaybackController::ElapsedMaxOutGame + 0.5);
        else
            ASSERT_TRUE(playback->RequestCancelChoiceOutGame());
        ASSERT_TRUE(Pump([&] { return page->State() == TitlePageState::IDLE; }));
        Frames(2);
        EXPECT_FALSE(Waiting());
        const std::optional<std::string> message = OpenMessage();
        if (c.titleKey) {
            ASSERT_TRUE(message.has_value());
            // The message is given as its text and title joined by "|", so the ending picks out
            // the title and leaves the body text open.
            EXPECT_TRUE(message->ends_with("|" + game::MasterDataManager::Localised(c.titleKey)));
            AnswerMessage();
        } else {
            EXPECT_FALSE(message.has_value()) << "no message for a cancel";
        }
        Frames(2);
        // The partner's controller has to be back in normal play before the next case, or its
        // earlier choice would still be pending there.
        ASSERT_TRUE(Pump([&] { return partnerPlayback->State() == game::PlaybackState::Playing; }));
        EXPECT_EQ(Calls("050032").size(), 0u);
    }
}

// The title scene as the scene manager loads it: its root builds the UI manager, whose start
// screen opens the title page.
class TitleSceneLoad : public game::testing::GameTestEngine {};

// Unlike the tests above, nothing here opens the page by hand. The managers and texts the scene
// needs are built first, since this fixture does not start from the out-game UI stage.
TEST_F(TitleSceneLoad, TheSceneOpensTheTitlePage) {
    using platform::scene::SceneManager;
    game::testing::FakeGroupRoads roads;
    roads.solo = true;
    roads.Install();
    Game().PackageName = SoloPackage;
    auto& managers = CreateObject("Managers");
    managers.AddComponent<game::TRUIManager>();
    managers.AddComponent<game::PrefabManager>();
    ASSERT_TRUE(ui_test::InstallDemoTexts(managers));
    auto loading = SceneManager::LoadSceneAsync("TitleScene", true);
    // Waits for the load to end either way; the result is asserted separately, so a failed load
    // shows the loader's own error text.
    ASSERT_TRUE(RunUntil([&] { return loading->IsDone(); }, 30));
    ASSERT_TRUE(loading->Ok()) << loading->Error();
    SceneManager::SetActiveScene(SceneManager::GetSceneByName("TitleScene"));
    // The page opens some frames after the scene becomes active. The cast gives null both for
    // another window and for none, so the wait simply goes on.
    EXPECT_TRUE(RunUntil(
        [] { return dynamic_cast<TitlePageWindow*>(game::UIManager::GetActiveWindow()) != nullptr; }, 60));
}

}  // namespace

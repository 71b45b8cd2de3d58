// The ending list page through taps against the stand-in server in process: a player who has
// reached nothing sees the notice, then locked rows titled as unknown that do nothing; rows
// follow the priority, with the banners of their priority; reading costs a ticket and unlocking
// the row's price in rubies (the price itself is enough), a shortfall opens the shop instead, and
// a drama of chapter lock type 1 makes both free; a solo start deletes slot 1 of the first episode
// with its backup and starts it with the ending; outside the title page a confirmation comes
// first; back leaves through the window history, or hides the page the game screen opened. In
// group play the partner must agree on the ending first (two devices in one room).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/testing/GroupDevices.h"
#include "outgame/tests/EndingListStage.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/ModalMessage.h"
#include "ui/testing/LayoutChecks.h"

namespace {

using game::AdData;
using game::EndingListPageWindow;
using game::EndingListState;
using game::MasterDataManager;

// Makes the stage's PartOf public, because the free functions below call it from outside the
// class.
class EndingListPageTest : public game::testing::EndingListStage {
public:
    using EndingListStage::PartOf;
};

std::string Text(EndingListPageWindow& page, int row, const char* name) {
    auto* text = EndingListPageTest::PartOf<platform::ui::Text>(page, row, name);
    return text ? text->Content() : "<none>";
}
std::string SpriteName(platform::ui::Image* image) {
    return image && image->Sprite() ? image->Sprite()->Name() : "<none>";
}
platform::ui::Image* Banner(EndingListPageWindow& page, int row) {
    return EndingListPageTest::PartOf<platform::ui::Image>(page, row, "Banner");
}

TEST_F(EndingListPageTest, NothingReachedShowsTheNoticeThenLockedUnknownRowsThatDoNothing) {
    // The demo list has three endings. With none of them reached, the page stops in the Modal
    // state and builds its rows only once the notice is closed.
    ServerEndings(standin::DemoEndings().Lists[DramaId]);
    Reached({});
    Wallet(5, 100);
    EndingListPageWindow* page = OpenFromTitle();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->State(), EndingListState::Modal);
    ASSERT_TRUE(Ui().IsActive("ModalEndingList")) << "the notice comes first";
    EXPECT_TRUE(page->List()->Rows().empty()) << "no rows behind the notice yet";

    ASSERT_TRUE(TapObject("BtnOnClickClose"));
    ASSERT_TRUE(RunUntil([&] { return page->State() == EndingListState::Wait; }, 10));
    ASSERT_EQ(page->List()->Rows().size(), 3u);
    const std::string unknown = MasterDataManager::Localised("GSD15_UNKNOWN_LIST");
    // If the lookup handed back the key itself, the comparisons below would match key against key
    // and prove nothing about the text.
    ASSERT_NE(unknown, "GSD15_UNKNOWN_LIST") << "the demo language has the text";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Text(*page, i, "EndTitleText"), unknown);
        EXPECT_EQ(Text(*page, i, "EndDetailText"), unknown);
        EXPECT_TRUE(Shown(*page, i, "LockIcon"));
        EXPECT_TRUE(Shown(*page, i, "RubyButton"));
        EXPECT_FALSE(Shown(*page, i, "TicketButton"));
        // The ruby button is in view but cannot be pressed: with nothing reached yet, unlocking is
        // closed as well as reading.
        EXPECT_FALSE(PartOf<platform::ui::Button>(*page, i, "RubyButton")->Interactable());
        EXPECT_FALSE(PartOf<platform::ui::Button>(*page, i, "Banner")->Interactable());
        EXPECT_TRUE(Shown(*page, i, "Disabled"));
        // The locked picture is numbered by place: row 0 has "ending_banner_0001_lock", row 2
        // "ending_banner_0003_lock".
        EXPECT_EQ(SpriteName(PartOf<platform::ui::Image>(*page, i, "Disabled")),
                  "ending_banner_000" + std::to_string(i + 1) + "_lock");
    }
    // A banner that cannot be clicked takes the tap and starts nothing.
    ASSERT_TRUE(TapPart(*page, 0, "Banner"));
    ASSERT_TRUE(TapPart(*page, 0, "RubyButton"));
    EXPECT_TRUE(Starts().empty()) << "nothing reached: nothing can be started";
    EXPECT_EQ(OpenShop(), "");
}

TEST_F(EndingListPageTest, RowsFollowThePriorityWithTheirBannersAndButtons) {
    // Listed out of order; the ids do not follow the priorities.
    ServerEndings({{30, 2, 3, 20, "ENDING_TITLE_3", "ENDING_DETAIL_3"},
                   {10, 1, 1, 30, "ENDING_TITLE_1", "ENDING_DETAIL_1"},
                   {20, 2, 2, 25, "ENDING_TITLE_2", "ENDING_DETAIL_2"}});
    // One reached ending is enough to skip the notice and to show the real titles on the unreached
    // rows too.
    Reached({10});
    Wallet(1, 0);
    EndingListPageWindow* page = OpenFromTitle();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->State(), EndingListState::Wait) << "an ending reached: no notice";
    EXPECT_FALSE(Ui().IsActive("ModalEndingList"));
    EXPECT_EQ(page->PlayerId(), 77);
    ASSERT_EQ(page->List()->Rows().size(), 3u);

    // What one row has to show; the table below lists the rows in the order expected on the page.
    struct Expect {
        std::int32_t id, price;
        const char* banner;
        bool trueEnd, reached;
    };
    // The server sends ids 30, 10, 20 with priorities 3, 1, 2. Sorted by priority they come as 10,
    // 20, 30, which is not the order of arrival.
    const Expect rows[] = {{10, 30, "ending_banner_0001_unlock", true, true},
                           {20, 25, "ending_banner_0002_unlock", false, false},
                           {30, 20, "ending_banner_0003_unlock", false, false}};
    for (int i = 0; i < 3; ++i) {
        const Expect& e = rows[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(page->List()->GetEndingId(i), e.id);
        EXPECT_EQ(page->List()->GetRuby(i), e.price);
        // The number in the banner's name is the priority, not the id: id 20 has priority 2 and so
        // "ending_banner_0002_unlock".
        EXPECT_EQ(SpriteName(Banner(*page, i)), e.banner);
        // Unreached banners are darkened to 0.6 but keep full alpha, so they are dimmed and not
        // see-through.
        const platform::render::Color tint = Banner(*page, i)->GetColor();
        EXPECT_FLOAT_EQ(tint.r, e.reached ? 1.0f : 0.6f);
        EXPECT_FLOAT_EQ(tint.a, 1.0f);
        EXPECT_EQ(Shown(*page, i, "TrueEnd"), e.trueEnd);
        // The ids are ten times the number in their title key: 20 / 10 gives "ENDING_TITLE_2".
        EXPECT_EQ(Text(*page, i, "EndTitleText"),
                  MasterDataManager::Localised("ENDING_TITLE_" + std::to_string(e.id / 10)));
        EXPECT_EQ(Shown(*page, i, "TicketButton"), e.reached);
        EXPECT_EQ(Shown(*page, i, "RubyButton"), !e.reached);
        EXPECT_EQ(Shown(*page, i, "LockIcon"), !e.reached);
        EXPECT_FALSE(Shown(*page, i, "Disabled"));
        // Unlike on a page with nothing reached, the banner of an unreached row takes taps, since
        // it is a second way to unlock.
        EXPECT_TRUE(PartOf<platform::ui::Button>(*page, i, "Banner")->Interactable());
        // The price is compared just on rows that show the ruby button.
        if (!e.reached) {
            EXPECT_EQ(Text(*page, i, "RubyText"), std::to_string(e.price));
        }
    }
    EXPECT_EQ(Row(*page, 2)->Name(), "Item02") << "rows are named by their place";
    EXPECT_EQ(Text(*page, 0, "TicketText"), "1") << "reading costs a ticket";
    // The three rows have the indices 0 to 2; an index past them gives 0 instead of failing.
    EXPECT_EQ(page->List()->GetEndingId(3), 0) << "past the rows";
    EXPECT_EQ(page->List()->GetRuby(3), 0);

    // A fresh opening asks again and rebuilds: fewer endings, fewer rows.
    game::UIManager::CloseAllWindows();
    ServerEndings({{10, 1, 1, 30, "ENDING_TITLE_1", "ENDING_DETAIL_1"}});
    page = OpenFromTitle();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->List()->Rows().size(), 1u);
}

TEST_F(EndingListPageTest, ReadingAndUnlockingStartTheEndingOrOpenTheShop) {
    // Ending 1 is marked as reached in each case and ending 2 never is, so row 0 is for reading
    // and row 1 for unlocking at 20 rubies.
    ServerEndings({{1, 1, 1, 30, "ENDING_TITLE_1", "ENDING_DETAIL_1"},
                   {2, 2, 2, 20, "ENDING_TITLE_2", "ENDING_DETAIL_2"}});
    // One tap with its wallet. An empty shop field means the ending starts; otherwise it names the
    // shop expected to open.
    struct Case {
        const char* name;
        int tickets, rubies, lockType;
        const char* tap;  // on row 0 (reached) or row 1 (not reached, 20 rubies)
        int row;
        const char* shop;  // empty: the ending starts
    };
    // The price is an inclusive limit: 20 rubies unlock the ending at 20, while 19 open the ruby
    // shop. With lock type 1 both ways work on an empty wallet. The banner does the same as the
    // button shown on its row.
    const Case cases[] = {
        {"read with a ticket", 1, 0, 0, "TicketButton", 0, ""},
        {"read through the banner", 1, 0, 0, "Banner", 0, ""},
        {"read without tickets", 0, 100, 0, "TicketButton", 0, "ticket+not_enough"},
        {"unlock with the exact price", 0, 20, 0, "RubyButton", 1, ""},
        {"unlock one ruby short", 5, 19, 0, "RubyButton", 1, "ruby+not_enough"},
        {"unlock through the banner, short", 5, 19, 0, "Banner", 1, "ruby+not_enough"},
        {"read free without tickets", 0, 0, 1, "TicketButton", 0, ""},
        {"unlock free without rubies", 0, 0, 1, "RubyButton", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded calls pile up over the loop, so a start from the case before would
        // otherwise be counted again.
        roads.calls.clear();
        // The drama's record outlives a pass, so the lock type is written in every case, also to
        // set it back to 0.
        Master().GetDramaMasterData(DramaId)->ChapterLockType = c.lockType;
        Reached({1});
        Wallet(c.tickets, c.rubies);
        EndingListPageWindow* page = OpenFromTitle();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->State(), EndingListState::Wait);
        // Free reading shows on the button as a price of 0 tickets, where the ordinary price is 1.
        if (c.lockType == 1) {
            EXPECT_EQ(Text(*page, 0, "TicketText"), "0");
        }
        ASSERT_TRUE(TapPart(*page, c.row, c.tap));
        EXPECT_EQ(OpenShop(), c.shop);
        if (*c.shop) {
            EXPECT_TRUE(Starts().empty()) << "nothing starts on a shortfall";
            EXPECT_EQ(page->State(), EndingListState::Wait);
        } else {
            const std::int32_t ending = c.row == 0 ? 1 : 2;
            // The order is part of the check: the old slot has to be deleted before the ending
            // starts, or the deletion would hit the save of the new start.
            EXPECT_EQ(Starts(), (std::vector<std::string>{DeletionOfFirstEpisode(), StartOf(ending)}));
            // In solo play the page stays in its sync state after the start; it is in group play
            // that it returns to Wait.
            EXPECT_EQ(page->State(), c.row == 0 ? EndingListState::Sync_ticket : EndingListState::Sync_ruby);
            Server.WithHandlers([](standin::StandinHandlers& h) {
                EXPECT_TRUE(h.State().Endings.Opens.empty()) << "solo play sends no unlock request";
            });
        }
        // An open shop has to go first, so that closing the windows below acts on the page itself.
        CloseModals();
        // The counter runs on over all cases, so just the difference counts: one report after a
        // shortfall, none after a start.
        const int before = closed;
        game::UIManager::CloseAllWindows();
        Frames(2);
        EXPECT_EQ(closed - before, *c.shop ? 1 : 0) << "a started ending no longer reports to the opener";
    }
}

TEST_F(EndingListPageTest, OutsideTheTitlePageAConfirmationComesFirst) {
    ServerEndings({{1, 1, 1, 30, "ENDING_TITLE_1", "ENDING_DETAIL_1"}});
    Reached({1});
    Wallet(1, 0);
    // Opened without data, so the title flag is never set and the page has to ask before it
    // deletes a save.
    EndingListPageWindow* page = Open(nullptr);  // the in-game menu outside a chapter
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsTitle());
    ASSERT_TRUE(TapPart(*page, 0, "TicketButton"));
    // Text first, then the title, joined by a bar.
    EXPECT_EQ(OpenMessage(), MasterDataManager::Localised("GSD15_P10_DLG_DETAIL") + "|" +
                                 MasterDataManager::Localised("GSD15_P10_DLG_TITLE"));
    EXPECT_TRUE(Starts().empty()) << "nothing before the answer";

    ASSERT_NE(ActiveMessage(), nullptr);
    ActiveMessage()->OnClickCancel();
    // The message takes some frames to close; the next tap must reach the row and not the message.
    ASSERT_TRUE(RunUntil([&] { return !OpenMessage(); }, 120));
    EXPECT_TRUE(Starts().empty()) << "cancel starts nothing";
    // Cancelling has to bring the page back to Wait, otherwise the second tap would be ignored.
    EXPECT_EQ(page->State(), EndingListState::Wait);

    ASSERT_TRUE(TapPart(*page, 0, "TicketButton"));
    ASSERT_NE(ActiveMessage(), nullptr);
    ActiveMessage()->OnClickOk();
    // The result of the wait is not checked here: on a timeout the comparison below fails and
    // prints which calls did come.
    RunUntil([&] { return !Starts().empty(); }, 60);
    EXPECT_EQ(Starts(), (std::vector<std::string>{DeletionOfFirstEpisode(), StartOf(1)}));
}

TEST_F(EndingListPageTest, BackLeavesThroughTheHistoryOrHidesThePageOfTheGameScreen) {
    ServerEndings({{1, 1, 1, 30, "ENDING_TITLE_1", "ENDING_DETAIL_1"}});
    Reached({1});
    // This opening sets the title flag that the second opening, which does not pass it, is
    // expected to keep.
    EndingListPageWindow* page = OpenFromTitle();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(TapObject("BtnOnClickBack"));
    Frames(2);
    EXPECT_EQ(page->State(), EndingListState::None);
    EXPECT_FALSE(page->GetGameObject().ActiveSelf()) << "back in the window history";

    // The game screen's opening: the flag stays for later openings without it.
    page = Open(Data(EndingListPageWindow::KeyIsUIManager, false));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsUIManager());
    EXPECT_TRUE(page->IsTitle()) << "a flag not given keeps its value";
    page->OnClickBack();
    EXPECT_FALSE(page->GetGameObject().ActiveSelf());
    // Both ways of leaving report to the opener, once for each of the two openings.
    EXPECT_EQ(closed, 2);
}

TEST_F(EndingListPageTest, AFailedListLeavesAnEmptyPageThatStillGoesBack) {
    // With no list for the drama on the server, the request for the endings cannot be answered
    // with rows.
    Server.WithHandlers([](standin::StandinHandlers& h) { h.State().Endings.Lists.clear(); });
    // A reached ending keeps the notice away, so the page gets to its list without a tap.
    Reached({1});
    EndingListPageWindow* page = OpenFromTitle();
    ASSERT_NE(page, nullptr);
    // The page has to reach Wait even without a list, so that back still works and the player is
    // not stuck.
    EXPECT_EQ(page->State(), EndingListState::Wait);
    EXPECT_FALSE(page->Endings().has_value());
    EXPECT_TRUE(page->List()->Rows().empty());
    EXPECT_FALSE(LoadingOpen()) << "the loading modal is gone";
    page->OnClickBack();
    EXPECT_FALSE(page->GetGameObject().ActiveSelf());
}

// On phone screens every text of the page, its rows, its notice and its ad holds its content
// and lies on the screen (the row texts lie over their banner by design, so overlaps are not
// checked).
class EndingListLayout : public game::testing::EndingListStage,
                         public ::testing::WithParamInterface<ui_test::ScreenCase> {
protected:
    // The screen has to be chosen before the stage sets itself up, so it is passed on at
    // construction.
    EndingListLayout() : EndingListStage(ui_test::ScreenOptions(GetParam())) {}

    // Measures the active texts below the root: each against its own rect, then its place on the
    // screen. Hidden parts are passed over, so a test has to bring a part into view before calling
    // this.
    void ExpectTextsFit(platform::scene::GameObject& root) {
        const platform::scene::Rect screen = ui_test::ScreenRectOf(GetParam());
        for (auto* text : root.GetComponentsInChildren<platform::ui::Text>(false)) {
            if (!text->IsActiveAndEnabled()) continue;
            // Names the text in the failure output, as many rows have parts of the same name.
            const std::string path = platform::drive::UiQuery::PathOf(text->GetGameObject());
            ui_test::ExpectTextFits(*text, *text->GetGameObject().GetTransform().AsRect(), path,
                                    ui_test::WidthCheck::UnbrokenOnly);
            const auto onScreen = platform::drive::UiQuery::ScreenRect(text->GetGameObject());
            // The rect is optional and is dereferenced on the next line, so an empty one has to
            // end the check here.
            ASSERT_TRUE(onScreen) << path;
            ui_test::ExpectOnScreen(*onScreen, screen, path);
        }
    }
};

TEST_P(EndingListLayout, EveryTextFitsAndLiesOnTheScreen) {
    ServerEndings(standin::DemoEndings().Lists[DramaId]);
    Reached({});
    // The ad borrows the keys of an ending's title and detail, so it shows real text of the demo
    // language. As the single entry in the list it leaves no choice between ads.
    AdData ad;
    ad.Title = "ENDING_TITLE_3";
    ad.Detail = "ENDING_DETAIL_3";
    ad.PackageName = "net.example.other";
    ad.Weight = 1;
    // Set before the page opens, so the ad is there when the page fills itself.
    Users().AdDataList = {ad};
    EndingListPageWindow* page = OpenFromTitle();
    ASSERT_NE(page, nullptr);
    // The notice is measured while it is open; once it is closed the same check runs over the page
    // with its locked rows.
    auto* notice = platform::drive::UiQuery::Find("ModalEndingList");
    ASSERT_NE(notice, nullptr);
    ExpectTextsFit(*notice);
    ASSERT_TRUE(TapObject("BtnOnClickClose"));
    ASSERT_TRUE(RunUntil([&] { return page->State() == EndingListState::Wait; }, 10));
    ExpectTextsFit(page->GetGameObject());

    // Reached and unreached rows with their titles and prices.
    game::UIManager::CloseAllWindows();
    // The locked rows showed just the text for unknown endings. A second opening with one ending
    // reached brings out the real titles, the ticket button and the prices.
    Reached({1});
    page = OpenFromTitle();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->List()->Rows().size(), 3u);
    ExpectTextsFit(page->GetGameObject());
}

INSTANTIATE_TEST_SUITE_P(PhoneScreens, EndingListLayout,
                         ::testing::Values(ui_test::ScreenCase{1080, 1920}, ui_test::ScreenCase{1080, 2400}),
                         ui_test::ScreenCaseName);

// Group play on two in-process devices in one room: the choice of ending e is e + 1000 for
// both to agree on, behind the waiting notice with in-game play paused; an agreed read starts
// the ending under the room's identity, an agreed unlock asks the server first and a refused
// unlock keeps the save and starts nothing; another pick shows the failure message.
using game::GroupScenarioManager;
using game::GroupScenarioPlaybackController;

// Two devices live in one process, each with a group manager and a playback controller on the same
// session. The page under test belongs to Self; Partner has no page and makes its choices through
// PartnerPicks.
class EndingListGroupTest : public game::testing::EndingListStage {
protected:
    void SetUp() override {
        EndingListStage::SetUp();
        Game().IsSolo = false;
        Game().LoadedSaveData = std::make_shared<game::UserSaveData>();
        // Installed before the devices are added, because their sessions connect through it.
        service.Install();
        hub = service.hub;
        group = &AddDevice("Self", "nick-self");
        // The page reaches the group through Instance(), so Self's manager has to be the one
        // found. It is checked before the partner's manager exists.
        ASSERT_EQ(GroupScenarioManager::Instance(), group) << "the game finds this device's manager";
        partnerGroup = &AddDevice("Partner", "nick-partner");
        // The controller works on the session its group manager owns, so both sides of a device
        // see the same room.
        playback = &CreateObject("PlaybackSelf").AddComponent<GroupScenarioPlaybackController>();
        playback->SetClient(group->Client());
        partnerPlayback = &CreateObject("PlaybackPartner").AddComponent<GroupScenarioPlaybackController>();
        partnerPlayback->SetClient(partnerGroup->Client());
        // Meeting takes several frames of messages, so the helper is handed this fixture's
        // RunUntil to drive them.
        ASSERT_TRUE(game::testing::MeetInRoom(
            {group->Client(), partnerGroup->Client()},
            [this](const std::function<bool()>& pred, int frames) { return RunUntil(pred, frames); }));
        roads.solo = false;
        // The page gets to its playback controller through the roads, so Self's is put there and
        // not the partner's.
        roads.playback = playback;
        ServerEndings({{7, 1, 1, 30, "ENDING_TITLE_1", "ENDING_DETAIL_1"},
                       {8, 2, 2, 20, "ENDING_TITLE_2", "ENDING_DETAIL_2"}});
    }
    // Undoes SetUp from the end: the stage goes first, while the service its devices use is still
    // installed, then the fixture's share of the hub, then the service.
    void TearDown() override {
        EndingListStage::TearDown();
        hub.reset();
        service.Uninstall();
    }
    // The manager takes over the session and has to hold it before the connection is made, as that
    // goes through Client(). The reference stays valid as long as the scene object does.
    GroupScenarioManager& AddDevice(const std::string& name, const std::string& nick) {
        auto& manager = CreateObject("Group" + name).AddComponent<GroupScenarioManager>();
        manager.SetClient(std::make_unique<game::RealtimeSession>());
        game::testing::ConnectSession(*manager.Client(), nick);
        return manager;
    }
    void PartnerPicks(int choiceId) {
        // The call returns whether the pick was accepted; the outcome comes later through one of
        // the callbacks. The controller should be back in Playing before another pick, which is
        // why the tests wait for that.
        ASSERT_TRUE(partnerPlayback->SelectChoiceOutGame(
            choiceId, [this] { partnerOutcome = "agreed"; },
            [this](game::ChoiceFailureReason reason) {
                partnerOutcome = "failed " + std::to_string(static_cast<int>(reason));
            }));
    }
    bool Waiting() const { return Ui().IsActive("ModalWaitingForSync"); }
    // The start calls of an ending under the room's identity.
    std::vector<std::string> GroupStartOf(std::int32_t ending) const {
        // A missing identity gives -1 and thus a failed comparison instead of a crash. The
        // identity is expected between the deletion and the start, so the ending already runs
        // under it.
        const auto identity = group->GetGroupScenarioIdentity();
        return {DeletionOfFirstEpisode(), "SetIdentity:" + std::to_string(identity ? identity->PlayerId : -1),
                StartOf(ending)};
    }

    game::testing::LoopbackService service;
    std::shared_ptr<platform::realtime::LoopbackHub> hub;
    // These pointers own nothing: the components belong to scene objects created in SetUp.
    GroupScenarioManager* group = nullptr;
    GroupScenarioManager* partnerGroup = nullptr;
    GroupScenarioPlaybackController* playback = nullptr;
    GroupScenarioPlaybackController* partnerPlayback = nullptr;
    // Empty until a callback has run, then "agreed" or "failed" with the number of the reason.
    // Tests clear it before another pick, so that waiting for a text waits for the new outcome.
    std::string partnerOutcome;
};

TEST_F(EndingListGroupTest, AnAgreedReadStartsTheEndingAndAnotherPickShowsTheFailure) {
    Reached({7, 8});
    Wallet(1, 0);
    EndingListPageWindow* page = OpenFromTitle();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(TapPart(*page, 0, "TicketButton"));
    EXPECT_EQ(page->State(), EndingListState::Sync_ticket);
    EXPECT_TRUE(Waiting()) << "the waiting notice blocks the page";
    EXPECT_TRUE(playback->IsPausedInGame());
    // Gives a premature start a full second to show up before the partner has picked.
    Seconds(1);
    EXPECT_TRUE(Starts().empty()) << "nothing starts before the partner agrees";

    PartnerPicks(1007);
    ASSERT_TRUE(RunUntil([&] { return !Starts().empty(); }, 600));
    EXPECT_EQ(partnerOutcome, "agreed") << "ending 7 is the choice 1007 on both devices";
    EXPECT_EQ(Starts(), GroupStartOf(7));
    EXPECT_FALSE(Waiting());
    EXPECT_FALSE(playback->IsPausedInGame());
    // Unlike a solo start, an agreed one leaves the page ready for the next pick, which the second
    // half of the test uses.
    EXPECT_EQ(page->State(), EndingListState::Wait);

    roads.calls.clear();
    partnerOutcome.clear();
    // The partner's controller needs some frames to leave the first choice; a pick made before
    // that might not be accepted.
    ASSERT_TRUE(RunUntil([&] { return partnerPlayback->State() == game::PlaybackState::Playing; }, 120));
    // Row 1 is ending 8, so this device picks 1008 while the partner picks 1007 and the two cannot
    // agree.
    ASSERT_TRUE(TapPart(*page, 1, "TicketButton"));
    PartnerPicks(1007);
    // Both devices have to be done: the page may be back in Wait before the partner's callback has
    // run, or the other way round.
    ASSERT_TRUE(
        RunUntil([&] { return page->State() == EndingListState::Wait && !partnerOutcome.empty(); }, 600));
    Frames(2);
    EXPECT_EQ(partnerOutcome, "failed 0");
    const std::optional<std::string> message = OpenMessage();
    ASSERT_TRUE(message.has_value()) << "the failure is shown";
    // The bar pins the match to the message's title and leaves its text open.
    EXPECT_NE(message->find("|" + MasterDataManager::Localised("GSD17_DLG_UNMATCH_TITLE")), std::string::npos)
        << *message;
    EXPECT_TRUE(Starts().empty());
    EXPECT_FALSE(Waiting());
    EXPECT_FALSE(playback->IsPausedInGame());
}

TEST_F(EndingListGroupTest, AnAgreedUnlockAsksTheServerAndARefusedOneKeepsTheSave) {
    struct Case {
        const char* name;
        int serverRubies;  // the server refuses the unlock below the price (20)
        bool unlocked;
    };
    // The device holds 20 rubies in both cases, exactly the price, so its own check passes. The
    // server's 50 or 0 alone decides between unlocking and refusal.
    const Case cases[] = {{"the server unlocks it", 50, true}, {"the server refuses it", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        roads.calls.clear();
        partnerOutcome.clear();
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            h.State().UserStatus.Set("ruby", platform::Value(std::int32_t{c.serverRubies}));
            // The server's state lasts over both cases, so the unlock of the first would otherwise
            // be counted in the second.
            h.State().Endings.Opens.clear();
        });
        Reached({7});
        Wallet(0, 20);
        EndingListPageWindow* page = OpenFromTitle();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(RunUntil([&] { return partnerPlayback->State() == game::PlaybackState::Playing; }, 120));
        ASSERT_TRUE(TapPart(*page, 1, "RubyButton"));
        EXPECT_EQ(page->State(), EndingListState::Sync_ruby);
        // Ending 8 gives the choice 1008, the same as the tap on row 1, so the devices agree in
        // both cases and the difference comes from the server.
        PartnerPicks(1008);
        // The limit is larger than for an agreed read because the server's answer to the unlock
        // comes on top of the agreement.
        ASSERT_TRUE(RunUntil([&] { return page->State() == EndingListState::Wait; }, 900));
        Frames(2);
        EXPECT_FALSE(LoadingOpen()) << "the loading modal is gone either way";
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            // The list holds the unlocks the server granted, so a refused request leaves it empty.
            // A failed ASSERT leaves just this lambda, which still keeps the access to element 0
            // from running on an empty list.
            ASSERT_EQ(h.State().Endings.Opens.size(), c.unlocked ? 1u : 0u);
            if (c.unlocked) {
                EXPECT_EQ(h.State().Endings.Opens[0]["ending_id"].AsString(), "8");
            }
        });
        if (c.unlocked) {
            EXPECT_EQ(Starts(), GroupStartOf(8));
        } else {
            EXPECT_TRUE(Starts().empty()) << "a refused unlock keeps save slot 1 and starts nothing";
        }
        // A message left by the refusal would cover the page of the next case.
        CloseModals();
        game::UIManager::CloseAllWindows();
        Frames(2);
    }
}

}  // namespace

// The ending rank page on the in-game UI, asking the stand-in server in process: the player data
// asked for only while there is none, the ending list for the player and the save's drama, the
// true or the alternate panel with the ending's texts on a page kept and opened again (an ending
// missing from the list shows the alternate panel without the last ending's texts), a failed list
// leaving the panels hidden with the buttons working, and the buttons acting only once the list
// has answered: Continue closes the page once and, in solo play, asks the title for the ending
// tutorial.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "gamescreen/GameUIManager.h"
#include "outgame/EndingRankPageWindow.h"
#include "outgame/ModalCommonMenu.h"
#include "outgame/TitlePageWindow.h"
#include "outgame/testing/FakeGroupRoads.h"
#include "platform/formats/MsgPack.h"
#include "platform/ui/Text.h"
#include "tools/standin/RecordedCalls.h"
#include "tools/standin/StandinServer.h"
#include "tools/standin/StandinStory.h"
#include "ui/ModalFacade.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::EndingRankPageWindow;
using game::EndingRankState;
using game::MasterDataManager;

class EndingRankPageTest : public ui_test::OutGameUITest {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        game::TitlePageWindow::ShowSoloTutorial = false;
        roads.Install();
        game::DramaMasterData drama;
        drama.DramaId = standin::DemoDramaId;
        drama.PackageName = "net.sorvane.demo";
        MasterDataManager::Instance()->SetDramaMasterData(drama);
        ServeApiFrom(Server, *m_managers);
        Step();
        bool authorised = false;
        game::NetworkManager::Instance()->OauthRequest([&] { authorised = true; }, [] {});
        ASSERT_TRUE(RunUntil([&] { return authorised; }));
        // The in-game UI the chapter end opens the page on.
        auto& root = CreateObject("GameUIManager", true);
        auto& camera = CreateObject("UICamera", true, &root.GetTransform());
        gameUi = &root.AddComponent<game::GameUIManager>();
        gameUi->UICamera = camera.AddComponent<platform::render::Camera>();
        gameUi->BuildScreen();
        Step();
    }
    void TearDown() override {
        game::TitlePageWindow::ShowSoloTutorial = false;
        OutGameUITest::TearDown();
    }

    // Opens the page for the ending and runs it until its buttons act.
    EndingRankPageWindow* Open(int endingId) {
        auto data = std::make_shared<game::UIDataMap>();
        (*data)[EndingRankPageWindow::KeyEndingId] = endingId;
        EndingRankPageWindow* page = gameUi->OpenEndingRank(data, [this](const game::UIData&) { ++closed; });
        if (!page) {
            ADD_FAILURE() << "the page did not open";
            return nullptr;
        }
        EXPECT_NE(page->State(), EndingRankState::Wait) << "the buttons wait for the new list";
        if (!RunUntil([&] { return page->State() == EndingRankState::Wait; }, 120)) return nullptr;
        return page;
    }

    std::vector<platform::Value> Calls(const std::string& id) const {
        return standin::RecordedCalls(Server, id);
    }

    static bool Shown(const platform::Ref<platform::scene::Transform>& panel) {
        return panel && panel->GetGameObject().ActiveSelf();
    }

    standin::StandinServer Server;
    game::testing::FakeGroupRoads roads;
    game::GameUIManager* gameUi = nullptr;
    int closed = 0;
};

// One page, kept and opened again for each ending in turn: each opening asks for the list anew
// and shows only what the new ending has. The player data is asked for once, while there is none.
TEST_F(EndingRankPageTest, EachOpeningShowsThePanelAndTextsOfItsEnding) {
    roads.scenarioSave = std::make_shared<game::UserScenarioSaveData>();
    roads.scenarioSave->PartnerMatchingIdentifier = "mi-partner";
    struct Case {
        int ending;
        bool truePanel, alternatePanel;
        const char* title;  // key of the title on the shown panel; none: empty
        const char* detail;
    };
    const Case cases[] = {
        {2, false, true, "ENDING_TITLE_2", "ENDING_DETAIL_2"},
        {9, false, true, nullptr, nullptr},  // not in the list: nothing of ending 2 stays
        {1, true, false, "ENDING_TITLE_1", "ENDING_DETAIL_1"},
    };
    EndingRankPageWindow* first = nullptr;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.ending);
        EndingRankPageWindow* page = Open(c.ending);
        ASSERT_TRUE(page);
        if (!first) first = page;
        EXPECT_EQ(page, first) << "kept, not made again";
        EXPECT_EQ(page->EndingId(), c.ending);
        EXPECT_EQ(Shown(page->m_TrueEnd), c.truePanel);
        EXPECT_EQ(Shown(page->m_AlternateEnd), c.alternatePanel);
        const std::string title = c.title ? MasterDataManager::Localised(c.title) : "";
        EXPECT_EQ(page->m_TitleTrue->Content(), c.truePanel ? title : "");
        EXPECT_EQ(page->m_TitleAlternate->Content(), c.alternatePanel ? title : "");
        EXPECT_EQ(page->m_Detail->Content(), c.detail ? MasterDataManager::Localised(c.detail) : "");

        const auto lists = Calls("050023");
        ASSERT_EQ(lists.size(), i + 1) << "one list request per opening";
        EXPECT_EQ(lists.back()["player_id"].AsString(), "101") << "the player id of the player data";
        EXPECT_EQ(lists.back()["drama_id"].AsString(), "1") << "the save's drama 0 became the current drama";
        EXPECT_EQ(lists.back()["partner_matching_identifier"].AsString(), "mi-partner");
        EXPECT_EQ(Calls("010009").size(), 1u) << "the player data only while there is none";
        EXPECT_FALSE(LoadingOpen());
        page->OnClickContinue();
        EXPECT_EQ(closed, static_cast<int>(i + 1));
    }
}

// Opened again while it still shows, the page takes one place in the window stack: once it
// closes, nothing brings it back.
TEST_F(EndingRankPageTest, OpenedAgainWhileShowingThePageClosesForGood) {
    ASSERT_TRUE(Open(1));
    EndingRankPageWindow* page = Open(2);
    ASSERT_TRUE(page);
    page->OnClickContinue();
    Step();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(page->GetGameObject().ActiveSelf());
    for (const auto& [order, window] : gameUi->Windows()) EXPECT_NE(window.Get(), page) << order;
}

// A list the server does not give: both panels stay hidden, and once the API client's error
// dialog is through the buttons work.
TEST_F(EndingRankPageTest, AFailedListLeavesThePanelsHiddenAndTheButtonsWorking) {
    Open(1);  // the player data is there now
    Log().Clear();
    standin::ScriptedReply reply;
    reply.HttpStatus = 500;
    Server.Script("/api", reply);
    EndingRankPageWindow* page = Open(1);
    ASSERT_TRUE(page);
    EXPECT_TRUE(Log().Contains("The server could not be reached")) << Log().Tail();
    EXPECT_FALSE(page->EndingList());
    EXPECT_FALSE(Shown(page->m_TrueEnd));
    EXPECT_FALSE(Shown(page->m_AlternateEnd));
    EXPECT_FALSE(LoadingOpen());
    const int before = closed;
    ASSERT_TRUE(TapObject("BtnOnClickContinue"));
    Frames(2);
    EXPECT_EQ(closed, before + 1);
}

// Before the list has answered the buttons do nothing; Continue then closes the page once however
// often it is tapped in a frame, and only solo play asks the title for the ending tutorial.
TEST_F(EndingRankPageTest, TheButtonsActOnceTheListHasAnsweredAndContinueClosesOnce) {
    for (const bool solo : {false, true}) {
        SCOPED_TRACE(solo ? "solo" : "group");
        roads.solo = solo;
        game::TitlePageWindow::ShowSoloTutorial = false;
        closed = 0;
        auto data = std::make_shared<game::UIDataMap>();
        (*data)[EndingRankPageWindow::KeyEndingId] = 1;
        EndingRankPageWindow* page = gameUi->OpenEndingRank(data, [this](const game::UIData&) { ++closed; });
        ASSERT_TRUE(page);
        page->OnClickContinue();
        page->OnClickMenu();
        EXPECT_EQ(closed, 0) << "Continue waits for the list";
        EXPECT_FALSE(game::ModalFacade::FindOpenModal<game::ModalCommonMenu>()) << "so does the menu";
        ASSERT_TRUE(RunUntil([&] { return page->State() == EndingRankState::Wait; }, 120));

        ASSERT_TRUE(TapObject("BtnOnClickMenu"));
        Frames(2);
        auto* menu = game::ModalFacade::FindOpenModal<game::ModalCommonMenu>();
        ASSERT_TRUE(menu) << "the menu opens in Wait";
        menu->HideImmediately();
        Frames(2);

        page->OnClickContinue();
        page->OnClickContinue();
        EXPECT_EQ(closed, 1) << "the page closes once";
        EXPECT_FALSE(page->GetGameObject().ActiveSelf());
        EXPECT_EQ(game::TitlePageWindow::ShowSoloTutorial, solo);
    }
}

}  // namespace

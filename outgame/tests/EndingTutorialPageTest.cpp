// The ending tutorial page on the out-game UI: the panel and texts of the play mode; start taken
// only once the canvas has faded in (at once when it was visible already, as a fade with nothing
// to do reports no end) and only once; then on to the ending list in the tutorial's place in the
// history, or, when the title asked for the tutorial after a solo ending, back to the title with
// the request cleared. Both panels read well on phone screens.
#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "data/MasterDataManager.h"
#include "outgame/EndingListPageWindow.h"
#include "outgame/EndingTutorialPageWindow.h"
#include "outgame/TitlePageWindow.h"
#include "outgame/testing/FakeGroupRoads.h"
#include "platform/storage/Resources.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "ui/testing/LayoutChecks.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::EndingTutorialPageWindow;
using game::EndingTutorialState;
using game::MasterDataManager;
using game::UIManager;

constexpr const char* TutorialPath = "Windows/EndingTutorialPage";
constexpr const char* TitlePath = "Windows/TitleStandIn";
// The page the tutorial was opened from: a plain window, so that going back to it is all that
// is looked at.
constexpr const char* TitleStandIn = R"({"name": "TitleStandIn",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
  "components": [{"type": "TRUIWindow"}]})";

class EndingTutorialPageTest : public ui_test::OutGameUITest {
protected:
    explicit EndingTutorialPageTest(platform::testing::TestOptions options = {}) : OutGameUITest(options) {}
    void SetUp() override {
        OutGameUITest::SetUp();
        game::TitlePageWindow::ShowSoloTutorial = false;
        roads.Install();
        platform::storage::Resources::AddVirtual("Prefabs/Windows/TitleStandIn.json", TitleStandIn);
        UIManager::ChangeWindow(TitlePath, nullptr, nullptr);
    }
    void TearDown() override {
        game::TitlePageWindow::ShowSoloTutorial = false;
        OutGameUITest::TearDown();
    }

    EndingTutorialPageWindow* Open() {
        UIManager::ChangeWindow(TutorialPath, nullptr, nullptr);
        auto* page = dynamic_cast<EndingTutorialPageWindow*>(UIManager::GetActiveWindow());
        if (!page) ADD_FAILURE() << "the tutorial did not open";
        return page;
    }
    float CanvasAlpha() const {
        return m_manager->m_CanvasObj->GetGameObject().GetComponent<platform::ui::CanvasGroup>()->Alpha();
    }
    std::string ActiveWindow() const {
        game::TRUIBase* window = UIManager::GetActiveWindow();
        return window ? window->GetGameObject().Name() : std::string();
    }
    std::vector<std::string> History() const {
        std::vector<std::string> out;
        for (const auto& entry : m_manager->History()) out.push_back(entry.Path);
        return out;
    }

    game::testing::FakeGroupRoads roads;
};

TEST_F(EndingTutorialPageTest, ThePanelAndTextsFollowThePlayMode) {
    for (const bool solo : {true, false}) {
        SCOPED_TRACE(solo ? "solo" : "group");
        roads.solo = solo;
        EndingTutorialPageWindow* page = Open();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->ssObj->GetGameObject().ActiveSelf(), solo);
        EXPECT_EQ(page->gsObj->GetGameObject().ActiveSelf(), !solo);
        const platform::Ref<platform::ui::Text>& title = solo ? page->ssTitle : page->gsTitle;
        const platform::Ref<platform::ui::Text>& text = solo ? page->ssDescription : page->gsDescription;
        EXPECT_EQ(title->Content(), MasterDataManager::Localised(solo ? "GSD15_ENDING_TUTORIAL_SS_TITLE"
                                                                      : "GSD15_ENDING_TUTORIAL_GS_TITLE"));
        EXPECT_EQ(text->Content(),
                  MasterDataManager::Localised(solo ? "GSD15_ENDING_TUTORIAL_SS_DESCRIPTION"
                                                    : "GSD15_ENDING_TUTORIAL_GS_DESCRIPTION"));
        EXPECT_NE(title->Content().rfind("GSD15_", 0), 0u) << "the demo language has the texts";
        EXPECT_EQ(page->startBtnText->Content(), "Start");
        UIManager::OnBackWindow();
    }
}

// Start before the fade-in has ended does nothing; afterwards one start of several leads to the
// ending list "is_title", and back from the list skips the tutorial.
TEST_F(EndingTutorialPageTest, StartActsOnceAfterTheFadeInAndLeadsToTheListInTheTutorialsPlace) {
    m_manager->FadeCanvasDirectly(false);
    EndingTutorialPageWindow* page = Open();
    ASSERT_TRUE(page);
    Step();
    page->OnClickStart();
    Step();
    EXPECT_EQ(ActiveWindow(), "EndingTutorialPage") << "start waits for the fade-in";
    ASSERT_TRUE(RunUntil([&] { return page->State() == EndingTutorialState::Idle; }, 60));
    EXPECT_EQ(CanvasAlpha(), 1.0f);

    page->OnClickStart();
    page->OnClickStart();
    ASSERT_TRUE(RunUntil([&] { return ActiveWindow() == "EndingListPage"; }, 60));
    Seconds(0.5);
    EXPECT_EQ(History(), (std::vector<std::string>{TitlePath, game::EndingListPageWindow::PagePath}))
        << "the tutorial's place, once";
    const std::optional<std::any> isTitle = UIManager::GetActiveWindow()->Data().GetItem("is_title");
    ASSERT_TRUE(isTitle && std::any_cast<bool>(&*isTitle));
    EXPECT_TRUE(std::any_cast<bool>(*isTitle));
    UIManager::OnBackWindow();
    EXPECT_EQ(ActiveWindow(), "TitleStandIn");
}

// The title opened the tutorial after a solo ending: start goes back to the title and clears the
// request, so the title's next visit does not open the tutorial again. A canvas visible already
// takes start at once.
TEST_F(EndingTutorialPageTest, AfterASoloEndingStartGoesBackToTheTitle) {
    roads.solo = true;
    game::TitlePageWindow::ShowSoloTutorial = true;
    ASSERT_EQ(CanvasAlpha(), 1.0f);
    EndingTutorialPageWindow* page = Open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->State(), EndingTutorialState::Idle) << "nothing to fade in";
    ASSERT_TRUE(TapObject("BtnOnClickStart"));
    ASSERT_TRUE(RunUntil([&] { return ActiveWindow() == "TitleStandIn"; }, 60));
    EXPECT_FALSE(game::TitlePageWindow::ShowSoloTutorial);
    EXPECT_EQ(History(), std::vector<std::string>{TitlePath});
}

class EndingTutorialPageLayout : public EndingTutorialPageTest,
                                 public ::testing::WithParamInterface<ui_test::ScreenCase> {
protected:
    EndingTutorialPageLayout() : EndingTutorialPageTest(ui_test::ScreenOptions(GetParam())) {}
};

TEST_P(EndingTutorialPageLayout, BothPanelsReadWell) {
    const auto screen = ui_test::ScreenRectOf(GetParam());
    for (const bool solo : {true, false}) {
        SCOPED_TRACE(solo ? "solo" : "group");
        roads.solo = solo;
        EndingTutorialPageWindow* page = Open();
        ASSERT_TRUE(page);
        Frames(2);
        ui_test::ExpectTemplateReadable(page->GetGameObject(), screen);
        UIManager::OnBackWindow();
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneScreens, EndingTutorialPageLayout,
                         ::testing::Values(ui_test::ScreenCase{1080, 1920}, ui_test::ScreenCase{1080, 2160}),
                         ui_test::ScreenCaseName);

}  // namespace

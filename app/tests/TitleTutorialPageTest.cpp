// The title tutorial in the login chain, against the stand-in server answering in process: a
// player whose first questionnaire is answered but whose tutorial is not finished meets the
// page after the start-up login. Swiped by drags, its start button shows from the third page on
// and stays; start, taken once after the fade-in, makes the only package current and the chain
// logs in fully into the chapter, or opens the play-mode page when the install offers both.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "api/testing/ApiTestServer.h"
#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "app/LoginManager.h"
#include "app/LoginScreen.h"
#include "app/PushTokenManager.h"
#include "app/TitleTutorialPageWindow.h"
#include "app/testing/LoginStage.h"
#include "data/UserDataManager.h"
#include "platform/drive/UiQuery.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Text.h"
#include "tools/standin/StandinHandlers.h"
#include "ui/PrefabManager.h"
#include "ui/ScrollRectSnap.h"
#include "ui/TRUIManager.h"
#include "ui/UIManager.h"
#include "ui/testing/LayoutChecks.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::TitleTutorialPageState;
using game::TitleTutorialPageWindow;
using game::UIManager;
using platform::Value;

using game::testing::StartRecordingGame;

// The play-mode page as these tests see it: a plain page under its path.
constexpr const char* PlayModeStandIn = R"({"name": "SelectPlayModePage",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
  "components": [{"type": "TRUIWindow"}]})";

class TitleTutorial : public game::testing::LoginStage {
protected:
    void SetUp() override {
        LoginStage::SetUp();
        Game = &AddLoginManagers<StartRecordingGame>("net.sorvane.demo");
        Step();
        // Known to the server with a scenario save, the first questionnaire answered, the
        // tutorial not finished.
        Server.WithHandlers([](standin::StandinHandlers& h) {
            h.State().Login.LoginBonus.Set("is_finish_tutorial", Value(std::int32_t{0}));
            h.State().Questionnaires.Answered.insert(1);
            h.State().UserStatus.Set("matching_identifier", Value("standin-match"));
            platform::ValueMap save;
            save.Set("matching_identifier", Value("standin-match"));
            h.State().GroupEpisodes.ScenarioSaves[standin::DemoDramaId].push_back(Value(std::move(save)));
            // The texts of the player's language, as the server has them.
            bool ok = false;
            h.State().I18n[1] = standin::StandinHandlers::FromJson(
                R"([["TITLE_TUTORIAL_1", "Tap to read on."], ["TITLE_TUTORIAL_2", "Choose."],
                    ["TITLE_TUTORIAL_3", "Play alone or together."], ["COMMON_START_BUTTON", "Go"]])",
                ok);
            ASSERT_TRUE(ok);
        });
        platform::storage::Resources::AddVirtual("Prefabs/Windows/SelectPlayModePage.json", PlayModeStandIn);
    }

    void Packages(const std::vector<std::pair<std::string, bool>>& packages) {
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            h.State().Catalogue.Packages.clear();
            for (const auto& [name, solo] : packages) {
                platform::ValueMap entry;
                entry.Set("package_name", Value(name));
                entry.Set("is_solo", Value(solo));
                h.State().Catalogue.Packages.push_back(Value(std::move(entry)));
            }
        });
    }

    // The login scene up to the tutorial page, faded in and taking its start.
    TitleTutorialPageWindow* StartAtTutorial() {
        CreateObject("SceneManagers").AddComponent<game::GlobalSceneManager>();
        TitleTutorialPageWindow* page = nullptr;
        const bool shown = Pump(
            [&] {
                page = dynamic_cast<TitleTutorialPageWindow*>(
                    UIManager::IsInstantiated() ? UIManager::GetActiveWindow() : nullptr);
                return page != nullptr;
            },
            30);
        if (!shown) return nullptr;
        Snap = page->scrollRectSnap.Get();
        if (!Snap || !Pump([&] { return page->State() == TitleTutorialPageState::Idle; })) return nullptr;
        return page;
    }
    glm::vec2 Centre() { return platform::drive::UiQuery::ScreenRect(Snap->GetGameObject())->center(); }
    // A drag of half a page toward the next page (or back), then frames until the view rests.
    void Swipe(bool next) {
        const float half = platform::drive::UiQuery::ScreenRect(Snap->GetGameObject())->width / 2;
        const glm::vec2 from = Centre() + glm::vec2(next ? half * 0.5f : -half * 0.5f, 0);
        Drag(from, from + glm::vec2(next ? -half : half, 0), 20);
        Step();
        RunUntil([this] { return Snap->NormalizedPosition() == Snap->TargetPosition(); }, 300);
        Step();
    }
    bool StartShown(const TitleTutorialPageWindow& page) const {
        return page.buttonTarget && page.buttonTarget->ActiveInHierarchy();
    }
    bool TapStart(TitleTutorialPageWindow& page) {
        if (!TapObject(platform::drive::UiQuery::PathOf(*page.buttonTarget))) return false;
        Frames(2);  // the button calls its method on the next frame
        return true;
    }

    StartRecordingGame* Game = nullptr;
    game::ScrollRectSnap* Snap = nullptr;
};

TEST_F(TitleTutorial, TheStartButtonShowsFromTheThirdPageAndStartContinuesTheLogin) {
    Packages({{"net.sorvane.demo", true}});
    TitleTutorialPageWindow* page = StartAtTutorial();
    ASSERT_NE(page, nullptr) << Log().Tail();
    EXPECT_EQ(Snap->HPageNum(), TitleTutorialPageWindow::PageCount);
    ASSERT_EQ(page->tutorialTextList.size(), 3u);
    EXPECT_EQ(page->tutorialTextList[0]->Content(), "Tap to read on.");
    EXPECT_EQ(page->tutorialTextList[2]->Content(), "Play alone or together.");
    EXPECT_EQ(page->m_startText->Content(), "Go");

    struct SwipeCase {
        bool next;
        int page;
        bool startShown;
    };
    // Shown once the third page was reached, and kept when swiping back.
    const SwipeCase swipes[] = {{true, 1, false}, {true, 2, true}, {false, 1, true}, {false, 0, true}};
    EXPECT_FALSE(StartShown(*page));
    for (const SwipeCase& s : swipes) {
        SCOPED_TRACE(s.page);
        Swipe(s.next);
        EXPECT_EQ(page->CurrentPage(), s.page);
        EXPECT_EQ(StartShown(*page), s.startShown);
    }

    ASSERT_TRUE(TapStart(*page));
    EXPECT_FALSE(page->GetGameObject().ActiveSelf()) << "the page steps aside for the chain";
    EXPECT_EQ(Game->PackageName, "net.sorvane.demo");
    EXPECT_TRUE(Game->IsSolo);
    ASSERT_TRUE(Pump([&] { return !Game->Starts.empty(); }, 30)) << Log().Tail();
    EXPECT_EQ(Game->Starts, std::vector<std::string>{"1/1/0/true"});
}

TEST_F(TitleTutorial, WithBothPackagesStartOpensThePlayModePage) {
    Packages({{"net.sorvane.demo", true}, {"net.sorvane.group", false}});
    TitleTutorialPageWindow* page = StartAtTutorial();
    ASSERT_NE(page, nullptr) << Log().Tail();
    Swipe(true);
    Swipe(true);
    const std::string package = Game->PackageName;
    ASSERT_TRUE(TapStart(*page));
    game::TRUIBase* window = UIManager::GetActiveWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetGameObject().Name(), "SelectPlayModePage");
    EXPECT_EQ(Game->PackageName, package) << "the play-mode page makes the choice";
    Seconds(3);
    EXPECT_TRUE(Game->Starts.empty()) << "the login waits for the choice";
}

TEST_F(TitleTutorial, StartIsTakenOnceAnOpeningAndOnlyAfterItsFadeIn) {
    Packages({{"net.sorvane.demo", true}});
    TitleTutorialPageWindow* page = StartAtTutorial();
    ASSERT_NE(page, nullptr) << Log().Tail();
    Swipe(true);
    Swipe(true);
    ASSERT_TRUE(StartShown(*page));

    // Opened again on a hidden canvas: start waits for the fade-in to end.
    UIManager::Instance()->FadeCanvasDirectly(false);
    page->Open();
    EXPECT_EQ(page->State(), TitleTutorialPageState::None);
    page->OnClickStart();
    EXPECT_TRUE(page->GetGameObject().ActiveSelf()) << "taken during the fade-in";
    ASSERT_TRUE(RunUntil([&] { return page->State() == TitleTutorialPageState::Idle; }, 120));

    page->OnClickStart();
    page->OnClickStart();
    EXPECT_FALSE(page->GetGameObject().ActiveSelf());
    ASSERT_TRUE(Pump([&] { return !Game->Starts.empty(); }, 30)) << Log().Tail();
    Seconds(2);
    EXPECT_EQ(Game->Starts.size(), 1u) << "one start, one full login";
}

TEST_F(TitleTutorial, AStartWhoseChoiceFailsLeavesThePageToBeTappedAgain) {
    Packages({{"net.sorvane.demo", true}});
    TitleTutorialPageWindow* page = StartAtTutorial();
    ASSERT_NE(page, nullptr) << Log().Tail();
    Swipe(true);
    Swipe(true);
    // The install names no package by the time Start is tapped: nothing to go on with.
    Game->SetPackageNameList({"", ""});
    ASSERT_TRUE(TapStart(*page));
    EXPECT_TRUE(page->GetGameObject().ActiveSelf()) << "no empty screen: the page stays";
    EXPECT_EQ(page->State(), TitleTutorialPageState::Idle);
    Seconds(2);
    EXPECT_TRUE(Game->Starts.empty());
}

// Each page as it shows on a phone screen, its start button shown: its text and the controls
// read well. The other pages, masked out beside the view, are set aside for the check.
class TitleTutorialLayout : public ui_test::OutGameUITest,
                            public ::testing::WithParamInterface<ui_test::ScreenCase> {
protected:
    TitleTutorialLayout() : OutGameUITest(ui_test::ScreenOptions(GetParam())) {}
};

TEST_P(TitleTutorialLayout, EveryPageReadsWell) {
    UIManager::ChangeWindow(game::LoginScreen::TitleTutorialPage, nullptr, nullptr);
    Frames(2);
    auto* page = dynamic_cast<TitleTutorialPageWindow*>(UIManager::GetActiveWindow());
    ASSERT_NE(page, nullptr);
    game::ScrollRectSnap* snap = page->scrollRectSnap.Get();
    ASSERT_NE(snap, nullptr);
    ExpectEveryPageReadable(page->GetGameObject(), *snap, page->buttonTarget.Get(),
                            ui_test::ScreenRectOf(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(PhoneScreens, TitleTutorialLayout,
                         ::testing::Values(ui_test::ScreenCase{1080, 1920}, ui_test::ScreenCase{1080, 2160}),
                         ui_test::ScreenCaseName);

}  // namespace

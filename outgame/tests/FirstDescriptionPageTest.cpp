// The first-run scene as the game loads it: the scene root brings the UI manager, which opens the
// first-run screen, which opens the description page. Swiped by drags, the background follows
// the page and the start button shows from the last page on; start, taken once after the
// fade-in, fades the canvas out, then marks the title tutorial done and loads matching.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "outgame/FirstDescriptionPageWindow.h"
#include "outgame/FirstScreen.h"
#include "outgame/ModalCommonMenu.h"
#include "outgame/testing/FakeGroupRoads.h"
#include "platform/drive/UiQuery.h"
#include "platform/render/Sprite.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabManager.h"
#include "ui/ScrollRectSnap.h"
#include "ui/TRUIManager.h"
#include "ui/UIManager.h"
#include "ui/testing/LayoutChecks.h"
#include "ui/testing/UITestManager.h"
#include "ui/testing/UITestTexts.h"

namespace {

using game::FirstDescriptionPageState;
using game::FirstDescriptionPageWindow;
using platform::drive::UiQuery;

class FirstScene : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        roads.Install();
        Game().PackageName = "net.sorvane.demo";
        auto& kept = CreateObject("GlobalScene");
        kept.AddComponent<game::TRUIManager>();
        kept.AddComponent<game::PrefabManager>();
        ASSERT_TRUE(ui_test::InstallDemoTexts(kept));
        using platform::scene::SceneManager;
        auto loading = SceneManager::LoadSceneAsync("FirstScene", true);
        ASSERT_TRUE(RunUntil([&] { return loading->IsDone(); }, 30));
        ASSERT_TRUE(loading->Ok()) << loading->Error();
        ASSERT_TRUE(RunUntil([this] { return (Page = ActivePage()) != nullptr; }, 60)) << Log().Tail();
        Snap = Page->m_ScrollRectSnap.Get();
        ASSERT_NE(Snap, nullptr);
    }
    static FirstDescriptionPageWindow* ActivePage() {
        return dynamic_cast<FirstDescriptionPageWindow*>(
            game::UIManager::IsInstantiated() ? game::UIManager::GetActiveWindow() : nullptr);
    }
    // A drag of half a page toward the next page (or back), then frames until the view rests.
    void Swipe(bool next) {
        const platform::scene::Rect view = *UiQuery::ScreenRect(Snap->GetGameObject());
        const float quarter = view.width / 4;
        const glm::vec2 from = view.center() + glm::vec2(next ? quarter : -quarter, 0);
        Drag(from, from + glm::vec2(next ? -2 * quarter : 2 * quarter, 0), 20);
        Step();
        RunUntil([this] { return Snap->NormalizedPosition() == Snap->TargetPosition(); }, 300);
        Step();
    }
    std::string Background() const {
        const auto& sprite = Page->m_BG->Sprite();
        return sprite ? sprite->Name() : std::string();
    }
    bool StartShown() const { return Page->m_ButtonTarget && Page->m_ButtonTarget->ActiveInHierarchy(); }
    bool TapStart() {
        if (!TapObject(UiQuery::PathOf(*Page->m_ButtonTarget))) return false;
        Frames(2);  // the button calls its method on the next frame
        return true;
    }
    bool FadedIn() {
        return RunUntil([this] { return Page->State() == FirstDescriptionPageState::Idle; }, 120);
    }

    game::testing::FakeGroupRoads roads;
    FirstDescriptionPageWindow* Page = nullptr;
    game::ScrollRectSnap* Snap = nullptr;
};

TEST_F(FirstScene, TheBackgroundFollowsThePageAndStartShowsFromTheLastPage) {
    ASSERT_TRUE(FadedIn());
    const int pages = Snap->HPageNum();
    ASSERT_EQ(pages, 4);
    EXPECT_EQ(Background(), "bg_start_character1") << "the template's picture";
    EXPECT_FALSE(StartShown());

    struct SwipeCase {
        bool next;
        int page;
        bool startShown;
    };
    const SwipeCase swipes[] = {{true, 1, false}, {false, 0, false}, {true, 1, false},
                                {true, 2, false}, {true, 3, true},   {false, 2, true}};
    for (const SwipeCase& s : swipes) {
        SCOPED_TRACE(s.page);
        Swipe(s.next);
        ASSERT_EQ(Snap->HIndex(), s.page);
        EXPECT_EQ(Page->CurrentBackground(), s.page);
        EXPECT_EQ(Background(), "bg_start_character" + std::to_string(s.page + 1));
        EXPECT_EQ(StartShown(), s.startShown);
    }
    EXPECT_EQ(FirstDescriptionPageWindow::BackgroundName(9), "bg_start_character10");
    EXPECT_TRUE(roads.calls.empty());

    ASSERT_TRUE(TapObject("FirstDescriptionPage/BtnOnClickMenu"));
    Frames(2);
    EXPECT_NE(game::ModalFacade::FindOpenModal<game::ModalCommonMenu>(), nullptr);
}

TEST_F(FirstScene, StartActsOnceAfterTheFadeInAndLoadsMatchingOnceTheCanvasIsOut) {
    EXPECT_EQ(Page->State(), FirstDescriptionPageState::None) << "the canvas fades in from nothing";
    Page->OnClickStart();
    ASSERT_TRUE(FadedIn());
    Frames(30);
    EXPECT_TRUE(roads.calls.empty()) << "a tap during the fade-in is not kept";

    for (int page = 0; page < Snap->HPageNum() - 1; ++page) Swipe(true);
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(TapStart());
    EXPECT_EQ(Page->State(), FirstDescriptionPageState::None);
    EXPECT_TRUE(roads.calls.empty()) << "matching waits for the canvas to fade out";
    Page->OnClickStart();  // a second tap while it fades
    ASSERT_TRUE(RunUntil([this] { return !roads.calls.empty(); }, 120));
    Frames(30);
    EXPECT_EQ(roads.calls, (std::vector<std::string>{"TutorialEnd", "LoadMatchingScene"}));
}

// Each page as it shows on a phone screen, its start button shown: its text and the controls
// read well. The other pages, masked out beside the view, are set aside for the check.
class FirstDescriptionLayout : public ui_test::OutGameUITest,
                               public ::testing::WithParamInterface<ui_test::ScreenCase> {
protected:
    FirstDescriptionLayout() : OutGameUITest(ui_test::ScreenOptions(GetParam())) {}
};

TEST_P(FirstDescriptionLayout, EveryPageReadsWell) {
    game::UIManager::ChangeWindow(game::FirstScreen::DescriptionPage, nullptr, nullptr);
    Frames(2);
    auto* page = dynamic_cast<FirstDescriptionPageWindow*>(game::UIManager::GetActiveWindow());
    ASSERT_NE(page, nullptr);
    game::ScrollRectSnap* snap = page->m_ScrollRectSnap.Get();
    ASSERT_NE(snap, nullptr);
    ExpectEveryPageReadable(page->GetGameObject(), *snap, page->m_ButtonTarget.Get(),
                            ui_test::ScreenRectOf(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(PhoneScreens, FirstDescriptionLayout,
                         ::testing::Values(ui_test::ScreenCase{1080, 1920}, ui_test::ScreenCase{1080, 2160}),
                         ui_test::ScreenCaseName);

}  // namespace

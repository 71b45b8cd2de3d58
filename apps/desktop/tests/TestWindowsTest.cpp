// The built-in UI-manager scene headless: the character page opens over the start screen with
// the main header and footer where the screenshot probes look, a tap on the page brings the
// heart-prize modal over it (and the page takes no touches under it), and the modal's close
// button brings the page back with its header and footer.
#include <gtest/gtest.h>

#include <string>

#include "app/testing/GameTestEngine.h"
#include "apps/desktop/TestWindows.h"
#include "apps/desktop/tests/ScreenProbe.h"
#include "platform/drive/UiQuery.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "ui/UIManager.h"

namespace {

using desktop::TestWindows;
using platform::drive::UiQuery;
using platform::render::Color32;

class TestWindowsUi : public game::testing::GameTestEngine,
                      public desktop_test::ScreenProbe<desktop::TestWindows::Height> {
protected:
    TestWindowsUi() : GameTestEngine({TestWindows::Width, TestWindows::Height}) {}

    void SetUp() override {
        GameTestEngine::SetUp();
        Game();
        windows = TestWindows::Build(Engine());
        ASSERT_NE(windows, nullptr) << Log().Tail();
        Frames(3);
    }

    // The page with its header and footer, each under its own probe, in the screenshot colours.
    void ExpectPage() {
        ASSERT_TRUE(windows->PageShown());
        auto* page = game::UIManager::GetActiveWindow();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetGameObject().Name(), "CharacterPage");
        EXPECT_TRUE(Covers("MainHeader", TestWindows::HeaderProbe));
        EXPECT_FALSE(Covers("MainHeader", TestWindows::PageProbe));
        EXPECT_TRUE(Covers("MainFooter", TestWindows::FooterProbe));
        EXPECT_TRUE(Covers("CharacterPage/Background", TestWindows::PageProbe));
        EXPECT_EQ(ColourOf("MainHeader"), TestWindows::BarColour);
        EXPECT_EQ(ColourOf("MainFooter"), TestWindows::BarColour);
        EXPECT_EQ(ColourOf("CharacterPage/Background"), TestWindows::PageColour);
        EXPECT_EQ(UiQuery::TextOf("CharacterPage/Title"), "Character");
        EXPECT_EQ(UiQuery::TextOf("MainHeader/Title"), "Sorvane");
        EXPECT_EQ(UiQuery::TextOf("MainFooter/Home"), "Home");
        EXPECT_FALSE(windows->ModalShown());
    }

    TestWindows* windows = nullptr;
};

TEST_F(TestWindowsUi, ThePageOpensWithItsHeaderAndFooterWhereTheProbesLook) {
    ExpectPage();
    EXPECT_TRUE(Log().Contains("Test windows: CharacterPage shown with its header and footer"));
    EXPECT_FALSE(Covers("CharacterPage/Title", TestWindows::PageProbe));
    EXPECT_FALSE(Covers("CharacterPage/Title", TestWindows::PageTap));
}

TEST_F(TestWindowsUi, ATapOpensTheModalOverThePageAndItsCloseButtonBringsThePageBack) {
    TapScreen(Screen(TestWindows::PageTap));
    Seconds(0.5);  // the modal's bounce settles
    ASSERT_TRUE(windows->ModalShown()) << Log().Tail();
    EXPECT_TRUE(Covers("ModalHeartPrize/Frame", TestWindows::FrameProbe));
    EXPECT_FALSE(Covers("ModalHeartPrize/Frame/Text", TestWindows::FrameProbe));
    EXPECT_TRUE(Covers("ModalHeartPrize/Frame/BtnHide", TestWindows::CloseButton));
    EXPECT_FALSE(Covers("ModalHeartPrize/Frame", TestWindows::PageTap))
        << "the tap point is clear of the frame";
    EXPECT_EQ(ColourOf("ModalHeartPrize/Frame"), TestWindows::FrameColour);
    EXPECT_EQ(UiQuery::TextOf("ModalHeartPrize/Frame/Text"), "You got a heart!");
    EXPECT_EQ(UiQuery::TextOf("ModalHeartPrize/Frame/BtnHide/Label"), "Close");
    EXPECT_EQ(game::UIManager::GetActiveWindow()->GetGameObject().Name(), "CharacterPage")
        << "the page stays under the modal";

    // Under the modal a tap on the page opens nothing more.
    TapScreen(Screen(TestWindows::PageTap));
    Seconds(0.5);
    EXPECT_EQ(game::UIManager::Instance()->Modals().Entries().size(), 1u);

    TapScreen(Screen(TestWindows::CloseButton));
    Seconds(0.5);
    EXPECT_TRUE(Log().Contains("Test windows: the heart prize modal closed")) << Log().Tail();
    EXPECT_TRUE(game::UIManager::Instance()->Modals().Empty());
    ExpectPage();

    // The page opens the modal again.
    TapScreen(Screen(TestWindows::PageTap));
    Seconds(0.5);
    EXPECT_TRUE(windows->ModalShown());
}

}  // namespace

// The information, survey and loading dialogs through their templates. Information: its texts
// in the user's language, its three buttons opening the build's legal pages in the browser,
// its close button, and the UI manager it opens on. Survey: the user's page in the web view,
// the navigation buttons following the history, the page's close request, the layout. Loading:
// each style's template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/testing/TestValues.h"
#include "data/MVPConfigAsset.h"
#include "data/MasterDataManager.h"
#include "gamescreen/GameUIManager.h"
#include "platform/services/FakeBrowser.h"
#include "platform/services/FakeWebView.h"
#include "platform/services/Services.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Text.h"
#include "ui/ModalFacade.h"
#include "ui/ModalInformation.h"
#include "ui/ModalLoading.h"
#include "ui/ModalWebView.h"
#include "ui/PrefabTables.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::ModalInformation;
using platform::services::FakeBrowser;
using platform::services::Services;

// The fixture registers a recording browser, so a tapped button leaves its address in a list
// instead of leaving the test. The browser is a member of the fixture and is registered by
// address, so it has to be withdrawn before the fixture is destroyed.
class InformationModalTest : public ui_test::OutGameUITest {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        Services::SetBrowser(&m_browser);
    }
    void TearDown() override {
        Services::SetBrowser(nullptr);
        OutGameUITest::TearDown();
        // A test may have swapped the build configuration for a reduced one.
        platform::storage::Resources::ClearVirtual();
        // The loaded configuration is global and outlives the test. Dropping it together with the
        // virtual files makes the next test's Load() start from the real file, not from a reduced
        // one left behind.
        game::MVPConfigAsset::current.reset();
    }
    std::string TextAt(ModalInformation& modal, const std::string& path) {
        platform::scene::Transform* t = modal.GetTransform().Find(path);
        auto* text = t ? t->GetGameObject().GetComponent<platform::ui::Text>() : nullptr;
        return text ? text->Content() : "<none>";
    }
    FakeBrowser m_browser;
};

TEST_F(InformationModalTest, ShowsItsTextsOpensTheThreePagesAndCloses) {
    ASSERT_TRUE(game::MVPConfigAsset::Load());
    const game::MVPConfigAsset& config = *game::MVPConfigAsset::current;
    // The build's own pages, one per button, each at its path on the site.
    const std::vector<std::string> pages = {config.TermsPageURL, config.PrivacyPolicyPageURL,
                                            config.LicenseInfoPageURL};
    const char* const paths[] = {"/en/terms?ln", "/en/privacy-poilicy", "/en/license-info"};
    for (int i = 0; i < 3; ++i) {
        // The length check has to come first and has to be an ASSERT: the sizes are unsigned, so
        // for an address shorter than its path the subtraction below would wrap and substr would
        // throw. "/en/terms?ln" has 12 characters, so an address of 40 is compared from index 28.
        ASSERT_GT(pages[i].size(), std::string(paths[i]).size()) << paths[i];
        EXPECT_EQ(pages[i].substr(pages[i].size() - std::string(paths[i]).size()), paths[i]);
        // With a start position of 0, rfind can only match at the very beginning, so this is a
        // prefix test: 0 when the address starts with the scheme, npos otherwise.
        EXPECT_EQ(pages[i].rfind("https://", 0), 0u) << pages[i];
    }

    // The table has to be filled before the dialog is shown, because the dialog's labels get their
    // texts when it is opened. Each entry is a pair of key and text, and the four texts differ, so
    // a label bound to the wrong key is noticed.
    ASSERT_TRUE(game::MasterDataManager::Instance()
                    ->ResponseI18NList(game::testing::Json(R"({"language_id": 1, "version": "9",
        "i18n": [["GSD22_S13_INF_TITLE", "About"], ["GSD22_S13_INF_BUTTON_TERM", "Terms"],
                 ["GSD22_S13_INF_BUTTON_POLICY", "Privacy"], ["GSD22_S13_INF_BUTTON_APP_INF", "Licences"]]})"))
                    .Ok());
    ModalInformation* modal = ModalInformation::Show();
    ASSERT_NE(modal, nullptr) << Log().Tail();
    Frames(2);
    EXPECT_EQ(modal->GetGameObject().GetComponentInParent<game::UIManager>(), m_manager);
    EXPECT_EQ(ModalCount(), 1);
    EXPECT_EQ(TextAt(*modal, "SafeArea/Middle/Dialog/TitleText"), "About");
    EXPECT_EQ(TextAt(*modal, "SafeArea/Middle/Dialog/Button00/Label"), "Terms");
    EXPECT_EQ(TextAt(*modal, "SafeArea/Middle/Dialog/Button01/Label"), "Privacy");
    EXPECT_EQ(TextAt(*modal, "SafeArea/Middle/Dialog/Button02/Label"), "Licences");

    // The order 1, 0, 2 differs from the order of the buttons. The expected list pages[1],
    // pages[0], pages[2] therefore fails both when a button opens another one's page and when the
    // pages merely come out in layout order.
    ASSERT_TRUE(TapObject("Button01"));
    ASSERT_TRUE(TapObject("Button00"));
    ASSERT_TRUE(TapObject("Button02"));
    Frames(2);
    EXPECT_EQ(m_browser.Opened, (std::vector<std::string>{pages[1], pages[0], pages[2]}));
    EXPECT_EQ(ModalCount(), 1) << "a page leaves the dialog open";

    ASSERT_TRUE(TapObject("BtnOnClickClose"));
    // Closing takes a number of frames, so the test waits with a limit. The result of the wait is
    // not used here; the count on the next line reports a dialog that never went.
    RunUntil([&] { return ModalCount() == 0; }, 60);
    EXPECT_EQ(ModalCount(), 0);
    // Still three addresses: closing the dialog opens no page of its own.
    EXPECT_EQ(m_browser.Opened.size(), 3u);
}

// A build without the pages' addresses opens nothing and says which page is missing.
TEST_F(InformationModalTest, AMissingAddressOpensNothing) {
    // The virtual file takes the place of the build's configuration and has to be added before
    // Load(). It holds a package name and no page address, and TearDown removes it again.
    platform::storage::Resources::AddVirtual("Individual/mvp_config.json", R"({"PackageName": "p"})");
    ASSERT_TRUE(game::MVPConfigAsset::Load());
    ASSERT_NE(ModalInformation::Show(), nullptr);
    Frames(2);
    ASSERT_TRUE(TapObject("Button01"));
    Frames(2);
    EXPECT_TRUE(m_browser.Opened.empty());
    // Button01 is the privacy button, so the log has to name that page and not just report some
    // missing address.
    EXPECT_TRUE(Log().Contains("privacy-policy")) << Log().Tail();
}

TEST_F(InformationModalTest, DuringAChapterItOpensOnTheGameScreen) {
    auto& gameUi = CreateObject("GameUIManager").AddComponent<game::GameUIManager>();
    gameUi.BuildScreen();
    // The screen is built before the flag is raised, so that Show() finds a game screen with a
    // modal stack of its own to open on. The flag is what differs from the first test, where the
    // same call ends up on the out-game manager.
    Game().m_isInGame = true;
    ModalInformation* modal = ModalInformation::Show();
    ASSERT_NE(modal, nullptr) << Log().Tail();
    EXPECT_EQ(modal->GetGameObject().GetComponentInParent<game::GameUIManager>(), &gameUi);
    EXPECT_EQ(ModalCount(), 0) << "not on the out-game stack";
    // Both stacks are checked: a dialog entered on the two of them would pass a test that looked
    // at the game screen alone.
    EXPECT_EQ(gameUi.Modals().Entries().size(), 1u);
}

}  // namespace

namespace {

using game::ModalWebView;
using platform::services::FakeWebView;

// The fixture for the dialog with the embedded page. The fake web view records loads, reloads,
// closes and every rectangle it is given, and it keeps a history, so the tests can compare the
// dialog's buttons and layout with what the page went through.
class WebViewModalTest : public ui_test::OutGameUITest {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        Services::SetWebView(&m_view);
        ASSERT_TRUE(game::MVPConfigAsset::Load());
        // The id becomes the end of the survey's address, so it has to be set before a dialog is
        // opened: QuestantURL + "12345" gives ".../q?uid=12345".
        game::UserDataManager::Instance()->UserStatus().UserId = 12345;
    }
    void TearDown() override {
        OutGameUITest::TearDown();
        // Unlike the browser above, the web view stays registered while the base class tears down,
        // so a dialog still open at that moment can reach its page. It is withdrawn before the
        // member itself is destroyed.
        Services::SetWebView(nullptr);
    }
    ModalWebView* Open() {
        auto* modal = game::ModalFacade::ShowModal<ModalWebView>(game::ModalPrefabTable::MODAL_WEBVIEW(),
                                                                 nullptr, nullptr, true);
        // This is an EXPECT because gtest's ASSERT macros only compile in functions returning
        // void. A null pointer is therefore returned to the caller, and each test checks it before
        // use.
        EXPECT_NE(modal, nullptr) << Log().Tail();
        return modal;
    }
    FakeWebView m_view;
};

TEST_F(WebViewModalTest, TheSurveyOfTheUserLoadsAndTheButtonsFollowTheHistory) {
    ModalWebView* modal = Open();
    ASSERT_NE(modal, nullptr);
    Frames(2);
    // Comparing the whole list also proves that the page was loaded exactly once while the dialog
    // opened.
    EXPECT_EQ(m_view.Loads, std::vector<std::string>{game::MVPConfigAsset::current->QuestantURL + "12345"});
    EXPECT_EQ(m_view.Current(), "https://survey.sorvane.invalid/q?uid=12345");
    ASSERT_TRUE(modal->m_BackButton && modal->m_NextButton);
    EXPECT_FALSE(modal->m_BackButton->Interactable()) << "nothing behind the first page";
    EXPECT_FALSE(modal->m_NextButton->Interactable());

    // Following a link is navigation inside the page, not through the dialog's buttons. The
    // history is now the survey followed by "/q/2" with the second entry current: back is
    // possible, next is not. The frame after it gives the dialog the chance to notice.
    m_view.FollowLink("https://survey.sorvane.invalid/q/2");
    Step();
    EXPECT_TRUE(modal->m_BackButton->Interactable());
    EXPECT_FALSE(modal->m_NextButton->Interactable());
    ASSERT_TRUE(TapObject("BtnOnClickBack"));
    Frames(2);
    EXPECT_EQ(m_view.Current(), "https://survey.sorvane.invalid/q?uid=12345");
    EXPECT_FALSE(modal->m_BackButton->Interactable());
    EXPECT_TRUE(modal->m_NextButton->Interactable());
    ASSERT_TRUE(TapObject("BtnOnClickNext"));
    // A reload is counted separately and must not move within the history, so "/q/2" from the tap
    // on next is still current afterwards.
    ASSERT_TRUE(TapObject("BtnOnClickReload"));
    Frames(2);
    EXPECT_EQ(m_view.Current(), "https://survey.sorvane.invalid/q/2");
    EXPECT_EQ(m_view.Reloads, 1);
    EXPECT_EQ(ModalCount(), 1);
}

// The page's own close request plays the dialog's close animation, then the dialog and the
// page are gone.
TEST_F(WebViewModalTest, ThePagesCloseRequestClosesTheDialogWithItsAnimation) {
    // A Ref turns false once its object is destroyed. The test waits for exactly that, and a raw
    // pointer could not tell.
    const platform::Ref<ModalWebView> modal(Open());
    ASSERT_TRUE(modal);
    // Half a second lets the opening animation finish, so the page has stopped moving before its
    // rectangles are counted.
    Seconds(0.5);
    ASSERT_TRUE(m_view.HasShouldClose());
    EXPECT_TRUE(m_view.RequestClose());
    // The count is taken right after the page closed. The close animation still moves the dialog,
    // and an equal count at the end shows that none of that movement was passed on to the closed
    // page.
    const std::size_t framesAtClose = m_view.Frames.size();
    Step();
    ASSERT_TRUE(modal) << "the close animation runs first";
    EXPECT_TRUE(modal->m_Animator->GetCurrentStateInfo(0).IsName(game::DialogItem::OutState));
    EXPECT_TRUE(RunUntil([&] { return !modal; }, 60));
    EXPECT_EQ(ModalCount(), 0);
    EXPECT_EQ(m_view.Closes, 1) << "the page closed itself; the dialog does not close it again";
    EXPECT_EQ(m_view.Frames.size(), framesAtClose) << "the closed page is not moved";
    EXPECT_TRUE(m_view.History.empty());
}

// The dialog's close button closes the page once, as the dialog goes.
TEST_F(WebViewModalTest, TheCloseButtonClosesThePageOnce) {
    ASSERT_NE(Open(), nullptr);
    Seconds(0.5);
    ASSERT_TRUE(TapObject("BtnOnClickClose"));
    EXPECT_TRUE(RunUntil([&] { return ModalCount() == 0; }, 60)) << Log().Tail();
    EXPECT_EQ(m_view.Closes, 1);
    EXPECT_TRUE(m_view.History.empty());
}

// The page follows the dialog while it opens and then stays put; the outer panel reaches from
// its top down to the safe panel's bottom, also when the safe area is moved down.
TEST_F(WebViewModalTest, ThePageFollowsTheOpeningAndTheOuterPanelReachesTheSafePanelsBottom) {
    for (const float inset : {0.0f, -60.0f}) {
        SCOPED_TRACE(inset);
        // Both rounds share one web view. Without clearing, the rectangles of the first round
        // would satisfy the "at least two" check of the second.
        m_view.Frames.clear();
        ModalWebView* modal = Open();
        ASSERT_NE(modal, nullptr);
        ASSERT_TRUE(modal->m_panel_safe && modal->m_panel_nosafe);
        // The parent of the safe panel is shifted before any frame has run, so the layout sees the
        // shifted area from the start of the opening. In the second round it sits 60 units lower.
        modal->m_panel_safe->Parent()->AsRect()->SetAnchoredPosition({0, inset});
        Frames(3);
        EXPECT_GE(m_view.Frames.size(), 2u) << "the page follows the opening";
        Seconds(0.5);
        const std::size_t settled = m_view.Frames.size();
        Frames(5);
        EXPECT_EQ(m_view.Frames.size(), settled) << "nothing moves once the dialog stands";
        const auto area = Ui().ScreenRect(modal->m_WebView->GetGameObject());
        ASSERT_TRUE(area);
        EXPECT_NEAR(m_view.Frames.back().y, area->y, 2.0f);
        EXPECT_NEAR(m_view.Frames.back().height, area->height, 4.0f);

        const auto outer = Ui().ScreenRect(modal->m_panel_nosafe->GetGameObject());
        const auto safe = Ui().ScreenRect(modal->m_panel_safe->GetGameObject());
        ASSERT_TRUE(outer && safe);
        // The vertical position is that of the lower edge, so equal y values mean a shared bottom.
        // With the greater height checked next, the outer panel has to reach further up than the
        // safe one.
        EXPECT_NEAR(outer->y, safe->y, 1.0f) << "the bottoms meet";
        EXPECT_GT(outer->height, safe->height);
        // Closing without the animation clears the stack for the next round.
        modal->HideImmediately();
        Frames(2);
    }
}

// This test needs nothing of the web view and only uses the fixture's UI manager. Gauge and Title
// share one template, so the name tells Normal from the other two but not those two from each
// other.
TEST_F(WebViewModalTest, EachLoadingStyleOpensItsTemplate) {
    struct Case {
        game::LoadingStyle style;
        const char* name;
    };
    for (const Case& c : {Case{game::LoadingStyle::Normal, "ModalWaitingCommon"},
                          Case{game::LoadingStyle::Gauge, "ModalLoadingType2"},
                          Case{game::LoadingStyle::Title, "ModalLoadingType2"}}) {
        SCOPED_TRACE(c.name);
        game::TRUIBase* loading = m_manager->ShowLoading(true, c.style);
        ASSERT_NE(loading, nullptr) << Log().Tail();
        EXPECT_NE(dynamic_cast<game::ModalLoading*>(loading), nullptr);
        EXPECT_EQ(loading->GetGameObject().Name(), c.name);
        EXPECT_TRUE(m_manager->Modals().Holds<game::ModalLoading>(true));
        loading->Hide();
        Frames(2);
        // Two frames after Hide() the stack has to be empty, which also lets the next style start
        // from no dialog at all.
        EXPECT_EQ(ModalCount(), 0);
    }
}

}  // namespace

namespace {

// The information and survey templates on phone screens: every text holds its content inside
// its rect on the screen, and no two texts or buttons overlap.
class InformationTemplatesLayout : public ui_test::OutGameUITest,
                                   public ::testing::WithParamInterface<ui_test::ScreenCase> {
protected:
    // The screen size goes to the base class on construction, before SetUp builds the UI. gtest
    // makes GetParam() available in the constructor of a parameterised fixture.
    InformationTemplatesLayout() : OutGameUITest(ui_test::ScreenOptions(GetParam())) {}
    void SetUp() override {
        OutGameUITest::SetUp();
        Services::SetWebView(&m_view);
    }
    void TearDown() override {
        OutGameUITest::TearDown();
        Services::SetWebView(nullptr);
    }
    platform::services::FakeWebView m_view;
};

TEST_P(InformationTemplatesLayout, InformationAndSurveyModalsReadWell) {
    ASSERT_TRUE(game::MVPConfigAsset::Load());
    for (const std::string& path :
         {game::ModalPrefabTable::MODAL_INFORMATION(), game::ModalPrefabTable::MODAL_WEBVIEW()}) {
        SCOPED_TRACE(path);
        // Both templates are opened through the common modal type, since the test only needs their
        // objects and their closing.
        game::TRUIBase* modal = game::ModalFacade::ShowModal<game::TRUIModal>(path, nullptr, nullptr, true);
        ASSERT_NE(modal, nullptr);
        // Rectangles measured during the opening animation would not be those the user reads, so
        // the dialog is left to settle first.
        Seconds(0.5);
        ui_test::ExpectTemplateReadable(modal->GetGameObject(), ui_test::ScreenRectOf(GetParam()));
        modal->HideImmediately();
        Frames(2);
    }
}

// Each test of the suite runs once per screen, here in the proportions 9:16 and 1:2. The name
// function puts the screen into the test's name, so a failure shows which one it was.
INSTANTIATE_TEST_SUITE_P(PhoneScreens, InformationTemplatesLayout,
                         ::testing::Values(ui_test::ScreenCase{1080, 1920}, ui_test::ScreenCase{1080, 2160}),
                         ui_test::ScreenCaseName);

}  // namespace

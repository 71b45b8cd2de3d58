// Chat apps and invitations: an installed app starts, a missing one gets its store page, NONE
// does nothing, and the invitation carries the configured store link after the head text.
#include <gtest/gtest.h>

#include "app/ChatAppLauncher.h"
#include "data/MVPConfigAsset.h"
#include "platform/core/StaticRegistry.h"
#include "platform/services/DesktopShare.h"
#include "platform/services/FakeBrowser.h"
#include "platform/services/FakeShare.h"
#include "platform/services/Services.h"
#include "platform/storage/Resources.h"
#include "platform/testing/LogCapture.h"

namespace {

using game::ChatApp;
using game::ChatAppLauncher;
using platform::services::Services;

// Runs ChatAppLauncher's static calls against a fake share service and a fake browser, then
// compares what the two fakes recorded. The fake's LaunchResult decides which road a launch takes:
// true ends at the app, false goes on to the browser. The invitation tests feed the configuration
// in as a virtual resource, which TearDown clears so that the next test does not read it.
class ChatAppLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::StaticRegistry::ResetAll();
        // Services gets the addresses of this fixture's own members, so they hold only while the
        // test object lives.
        Services::SetShare(&m_share);
        Services::SetBrowser(&m_browser);
    }
    void TearDown() override {
        platform::storage::Resources::ClearVirtual();
        platform::StaticRegistry::ResetAll();
    }

    platform::services::FakeShare m_share;
    platform::services::FakeBrowser m_browser;
    platform::testing::LogCapture m_log;
};

TEST_F(ChatAppLauncherTest, InstalledAppStartsAndMissingAppOpensItsStorePage) {
    struct Case {
        ChatApp App;
        const char* Package;
    };
    const Case cases[] = {{ChatApp::FBMessenger, "com.facebook.orca"},
                          {ChatApp::Whatsapp, "com.whatsapp"},
                          {ChatApp::Discord, "com.discord"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Package);
        // The fakes add to their lists on each call and one fixture serves all three cases, so
        // both lists start empty every round.
        m_share.Launched.clear();
        m_browser.Opened.clear();
        m_share.LaunchResult = true;
        ChatAppLauncher::OpenChatApp(c.App, false);
        EXPECT_EQ(m_share.Launched, std::vector<std::string>{c.Package});
        EXPECT_TRUE(m_browser.Opened.empty());

        m_share.LaunchResult = false;
        ChatAppLauncher::LaunchChatApp(c.App, true);
        ASSERT_EQ(m_browser.Opened.size(), 1u);
        EXPECT_EQ(m_browser.Opened[0], std::string("https://play.google.com/store/apps/details?id=") + c.Package);
    }
    m_share.Launched.clear();
    m_browser.Opened.clear();
    ChatAppLauncher::LaunchChatApp(ChatApp::NONE, false);
    // A raw number cast to the enum must do nothing, just like NONE.
    ChatAppLauncher::LaunchChatApp(static_cast<ChatApp>(9), false);
    EXPECT_TRUE(m_share.Launched.empty());
    EXPECT_TRUE(m_browser.Opened.empty());
}

TEST_F(ChatAppLauncherTest, InviteTextCarriesTheConfiguredLink) {
    platform::storage::Resources::AddVirtual(
        "Individual/mvp_config.json",
        R"({"AppStoreLinkURL":"https://store.example/app","AppStoreLinkURL_menu":"https://store.example/menu"})");
    // The flag picks the link: true takes the menu one, false the plain one. An empty head leaves
    // the link alone, without the two line breaks.
    ChatAppLauncher::ShareInviteText(true, "Play with me!");
    ChatAppLauncher::ShareInviteText(false, "");
    EXPECT_EQ(m_share.Shared, (std::vector<std::string>{"Play with me!\n\nhttps://store.example/menu",
                                                        "https://store.example/app"}));
}

TEST_F(ChatAppLauncherTest, NoConfigurationSharesNothing) {
    // The JSON cannot be parsed, so there is no link, and the head text is not shared on its own
    // either.
    platform::storage::Resources::AddVirtual("Individual/mvp_config.json", "{broken");
    ChatAppLauncher::ShareInviteText(false, "head");
    EXPECT_TRUE(m_share.Shared.empty());
    EXPECT_TRUE(m_log.Contains("no store link"));
}

TEST(DesktopShare, LogsTheTextAndLaunchesNothing) {
    platform::testing::LogCapture log;
    platform::services::DesktopShare share;
    EXPECT_TRUE(share.ShareText("join me"));
    EXPECT_TRUE(log.Contains("join me"));
    // False is the answer that sends the launcher to the store page.
    EXPECT_FALSE(share.LaunchPackage("com.whatsapp"));
}

}  // namespace

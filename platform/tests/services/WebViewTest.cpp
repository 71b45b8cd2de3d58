// The web-view slot: the desktop form hands each page to the browser service and has no
// history; the fake keeps a page's history (a load from the middle drops the pages ahead) and
// closes only when its should-close handler agrees.
#include <gtest/gtest.h>

#include "platform/core/StaticRegistry.h"
#include "platform/services/DesktopWebView.h"
#include "platform/services/FakeBrowser.h"
#include "platform/services/FakeWebView.h"
#include "platform/services/Services.h"

namespace {

using namespace platform::services;

TEST(WebView, TheDesktopFormHandsThePageToTheBrowserAndHasNoHistory) {
    platform::StaticRegistry::ResetAll();
    ASSERT_NE(dynamic_cast<DesktopWebView*>(&Services::WebView()), nullptr) << "the stand-in of the slot";
    FakeBrowser browser;
    Services::SetBrowser(&browser);
    IWebView& view = Services::WebView();
    view.Load("https://example.invalid/a");
    view.Load("https://example.invalid/b");
    view.GoBack();
    view.Reload();
    EXPECT_EQ(browser.Opened,
              (std::vector<std::string>{"https://example.invalid/a", "https://example.invalid/b"}));
    EXPECT_FALSE(view.CanGoBack());
    EXPECT_FALSE(view.CanGoForward());

    FakeWebView fake;
    Services::SetWebView(&fake);
    EXPECT_EQ(&Services::WebView(), &fake);
    platform::StaticRegistry::ResetAll();
    EXPECT_EQ(&Services::WebView(), &view);
}

TEST(WebView, TheFakeKeepsAPagesHistory) {
    FakeWebView view;
    EXPECT_FALSE(view.CanGoBack());
    EXPECT_FALSE(view.CanGoForward());
    view.Load("a");
    EXPECT_FALSE(view.CanGoBack()) << "one page has nothing behind it";
    view.FollowLink("b");
    view.FollowLink("c");
    view.GoBack();
    view.GoBack();
    EXPECT_EQ(view.Current(), "a");
    EXPECT_FALSE(view.CanGoBack());
    EXPECT_TRUE(view.CanGoForward());
    view.GoBack();  // nothing behind the first page
    view.GoForward();
    EXPECT_EQ(view.Current(), "b");
    view.FollowLink("d");  // drops "c"
    EXPECT_FALSE(view.CanGoForward());
    EXPECT_EQ(view.History, (std::vector<std::string>{"a", "b", "d"}));

    int asked = 0;
    bool answer = false;
    view.SetShouldClose([&] {
        ++asked;
        return answer;
    });
    EXPECT_FALSE(view.RequestClose());
    EXPECT_EQ(view.Closes, 0);
    answer = true;
    EXPECT_TRUE(view.RequestClose());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(view.Closes, 1);
    EXPECT_TRUE(view.History.empty());
    EXPECT_FALSE(view.HasShouldClose());
}

}  // namespace

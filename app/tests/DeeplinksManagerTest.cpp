// Deep links: how a link reads (host, query pairs, percent-decoding, malformed links), what the
// "referrer" command stores under the referrer rule, and links arriving through the platform's
// deep-link source once a frame.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/AppManager.h"
#include "app/DeeplinksManager.h"
#include "app/testing/GameTestEngine.h"
#include "data/DeviceInfoUtil.h"
#include "platform/services/DesktopDeepLinkSource.h"
#include "platform/services/Services.h"
#include "platform/storage/Preferences.h"

namespace {

using game::AppManager;
using game::DeeplinksManager;
using game::DeviceInfoUtil;
using platform::log::LogType;
using platform::storage::Preferences;

// The arguments as "key=value" or "key" (no value), joined by "&" in key order.
std::string Shown(const AppManager::CommandArguments& arguments) {
    std::string out;
    for (const auto& [key, value] : arguments) {
        if (!out.empty()) out += "&";
        out += value ? key + "=" + *value : key;
    }
    return out;
}

TEST(DeepLinkReading, HostAndQueryPairs) {
    struct Case {
        const char* link;
        const char* host;
        const char* arguments;
    };
    const Case cases[] = {
        {"sorvane://referrer?referrer=utm_source%3Dad%26c%3D1", "referrer", "referrer=utm_source=ad&c=1"},
        // A piece without "=" has no value; an empty value is a value.
        {"sorvane://cmd?flag&k=v&e=", "cmd", "e=&flag&k=v"},
        {"sorvane://cmd??a=1", "cmd", "a=1"},
        {"sorvane://cmd?", "cmd", ""},
        {"sorvane://cmd", "cmd", ""},
        // Values are decoded, keys stand as they are; a broken escape stays as it is.
        {"sorvane://cmd?k%41=%41%2x%4", "cmd", "k%41=A%2x%4"},
        {"sorvane://cmd?a=%E3%81%82+b", "cmd", "a=\xE3\x81\x82+b"},
        // The value is the second part of the piece.
        {"sorvane://cmd?a=b=c", "cmd", "a=b"},
        // User, port, path and fragment are not part of the host or the query.
        {"Sorvane://user@Referrer:8080/some/path?x=1#y=2", "referrer", "x=1"},
        {"sorvane://[::1]:80?x=1", "[::1]", "x=1"},
        // No host: the pairs are read, and nothing is run (below).
        {"sorvane:?referrer=x", "", "referrer=x"},
        {"sorvane:///path?referrer=x", "", "referrer=x"},
        {"sorvane://?referrer=x", "", "referrer=x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        auto read = DeeplinksManager::ReadLink(c.link);
        ASSERT_TRUE(read) << read.Message();
        EXPECT_EQ(read->Host, c.host);
        EXPECT_EQ(Shown(read->Arguments), c.arguments);
    }
}

TEST(DeepLinkReading, MalformedLinksAreRefused) {
    struct Case {
        const char* link;
        const char* why;
    };
    const Case cases[] = {
        {"sorvane://cmd?a=1&a=2", "'a' twice"},  {"sorvane://cmd?a&a=2", "'a' twice"},
        {"sorvane://cmd?a=1&&", "'' twice"},     {"referrer?referrer=x", "no scheme"},
        {"://referrer?referrer=x", "no scheme"}, {"1x://referrer", "scheme"},
        {"sorvane://ref errer?x=1", "space"},    {"sorvane://cmd?x=1\r\nX-Other: 2", "control"},
        {"sorvane://cmd:port?x=1", "port"},      {"sorvane://[::1?x=1", "not closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        auto read = DeeplinksManager::ReadLink(c.link);
        ASSERT_FALSE(read);
        EXPECT_NE(read.Message().find(c.why), std::string::npos) << read.Message();
    }
}

class DeeplinksManagerTest : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        platform::services::Services::SetDeepLinks(&Source);
        auto& managers = CreateObject("Managers");
        App = &managers.AddComponent<AppManager>();
        Links = &managers.AddComponent<DeeplinksManager>();
        Step();
    }
    void TearDown() override {
        platform::services::Services::SetDeepLinks(nullptr);
        GameTestEngine::TearDown();
    }
    static std::optional<std::string> Stored() {
        if (!Preferences::HasKey("referrer")) return std::nullopt;
        return Preferences::GetString("referrer");
    }

    platform::services::DesktopDeepLinkSource Source;
    AppManager* App = nullptr;
    DeeplinksManager* Links = nullptr;
};

// What each link leaves as the stored referrer, after "before" was stored.
TEST_F(DeeplinksManagerTest, OnlyTheReferrerCommandStoresAndOnlyWhatTheRuleAllows) {
    const std::string longest(DeviceInfoUtil::MaxReferrerBytes, 'a');
    struct Case {
        std::string link;
        std::optional<std::string> stored;  // none: "before" stays
        const char* logged = nullptr;       // a warning or error that names why
    };
    const Case cases[] = {
        {"sorvane://referrer?referrer=utm_source%3Dad", "utm_source=ad"},
        {"sorvane://referrer?referrer=caf%C3%A9&other=1", "caf\xC3\xA9"},
        {"sorvane://referrer?referrer=" + longest, longest},
        {"sorvane://REFERRER?referrer=upper", "upper"},
        {"", std::nullopt},
        {"sorvane://?referrer=nohost", std::nullopt},
        {"sorvane:?referrer=nohost", std::nullopt},
        {"sorvane://other?referrer=x", std::nullopt},
        {"sorvane://referrer?source=x", std::nullopt},
        {"sorvane://referrer?referrer", std::nullopt},
        {"sorvane://referrer?referrer=a&referrer=b", std::nullopt, "twice"},
        {"sorvane://referrer?referrer=" + longest + "a", std::nullopt, "A referrer of"},
        {"sorvane://referrer?referrer=a%0D%0AX-Other:%201", std::nullopt, "A referrer of"},
        {"sorvane://referrer?referrer=a%00b", std::nullopt, "A referrer of"},
        {"sorvane://referrer?referrer=a%09b", std::nullopt, "A referrer of"},
        {"sorvane://referrer?referrer=a%C3", std::nullopt, "A referrer of"},
        {"sorvane://referrer?referrer=a%C2%85b", std::nullopt, "A referrer of"},
        {"sorvane://referrer?referrer=a%E2%80%AEb", std::nullopt, "A referrer of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        Preferences::SetString("referrer", "before");
        Log().Clear();
        Links->onDeeplink(c.link);
        EXPECT_EQ(Stored(), c.stored ? *c.stored : std::string("before"));
        if (c.logged) {
            EXPECT_TRUE(Log().Contains(c.logged)) << Log().Tail();
        }
        EXPECT_EQ(App->PendingCommandCount(), 0);
    }
}

TEST_F(DeeplinksManagerTest, LinksFromThePlatformArriveOnTheNextFrameInOrder) {
    Source.Add("sorvane://referrer?referrer=first");
    Source.Add("sorvane://referrer?referrer=second");
    EXPECT_FALSE(Stored());
    Step();
    EXPECT_EQ(Stored(), "second");
    // A malformed link is dropped with an error naming it, and the next one still arrives.
    Source.Add("sorvane://referrer?referrer=a&referrer=b");
    Source.Add("sorvane://referrer?referrer=third");
    Step();
    EXPECT_EQ(Stored(), "third");
    EXPECT_TRUE(
        Log().Contains("The link 'sorvane://referrer?referrer=a&referrer=b' is dropped", LogType::Error));
    EXPECT_TRUE(Source.TakeLinks().empty());
}

}  // namespace

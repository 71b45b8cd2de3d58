// A token or batch exchange with a server that accepts and never answers, or answers without
// end, fails within its bound through the client's usual failure road: the error dialog and
// the failure callback, once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/testing/ApiTestServer.h"
#include "data/MasterDataManager.h"
#include "platform/net/ExchangeCompletion.h"
#include "platform/testing/MisbehavingHttpServer.h"

namespace game {
namespace {

using platform::net::ExchangeCompletion;
using platform::net::ExchangeKind;
using platform::net::TransferLimits;
using platform::testing::MisbehavingHttpServer;

class TransferBoundsTest : public testing::ApiTestServer {};

// Each case points the client at a fresh misbehaving server, sends one request and checks that it
// fails exactly once. Tight bounds keep the stalled cases short enough for the wait further down.
TEST_F(TransferBoundsTest, AStalledOrEndlessAnswerFailsWithTheErrorDialog) {
    // Must come before the loop: the fixture's own server still answers here, while the servers
    // set as BaseAddress later never complete an answer.
    ASSERT_TRUE(Authorize());
    // The first value is the size bound, the same 64 * 1024 that the endless cases expect back in
    // their TooLarge text.
    const TransferLimits bounds{64 * 1024, 1, 1, 30};
    TransferLimits::Of(ExchangeKind::Api) = bounds;
    TransferLimits::Of(ExchangeKind::Token) = bounds;
    struct Case {
        const char* name;
        MisbehavingHttpServer::Answer answer;
        bool token;
        std::string error;
    };
    const Case cases[] = {
        {"token, never answered", MisbehavingHttpServer::Answer::Silent, true,
         ExchangeCompletion::TooSlow(bounds)},
        {"token, endless", MisbehavingHttpServer::Answer::Endless, true,
         ExchangeCompletion::TooLarge(64 * 1024)},
        {"batch, never answered", MisbehavingHttpServer::Answer::Silent, false,
         ExchangeCompletion::TooSlow(bounds)},
        {"batch, endless", MisbehavingHttpServer::Answer::Endless, false,
         ExchangeCompletion::TooLarge(64 * 1024)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MisbehavingHttpServer bad(c.answer);
        ASSERT_TRUE(bad.Listening());
        ApiManager::BaseAddress = bad.BaseUrl();
        // Both silent cases expect the same error text, so without clearing, the batch case could
        // pass on the entry the token case left behind.
        Log().Clear();
        int successes = 0, failures = 0;
        if (c.token)
            Network->OauthRequest([&] { ++successes; }, [&] { ++failures; });
        else
            Api->RequestUserStatus([&] { ++successes; }, [&] { ++failures; });
        // Waits for either callback, then settles, so that a late second callback is still counted
        // and breaks the expectations below.
        ASSERT_TRUE(Pump([&] { return successes + failures > 0; }, 20));
        Settle();
        EXPECT_EQ(successes, 0);
        EXPECT_EQ(failures, 1);
        EXPECT_TRUE(Log().Contains(c.error));
        // The whole list is compared, so a second dialog fails the case as well as a missing one.
        EXPECT_EQ(Dialogs(), std::vector<std::string>{game::MasterDataManager::Localised("NETWORK_DEFAULT_ERROR") + "|" +
                                                      game::MasterDataManager::Localised("TITLE_ERROR")});
        // One connection means that the failed exchange was not tried again.
        EXPECT_EQ(bad.Connections(), 1);
    }
}

}  // namespace
}  // namespace game

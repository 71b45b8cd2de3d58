// The platform sign-in through the recording account service (and the desktop's), the account
// id, and the server's token request that asks again after each failure on a later frame.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "api/testing/ApiTestServer.h"
#include "app/LoginManager.h"
#include "platform/loop/Time.h"
#include "platform/services/FakeGamesSignIn.h"
#include "platform/services/Services.h"

namespace {

using game::LoginManager;
using game::PlatformLoginType;
using platform::services::FakeGamesSignIn;
using platform::services::Services;
using platform::services::SignInResult;

class LoginManagerTest : public game::testing::ApiTestServer {
protected:
    LoginManagerTest() : ApiTestServer(game::testing::ServerLink::InProcess) {}
    void SetUp() override {
        ApiTestServer::SetUp();
        manager = LoginManager::Instantiate();
        ASSERT_NE(manager, nullptr);
    }

    LoginManager* manager = nullptr;
};

TEST_F(LoginManagerTest, SignInCallsTheCallbackOfItsOutcomeOnceAndOnlyForKnownTypes) {
    struct Case {
        const char* Name;
        PlatformLoginType Type;
        bool Desktop;                           // the desktop's service instead of the fake
        std::optional<std::string> StartError;  // the local-user sign-in cannot start
        std::optional<SignInResult> Answer;     // the outcome the service gives later
        int SuccessesAtReturn, FailuresAtReturn;
        int Successes, Failures;  // once the service answered
        const char* Logged;       // empty: no outcome line
    };
    const Case cases[] = {
        {"none", PlatformLoginType::NONE, false, {}, {}, 1, 0, 1, 0, "DoLogin for NONE Result:Success"},
        {"games ok", PlatformLoginType::GGPS, false, {}, SignInResult::Success, 0, 0, 1, 0,
         "DoLogin for GGPS Result:Success"},
        {"games failed", PlatformLoginType::GGPS, false, {}, SignInResult::Failed, 0, 0, 0, 1,
         "DoLogin for GGPS Result:Failed"},
        {"games canceled", PlatformLoginType::GGPS, false, {}, SignInResult::Canceled, 0, 0, 0, 1,
         "DoLogin for GGPS Result:Canceled"},
        {"local user ok", PlatformLoginType::IOSGC, false, {}, SignInResult::Success, 0, 0, 1, 0,
         "DoLogin for IOSGC Result:Success"},
        {"local user cannot start", PlatformLoginType::IOSGC, false, "not allowed", {}, 0, 1, 0, 1,
         "DoLogin for IOSGC Result:Failed"},
        {"desktop games", PlatformLoginType::GGPS, true, {}, {}, 0, 1, 0, 1, "DoLogin for GGPS Result:Failed"},
        {"desktop local user", PlatformLoginType::IOSGC, true, {}, {}, 0, 1, 0, 1,
         "DoLogin for IOSGC Result:Failed"},
        {"unknown 3", static_cast<PlatformLoginType>(3), false, {}, SignInResult::Success, 0, 0, 0, 0, ""},
        {"unknown -1", static_cast<PlatformLoginType>(-1), false, {}, SignInResult::Success, 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FakeGamesSignIn service;
        service.StartError = c.StartError;
        Services::SetGamesSignIn(c.Desktop ? nullptr : &service);
        Log().Clear();
        int successes = 0, failures = 0;
        manager->PlatformLogin(c.Type, [&] { ++successes; }, [&] { ++failures; });
        EXPECT_EQ(successes, c.SuccessesAtReturn);
        EXPECT_EQ(failures, c.FailuresAtReturn);
        if (c.Answer) service.Answer(*c.Answer);
        // A second answer finds nothing waiting: each outcome is told once.
        EXPECT_FALSE(service.Answer(SignInResult::Success));
        Frames(2);
        EXPECT_EQ(successes, c.Successes);
        EXPECT_EQ(failures, c.Failures);
        if (*c.Logged) {
            EXPECT_TRUE(Log().Contains(c.Logged)) << Log().Tail();
        } else {
            EXPECT_FALSE(Log().Contains("DoLogin")) << Log().Tail();
            EXPECT_EQ(service.SignIns + service.LocalUserSignIns, 0);
        }
        Services::SetGamesSignIn(nullptr);
    }
}

TEST_F(LoginManagerTest, TheGamesServicesStartWithTheManagerAndGiveTheLocalUsersId) {
    EXPECT_TRUE(Log().Contains("Games sign-in: no games service on this desktop")) << Log().Tail();
    EXPECT_EQ(LoginManager::GetPlatformAccountId(), "") << "the desktop has no local user";
    FakeGamesSignIn service;
    service.UserId = "player-7";
    Services::SetGamesSignIn(&service);
    EXPECT_EQ(LoginManager::GetPlatformAccountId(), "player-7");
    // A second manager brought in later goes without starting the services again.
    auto& second = CreateObject("SecondLogin");
    second.AddComponent<LoginManager>();
    Frames(2);
    EXPECT_EQ(service.Initializations, 0);
    EXPECT_EQ(LoginManager::Instance(), manager);
    Services::SetGamesSignIn(nullptr);
}

TEST_F(LoginManagerTest, RetryDelaysGrowFromOneSecondToTen) {
    const std::pair<int, double> delays[] = {{1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 10}, {6, 10}, {1000, 10}};
    for (const auto& [failures, seconds] : delays) EXPECT_EQ(LoginManager::RetryDelay(failures), seconds) << failures;
}

// Each failed attempt's dialog is answered at once here (no scene manager), yet the next token
// request starts only on a later frame, 1, 2, 4 and 8 s after the failure; then the token comes
// and the caller hears once.
TEST_F(LoginManagerTest, AFailedTokenRequestIsAskedAgainLaterWithAGrowingWait) {
    standin::ScriptedReply refused;
    refused.XStatus = "2";
    for (int i = 0; i < 4; ++i) Server.Script("/oauth/token", refused);
    std::vector<double> asked;  // the unscaled time at which each token request was seen
    int successes = 0;
    manager->OauthLogin([&] { ++successes; });
    auto note = [&] {
        while (asked.size() < Server.Requests("/oauth/token").size())
            asked.push_back(platform::loop::Time::UnscaledTime());
    };
    note();
    ASSERT_TRUE(Pump([&] { return successes > 0; }, 30, note));
    Settle();
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(Network->IsAuthed());
    EXPECT_EQ(Network->PendingConnects(), 0u);
    ASSERT_EQ(asked.size(), 5u);
    const double waits[] = {1, 2, 4, 8};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_GE(asked[i + 1] - asked[i], waits[i]) << "after failure " << i + 1;
        EXPECT_LT(asked[i + 1] - asked[i], waits[i] + 0.1) << "after failure " << i + 1;
    }
}

}  // namespace

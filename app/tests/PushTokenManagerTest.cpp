// The push token through the recording messaging service (and the desktop's): the dependency
// check on the first frame, the token that replaces the empty one (and reaches the login's
// hook), the waiters of the token request's answer, and no token in the log.
#include <gtest/gtest.h>

#include <string>

#include "api/LoginRecords.h"
#include "app/PushTokenManager.h"
#include "app/testing/GameTestEngine.h"
#include "platform/scene/World.h"
#include "platform/services/FakePushMessaging.h"
#include "platform/services/Services.h"

namespace {

using game::PushTokenManager;
using platform::log::LogType;
using platform::services::DependencyStatus;
using platform::services::FakePushMessaging;
using platform::services::Services;

// Walks the push token through its life one step at a time: the fake service holds each request
// until a test answers it, so the state in between can be checked. The full path is a dependency
// check on the first frame, then one subscription and one token request, then the answer that
// fills the token and runs the waiters. The other tests leave that path where the dependencies are
// unavailable or where the manager is destroyed before an answer arrives. The service slot is
// shared, so a test installs its service before it creates a manager, and teardown empties the
// slot.
class PushTokenManagerTest : public game::testing::GameTestEngine {
protected:
    void TearDown() override {
        Services::SetPushMessaging(nullptr);
        GameTestEngine::TearDown();
    }

    // No message of the run shows the text.
    void ExpectNotLogged(const std::string& text) {
        EXPECT_FALSE(Log().Contains(text)) << Log().Tail();
    }

    FakePushMessaging service;
};

TEST_F(PushTokenManagerTest, ATokenArrivingLaterReplacesTheEmptyOneAndNeverReachesTheLog) {
    Services::SetPushMessaging(&service);
    PushTokenManager* manager = PushTokenManager::Instantiate();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(service.DependencyChecks, 0) << "the check waits for the first frame";
    Step();
    EXPECT_EQ(service.DependencyChecks, 1);
    EXPECT_EQ(service.Subscriptions, 0);
    EXPECT_TRUE(manager->PushToken().Empty());

    int answered = 0;
    // Registered before any answer, so this waiter has to be kept until the token request is
    // answered; the availability answer alone must not run it.
    manager->WhenTokenAnswered([&] { ++answered; });
    ASSERT_TRUE(service.AnswerDependencies(DependencyStatus::Available));
    EXPECT_EQ(service.Subscriptions, 1);
    EXPECT_EQ(service.TokenRequests, 1);
    EXPECT_TRUE(manager->PushToken().Empty()) << "a login now would send an empty token";
    EXPECT_FALSE(manager->IsTokenAnswered());
    EXPECT_EQ(answered, 0);

    ASSERT_TRUE(service.AnswerTokenRequest("token-first-1234"));
    EXPECT_EQ(manager->PushToken().Reveal(), "token-first-1234");
    EXPECT_EQ(answered, 1);
    // The hook is a callable that can be unset, so it is tested before it is called.
    ASSERT_TRUE(game::LoginContext::PushToken);
    EXPECT_EQ(game::LoginContext::PushToken().Reveal(), "token-first-1234");
    manager->WhenTokenAnswered([&] { ++answered; });
    EXPECT_EQ(answered, 2) << "a waiter after the answer runs at once";
    // Delivers a token through the subscribed listener rather than as the answer to a request. It
    // replaces the token, but the waiters have already been served.
    ASSERT_TRUE(service.PushToken("token-second-5678"));
    EXPECT_EQ(manager->PushToken().Reveal(), "token-second-5678");
    EXPECT_EQ(answered, 2) << "a later token is no second answer";
    EXPECT_TRUE(Log().Contains("Received a push registration token"));

    ASSERT_TRUE(service.PushMessage("sender-9"));
    EXPECT_TRUE(Log().Contains("Received a new message from: sender-9"));
    Frames(3);
    EXPECT_EQ(service.DependencyChecks, 1) << "asked once per run";
    // Searching for the start of each token also catches a shortened one in the log.
    ExpectNotLogged("token-first");
    ExpectNotLogged("token-second");
}

TEST_F(PushTokenManagerTest, UnavailableDependenciesLeaveTheTokenEmptyWithOneWarning) {
    struct Case {
        const char* Name;
        bool Desktop;
        DependencyStatus Status;  // the fake's answer
        const char* Named;
    };
    // The desktop row's Status is not sent, because only the other rows answer through the fake.
    // Its last field is what the warning has to name.
    const Case cases[] = {
        {"desktop", true, DependencyStatus::UnavailableMissing, "UnavailableMissing"},
        {"disabled", false, DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
        {"other", false, DependencyStatus::UnavailableOther, "UnavailableOther"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FakePushMessaging fake;
        // With null in the slot the desktop's own service is used, and it answers without help
        // from the test.
        Services::SetPushMessaging(c.Desktop ? nullptr : &fake);
        // The counts below are per row, so messages of the previous row must go first.
        Log().Clear();
        auto& object = CreateObject(std::string("Push-") + c.Name);
        auto& manager = object.AddComponent<PushTokenManager>();
        Step();
        if (!c.Desktop) {
            ASSERT_TRUE(fake.AnswerDependencies(c.Status));
        }
        Frames(3);
        EXPECT_TRUE(manager.PushToken().Empty());
        EXPECT_TRUE(manager.IsTokenAnswered()) << "no token will come: a login need not wait";
        EXPECT_EQ(fake.Subscriptions, 0);
        EXPECT_EQ(fake.TokenRequests, 0);
        EXPECT_EQ(Log().Count(LogType::Warning), 1) << Log().Tail();
        EXPECT_EQ(Log().Count(LogType::Error), 0) << Log().Tail();
        EXPECT_TRUE(Log().Contains(c.Named, LogType::Warning)) << Log().Tail();
        // The Step lets the removal take effect while this row's fake still exists, and the next
        // row starts without an old manager.
        platform::scene::Destroy(object);
        Step();
    }
}

// The service's answers may come after the manager is gone: they are dropped, and a manager that
// subscribed takes its listeners back.
TEST_F(PushTokenManagerTest, AnswersAfterTheManagerIsGoneAreDropped) {
    Services::SetPushMessaging(&service);
    auto& object = CreateObject("Push");
    object.AddComponent<PushTokenManager>();
    Step();
    ASSERT_TRUE(service.AnswerDependencies(DependencyStatus::Available));
    platform::scene::Destroy(object);
    Step();
    // The fake returns false when nobody is listening.
    EXPECT_FALSE(service.PushToken("late-token")) << "the listeners were taken back";
    // True here means the request was still open, so its callback does run after the manager is
    // gone and must not touch it.
    EXPECT_TRUE(service.AnswerTokenRequest("late-token"));
    ExpectNotLogged("Received a push registration token");

    const int subscriptions = service.Subscriptions;  // the subscription and its taking back
    EXPECT_EQ(subscriptions, 2);
    auto& again = CreateObject("PushAgain");
    again.AddComponent<PushTokenManager>();
    Step();
    platform::scene::Destroy(again);
    Step();
    // The check was still open when the second manager went. Its answer is delivered, yet the
    // count stays at 2.
    EXPECT_TRUE(service.AnswerDependencies(DependencyStatus::Available));
    EXPECT_EQ(service.Subscriptions, subscriptions) << "a manager gone before the answer subscribes nothing";
}

}  // namespace

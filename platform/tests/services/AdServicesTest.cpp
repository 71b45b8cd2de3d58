// The desktop forms of the ad, attribution, review and reachability services, and their
// Services slots: no network has a video, attribution goes to the log without its secrets,
// there is no review service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/StaticRegistry.h"
#include "platform/services/DesktopAttribution.h"
#include "platform/services/DesktopReviewService.h"
#include "platform/services/DesktopRewardedNetworkA.h"
#include "platform/services/DesktopRewardedNetworkB.h"
#include "platform/services/FakeAttribution.h"
#include "platform/services/IReachability.h"
#include "platform/services/Services.h"
#include "platform/testing/LogCapture.h"

namespace {

using namespace platform;
using namespace platform::services;

// Writes down every report as text.
class Recorder final : public IRewardedNetworkAListener {
public:
    // Each report keeps what the tests compare: the kind, and for loads and failures also the
    // placement and the error name. A failed load reads "load failed rewarded NO_FILL"; the longer
    // message is dropped because its wording is not under test.
    void OnInitializationComplete() override { Reports.push_back("initialised"); }
    void OnInitializationFailed(std::string_view) override { Reports.push_back("initialisation failed"); }
    void OnAdLoaded(std::string_view p) override { Reports.push_back("loaded " + std::string(p)); }
    void OnAdFailedToLoad(std::string_view p, std::string_view e, std::string_view) override {
        Reports.push_back("load failed " + std::string(p) + " " + std::string(e));
    }
    void OnShowStart(std::string_view) override { Reports.push_back("start"); }
    void OnShowClick(std::string_view) override { Reports.push_back("click"); }
    // The completion state is ignored; an entry here at all would already break the expected list,
    // since no video may play.
    void OnShowComplete(std::string_view, ShowCompletionState) override { Reports.push_back("complete"); }
    void OnShowFailure(std::string_view p, std::string_view e, std::string_view) override {
        Reports.push_back("show failed " + std::string(p) + " " + std::string(e));
    }
    std::vector<std::string> Reports;
};

TEST(AdServices, DesktopNetworksStartButHaveNoVideo) {
    DesktopRewardedNetworkA first;
    Recorder listener;
    EXPECT_FALSE(first.IsInitialized());
    // One recorder listens to starting, loading and showing, so its list also proves the order of
    // the answers. They arrive inside the calls, as nothing runs between these lines and the
    // check.
    first.Initialize("game", false, &listener);
    first.Load("rewarded", &listener);
    first.Show("rewarded", &listener);
    EXPECT_TRUE(first.IsInitialized());
    EXPECT_EQ(listener.Reports, (std::vector<std::string>{"initialised", "load failed rewarded NO_FILL",
                                                          "show failed rewarded NOT_READY"}));

    DesktopRewardedNetworkB second;
    bool started = false;
    second.Initialize([&](bool ok) { started = ok; });
    // Checked right after the call, so the callback must have run before Initialize returned.
    EXPECT_TRUE(started);
    std::vector<std::string> events;
    RewardedAdEvents handlers;
    handlers.Loaded = [&] { events.push_back("loaded"); };
    handlers.FailedToLoad = [&](const std::string&) { events.push_back("load failed"); };
    handlers.FailedToShow = [&](const std::string&) { events.push_back("show failed"); };
    // Recorded although it must not happen: the exact comparison at the end then fails if a reward
    // is paid without a video.
    handlers.EarnedReward = [&] { events.push_back("reward"); };
    auto ad = second.CreateRewardedAd("unit", handlers);
    ASSERT_NE(ad, nullptr);
    ad->Load();
    EXPECT_FALSE(ad->IsLoaded());
    // Showing an advertisement that did not load is answered with its own failure event, not with
    // silence, so a caller waiting for an outcome gets one.
    ad->Show();
    EXPECT_EQ(events, (std::vector<std::string>{"load failed", "show failed"}));
}

TEST(AdServices, DesktopAttributionLogsWithoutSecretsAndReviewIsMissing) {
    // Created before the service is used, so that what Start writes is searched for secrets as
    // well.
    platform::testing::LogCapture capture;
    DesktopAttribution attribution;
    attribution.Start(Secret("dev-key-123"), "");
    EXPECT_TRUE(attribution.SendEvent("g_chapter_completed", {{"chapterid", "3"}}).Ok());
    PurchaseValidation purchase;
    // The four confidential values are different texts, so a failed search below tells which of
    // them reached the log. Price and currency are plain strings and are expected there, as "1.5
    // EUR".
    purchase.PublicKey = Secret("public-key-456");
    purchase.Signature = Secret("signature-789");
    purchase.PurchaseData = Secret("receipt-data");
    purchase.Price = "1.5";
    purchase.Currency = "EUR";
    EXPECT_TRUE(attribution.ValidateAndSendInAppPurchase(purchase).Ok());
    EXPECT_TRUE(capture.Contains("Attribution event g_chapter_completed chapterid=3"));
    EXPECT_TRUE(capture.Contains("1.5 EUR"));
    for (const char* secret : {"dev-key-123", "public-key-456", "signature-789", "receipt-data"})
        EXPECT_FALSE(capture.Contains(secret)) << secret;

    DesktopReviewService review;
    // All three steps fail by themselves. The last one is given an empty ReviewInfo, so its
    // failure does not depend on an earlier step having been tried.
    EXPECT_FALSE(review.CreateManager().Ok());
    EXPECT_FALSE(review.RequestReviewFlow().Ok());
    EXPECT_FALSE(review.LaunchReviewFlow(ReviewInfo{}).Ok());
}

TEST(AdServices, SlotsFallBackToTheDesktop) {
    // Clears what earlier tests in the same process may have put into the slots; otherwise the
    // first check could meet their object instead of the default.
    StaticRegistry::ResetAll();
    // The cast gives null for any other class, so this checks which implementation fills the slot
    // and not merely that there is one.
    EXPECT_NE(dynamic_cast<DesktopAttribution*>(&Services::Attribution()), nullptr);
    FakeAttribution fake;
    // The slot is given the address of a local object, so it has to be emptied before the test
    // returns. The second ResetAll does that.
    Services::SetAttribution(&fake);
    EXPECT_TRUE(Services::Attribution().SendEvent("af_login", {}).Ok());
    ASSERT_EQ(fake.Events.size(), 1u);
    EXPECT_EQ(fake.Events[0].Name, "af_login");
    StaticRegistry::ResetAll();
    // Compares addresses: after the reset the slot must answer with an object other than the fake,
    // although the fake still exists.
    EXPECT_NE(&Services::Attribution(), &fake);
    EXPECT_EQ(Services::Reachability().InternetReachability(),
              NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_NE(dynamic_cast<DesktopRewardedNetworkA*>(&Services::RewardedNetworkA()), nullptr);
    EXPECT_NE(dynamic_cast<DesktopReviewService*>(&Services::ReviewService()), nullptr);
}

}  // namespace

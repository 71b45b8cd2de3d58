// The rewarded videos through both scripted networks: which network is asked, what each
// outcome runs, and when each network loads again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "base/AudioManager.h"
#include "data/MVPConfigAsset.h"
#include "data/UserDataManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/scene/World.h"
#include "platform/services/FakeReachability.h"
#include "platform/services/FakeRewardedNetworkA.h"
#include "platform/services/FakeRewardedNetworkB.h"
#include "platform/services/Services.h"
#include "ui/AdManager.h"
#include "ui/TitleBgmPlayer.h"

namespace {

using game::AdManager;
using platform::services::FakeRewardedNetworkA;
using platform::services::NetworkReachability;
using platform::services::Services;
using platform::services::ShowCompletionState;

class AdManagerTest : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        Services::SetRewardedNetworkA(&first);
        Services::SetRewardedNetworkB(&second);
        Services::SetReachability(&reachability);
        game::MVPConfigAsset config;
        config.AndroidVideoAdsId = "video-game-id";
        config.AndroidAdUnitId = "ad-unit-id";
        game::MVPConfigAsset::current = config;
        users = &CreateObject("UserDataManager").AddComponent<game::UserDataManager>();
        audio = &CreateObject("AudioManager").AddComponent<game::AudioManager>();
    }
    void TearDown() override {
        game::MVPConfigAsset::current.reset();
        GameTestEngine::TearDown();
    }

    // The manager with the networks switched as asked; the first network has started.
    AdManager& Start(bool firstOn, bool secondOn) {
        users->SetVideoAdsEnabled(firstOn);
        users->SetRewardedAdsEnabled(secondOn);
        AdManager* ads = AdManager::Instantiate();
        EXPECT_NE(ads, nullptr);
        first.ReportInitialized();
        return *ads;
    }
    void Show(AdManager& ads) {
        ads.ShowRewardedVideo([this] { calls.push_back("success"); }, [this] { calls.push_back("failed"); },
                              [this] { calls.push_back("closed"); });
    }

    FakeRewardedNetworkA first;
    platform::services::FakeRewardedNetworkB second;
    platform::services::FakeReachability reachability;
    game::UserDataManager* users = nullptr;
    game::AudioManager* audio = nullptr;
    std::vector<std::string> calls;
};

TEST_F(AdManagerTest, StartsBothNetworksWithTheConfiguredIds) {
    AdManager::PlacementId = "chapter-bonus";
    AdManager& ads = Start(true, true);
    EXPECT_EQ(second.Initializations, 1);
    EXPECT_EQ(first.GameIds, std::vector<std::string>{"video-game-id"});
    EXPECT_FALSE(first.TestMode);
    // The first network loads its placement once it has started; the second's first ad loads.
    EXPECT_EQ(first.Loads, std::vector<std::string>{"chapter-bonus"});
    ASSERT_EQ(second.Ads.size(), 1u);
    EXPECT_EQ(second.LastAd()->AdUnitId, "ad-unit-id");
    EXPECT_EQ(second.LastAd()->Loads, 1);
    // A second manager destroys itself and starts nothing.
    CreateObject("AdManager2").AddComponent<AdManager>();
    Step();
    EXPECT_EQ(AdManager::Instance(), &ads);
    EXPECT_EQ(second.Initializations, 1);
    // The placement setting goes back to its default between runs.
    platform::StaticRegistry::ResetAll();
    EXPECT_EQ(AdManager::PlacementId, AdManager::DefaultPlacementId);
}

// Which network a show goes to, and whether a video counts as available.
TEST_F(AdManagerTest, TheFirstLoadedEnabledNetworkIsShown) {
    struct Case {
        const char* name;
        bool firstOn, firstLoaded, secondOn, secondLoaded;
        bool available;
        int firstShows, secondShows;
        std::vector<std::string> calls;  // right after the show
    };
    const Case cases[] = {
        {"both on and loaded: the first", true, true, true, true, true, 1, 0, {}},
        {"first loaded but off: the second", false, true, true, true, true, 0, 1, {}},
        {"first on without a video: the second", true, false, true, true, true, 0, 1, {}},
        {"first on without a video, second off", true, false, false, true, false, 0, 0, {"failed"}},
        {"both off", false, true, false, true, false, 0, 0, {"failed"}},
        {"second on without a video", false, false, true, false, false, 0, 0, {"failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdManager& ads = Start(c.firstOn, c.secondOn);
        if (c.firstLoaded) first.ReportLoaded(AdManager::DefaultPlacementId);
        if (c.secondLoaded) second.LastAd()->RaiseLoaded();
        calls.clear();
        first.Shows.clear();
        const int secondShowsBefore = second.LastAd()->Shows;
        EXPECT_EQ(ads.IsRewardedVideoAvailable(), c.available);
        Show(ads);
        EXPECT_EQ(static_cast<int>(first.Shows.size()), c.firstShows);
        EXPECT_EQ(second.LastAd()->Shows - secondShowsBefore, c.secondShows);
        EXPECT_EQ(calls, c.calls);
        platform::scene::World::Current().DestroyImmediate(ads.GetGameObject());
        first = FakeRewardedNetworkA();
        second.Ads.clear();
    }
}

// The first network: what each end of a show runs and whether the placement loads again.
TEST_F(AdManagerTest, FirstNetworkOutcomes) {
    struct Case {
        const char* name;
        std::function<void(FakeRewardedNetworkA&)> report;
        std::vector<std::string> calls;
        bool reloadsAtOnce;
    };
    const std::string placement = AdManager::DefaultPlacementId;
    const Case cases[] = {
        {"watched",
         [&](FakeRewardedNetworkA& n) { n.ReportShown(placement, ShowCompletionState::Completed); },
         {"success"},
         true},
        {"skipped",
         [&](FakeRewardedNetworkA& n) { n.ReportShown(placement, ShowCompletionState::Skipped); },
         {"failed"},
         false},
        {"unknown end",
         [&](FakeRewardedNetworkA& n) { n.ReportShown(placement, ShowCompletionState::Unknown); },
         {"failed"},
         false},
        {"another placement",
         [](FakeRewardedNetworkA& n) { n.ReportShown("other", ShowCompletionState::Completed); },
         {"failed"},
         false},
        {"show failure", [&](FakeRewardedNetworkA& n) { n.ReportShowFailed(placement); }, {"failed"}, false},
    };
    AdManager& ads = Start(true, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first.ReportLoaded(placement);
        calls.clear();
        Show(ads);
        ASSERT_EQ(first.Shows.size(), 1u);
        first.Shows.clear();
        const std::size_t loads = first.Loads.size();
        c.report(first);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(first.Loads.size() - loads, c.reloadsAtOnce ? 1u : 0u);
        // A show does not clear the loaded flag: only the next load result does.
        EXPECT_TRUE(ads.VideoAdsLoaded());
        Seconds(AdManager::ReloadDelaySeconds + 0.1);
        EXPECT_EQ(first.Loads.size() - loads, c.reloadsAtOnce ? 1u : 0u) << "no later reload by the show";
    }
    first.ReportLoadFailed(placement);
    EXPECT_FALSE(ads.VideoAdsLoaded());
}

// The second network: a watched video reports success, then, on the next frame, the audio
// comes back, the title music plays (no game runs), the closed callback runs, and one second
// later a new ad is created and loaded.
TEST_F(AdManagerTest, SecondNetworkWatchedThenClosed) {
    AdManager& ads = Start(false, true);
    second.LastAd()->RaiseLoaded();
    Show(ads);
    auto* ad = second.LastAd();
    ASSERT_EQ(ad->Shows, 1);
    ad->RaiseOpening();
    EXPECT_TRUE(game::AudioManager::GetMute());
    ad->RaiseEarnedReward();
    ad->RaiseClosed();
    EXPECT_EQ(calls, std::vector<std::string>{"success"});
    EXPECT_TRUE(game::AudioManager::GetMute()) << "the closed report is handled on the frame step";
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"success", "closed"}));
    EXPECT_FALSE(game::AudioManager::GetMute());
    EXPECT_TRUE(game::TitleBgmPlayer::IsPlaying());
    EXPECT_FALSE(ads.RewardedAdLoaded());
    EXPECT_EQ(second.Ads.size(), 1u);
    Seconds(AdManager::ReloadDelaySeconds + 0.1);
    ASSERT_EQ(second.Ads.size(), 2u);
    EXPECT_EQ(second.LastAd()->Loads, 1);

    // Closed early: only the closed callback; a failure to show: only the failure.
    second.LastAd()->RaiseLoaded();
    calls.clear();
    Show(ads);
    second.LastAd()->RaiseClosed();
    Step();
    EXPECT_EQ(calls, std::vector<std::string>{"closed"});
    Seconds(AdManager::ReloadDelaySeconds + 0.1);
    second.LastAd()->RaiseLoaded();
    calls.clear();
    Show(ads);
    second.LastAd()->RaiseFailedToShow();
    Step();
    EXPECT_EQ(calls, std::vector<std::string>{"failed"});
}

// Each query that finds no video starts one reload; offline they all do nothing.
TEST_F(AdManagerTest, QueriesWithoutAVideoStartReloads) {
    AdManager& ads = Start(true, true);
    const std::size_t firstLoads = first.Loads.size();
    reachability.Value = NetworkReachability::NotReachable;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    Seconds(AdManager::ReloadDelaySeconds + 0.1);
    EXPECT_EQ(reachability.Queries, 6) << "three reloads of each network, each asking once";
    EXPECT_EQ(first.Loads.size(), firstLoads);
    EXPECT_EQ(second.Ads.size(), 1u);

    reachability.Value = NetworkReachability::ReachableViaCarrierDataNetwork;
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    Seconds(AdManager::ReloadDelaySeconds / 2);
    EXPECT_EQ(first.Loads.size(), firstLoads) << "not before the delay";
    Seconds(AdManager::ReloadDelaySeconds);
    EXPECT_EQ(first.Loads.size(), firstLoads + 1);
    EXPECT_EQ(second.Ads.size(), 2u);
}

// On the desktop neither network has a video: nothing is available and a show fails.
TEST_F(AdManagerTest, DesktopNetworksHaveNoVideo) {
    Services::SetRewardedNetworkA(nullptr);
    Services::SetRewardedNetworkB(nullptr);
    users->SetVideoAdsEnabled(true);
    users->SetRewardedAdsEnabled(true);
    AdManager* ads = AdManager::Instantiate();
    ASSERT_NE(ads, nullptr);
    Step();
    EXPECT_TRUE(Services::RewardedNetworkA().IsInitialized());
    EXPECT_FALSE(ads->IsRewardedVideoAvailable());
    Show(*ads);
    Step();
    EXPECT_EQ(calls, std::vector<std::string>{"failed"});
}

}  // namespace

// FakeRewardedNetworkB: the second rewarded-video network for tests. It records every ad it
// creates with its loads and shows; the test raises each ad's events (Raise*) as the network
// would later, or lets loads answer at once (LoadAnswer).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services/IRewardedNetworkB.h"

namespace platform::services {

class FakeRewardedAd final : public IRewardedAd {
public:
    FakeRewardedAd(std::string adUnitId, RewardedAdEvents events, bool loadAtOnce)
        : AdUnitId(std::move(adUnitId)), m_events(std::move(events)), m_loadAtOnce(loadAtOnce) {}

    void Load() override {
        ++Loads;
        if (m_loadAtOnce) RaiseLoaded();
    }
    bool IsLoaded() const override { return m_loaded; }
    void Show() override { ++Shows; }

    void RaiseLoaded() {
        m_loaded = true;
        if (m_events.Loaded) m_events.Loaded();
    }
    void RaiseFailedToLoad() {
        if (m_events.FailedToLoad) m_events.FailedToLoad("no fill");
    }
    void RaiseOpening() {
        if (m_events.Opening) m_events.Opening();
    }
    void RaiseFailedToShow() {
        if (m_events.FailedToShow) m_events.FailedToShow("show failed");
    }
    void RaiseEarnedReward() {
        if (m_events.EarnedReward) m_events.EarnedReward();
    }
    void RaiseClosed() {
        if (m_events.Closed) m_events.Closed();
    }

    const std::string AdUnitId;
    int Loads = 0;
    int Shows = 0;

private:
    RewardedAdEvents m_events;
    bool m_loadAtOnce = false;
    bool m_loaded = false;
};

class FakeRewardedNetworkB final : public IRewardedNetworkB {
public:
    void Initialize(std::function<void(bool ok)> done) override {
        ++Initializations;
        if (done) done(InitializeResult);
    }
    std::shared_ptr<IRewardedAd> CreateRewardedAd(std::string_view adUnitId,
                                                  RewardedAdEvents events) override {
        auto ad = std::make_shared<FakeRewardedAd>(std::string(adUnitId), std::move(events), LoadAtOnce);
        Ads.push_back(ad);
        return ad;
    }

    // The latest ad created; null before the first.
    FakeRewardedAd* LastAd() const { return Ads.empty() ? nullptr : Ads.back().get(); }

    bool InitializeResult = true;
    bool LoadAtOnce = false;  // every new ad reports loaded as soon as it is asked to load
    int Initializations = 0;
    std::vector<std::shared_ptr<FakeRewardedAd>> Ads;
};

}  // namespace platform::services

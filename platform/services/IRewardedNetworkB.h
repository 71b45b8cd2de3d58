// IRewardedNetworkB: the second rewarded-video network. After its start, the caller creates a
// rewarded-ad object for an ad unit id with its event handlers, loads it and shows it once;
// each later video takes a new object. DesktopRewardedNetworkB stands in on a desktop (no
// videos there); tests script it with FakeRewardedNetworkB. Reached through
// Services::RewardedNetworkB().
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform::services {

// The handlers of one rewarded ad; the network runs them on the main thread. Any may be empty.
struct RewardedAdEvents {
    std::function<void()> Loaded;
    std::function<void(const std::string& message)> FailedToLoad;
    std::function<void()> Opening;
    std::function<void(const std::string& message)> FailedToShow;
    std::function<void()> EarnedReward;
    std::function<void()> Closed;
};

class IRewardedAd {
public:
    virtual ~IRewardedAd() = default;
    // Loaded or FailedToLoad follows.
    virtual void Load() = 0;
    virtual bool IsLoaded() const = 0;
    // Opening, then EarnedReward when watched to the end, then Closed; or FailedToShow.
    virtual void Show() = 0;
};

class IRewardedNetworkB {
public:
    virtual ~IRewardedNetworkB() = default;
    // done hears whether the start succeeded.
    virtual void Initialize(std::function<void(bool ok)> done) = 0;
    // A new ad for the unit, not loaded yet. Never null.
    virtual std::shared_ptr<IRewardedAd> CreateRewardedAd(std::string_view adUnitId,
                                                          RewardedAdEvents events) = 0;
};

}  // namespace platform::services

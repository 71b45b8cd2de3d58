/*
 * Hands out ad objects that own the events they were created with and answer from them: Load runs
 * FailedToLoad and Show runs FailedToShow, inside the call and only if the event is set. An ad
 * keeps no link to the network object, so it can outlive it.
 */
#include "platform/services/DesktopRewardedNetworkB.h"

namespace platform::services {
namespace {

class DesktopRewardedAd final : public IRewardedAd {
public:
    explicit DesktopRewardedAd(RewardedAdEvents events) : m_events(std::move(events)) {}

    void Load() override {
        if (m_events.FailedToLoad) m_events.FailedToLoad("no videos on the desktop");
    }
    bool IsLoaded() const override { return false; }
    void Show() override {
        if (m_events.FailedToShow) m_events.FailedToShow("no video loaded");
    }

private:
    RewardedAdEvents m_events;
};

}  // namespace

void DesktopRewardedNetworkB::Initialize(std::function<void(bool ok)> done) {
    if (done) done(true);
}

std::shared_ptr<IRewardedAd> DesktopRewardedNetworkB::CreateRewardedAd(std::string_view /*adUnitId*/,
                                                                       RewardedAdEvents events) {
    return std::make_shared<DesktopRewardedAd>(std::move(events));
}

}  // namespace platform::services

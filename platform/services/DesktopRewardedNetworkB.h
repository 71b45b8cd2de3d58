// DesktopRewardedNetworkB: the second rewarded-video network on a desktop. It starts, but has
// no videos: every ad fails to load and to show. It answers before the call returns.
#pragma once

#include "platform/services/IRewardedNetworkB.h"

namespace platform::services {

class DesktopRewardedNetworkB final : public IRewardedNetworkB {
public:
    void Initialize(std::function<void(bool ok)> done) override;
    std::shared_ptr<IRewardedAd> CreateRewardedAd(std::string_view adUnitId,
                                                  RewardedAdEvents events) override;
};

}  // namespace platform::services

// DesktopReachability: a desktop counts as connected through its local network.
#pragma once

#include "platform/services/IReachability.h"

namespace platform::services {

class DesktopReachability final : public IReachability {
public:
    NetworkReachability InternetReachability() const override {
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
};

}  // namespace platform::services

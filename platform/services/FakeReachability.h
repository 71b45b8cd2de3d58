// FakeReachability: the network reachability for tests, as the test sets it.
#pragma once

#include "platform/services/IReachability.h"

namespace platform::services {

class FakeReachability final : public IReachability {
public:
    NetworkReachability InternetReachability() const override {
        ++Queries;
        return Value;
    }
    NetworkReachability Value = NetworkReachability::ReachableViaLocalAreaNetwork;
    mutable int Queries = 0;
};

}  // namespace platform::services

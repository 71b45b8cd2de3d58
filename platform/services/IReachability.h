// IReachability: whether the device has a network connection, and of which kind.
// DesktopReachability takes the desktop as connected through its local network; tests set the
// answer with FakeReachability. Reached through Services::Reachability().
#pragma once

namespace platform::services {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

class IReachability {
public:
    virtual ~IReachability() = default;
    virtual NetworkReachability InternetReachability() const = 0;
};

}  // namespace platform::services

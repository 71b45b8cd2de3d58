// DesktopPushMessaging: a desktop has no push messaging: the dependency check answers at once
// that they are missing, so no token ever arrives.
#pragma once

#include "platform/services/IPushMessaging.h"

namespace platform::services {

class DesktopPushMessaging final : public IPushMessaging {
public:
    void CheckAndFixDependencies(DependenciesDone done) override;
    void Subscribe(TokenArrived onToken, MessageArrived onMessage) override;
    void RequestToken(TokenArrived done) override;
};

}  // namespace platform::services

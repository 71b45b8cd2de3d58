// DesktopPushMessaging: a desktop has no push messaging: the dependency check answers at once
// that they are missing, so no token ever arrives.
#pragma once

#include <string>

#include "platform/services/IPushMessaging.h"

namespace platform::services {

class DesktopPushMessaging final : public IPushMessaging {
public:
    void CheckAndFixDependencies(DependenciesDone done) override;
    void Subscribe(TokenArrived onToken, MessageArrived onMessage) override;
    void RequestToken(TokenArrived done) override;
    // Kept for UserId; a desktop sends no analytics.
    void SetUserId(const std::string& userId) override { m_userId = userId; }
    const std::string& UserId() const { return m_userId; }

private:
    std::string m_userId;
};

}  // namespace platform::services

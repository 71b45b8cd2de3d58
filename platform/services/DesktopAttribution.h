// DesktopAttribution: the attribution service on a desktop: every event and purchase goes to
// the log (names and parameters; never the keys, signatures or receipts) and succeeds.
#pragma once

#include "platform/services/IAttribution.h"

namespace platform::services {

class DesktopAttribution final : public IAttribution {
public:
    void Start(const Secret& devKey, std::string_view appId) override;
    void SetOutOfStore(std::string_view channel) override;
    void SetCustomerUserId(std::string_view userId) override;
    Status SendEvent(std::string_view name, const std::map<std::string, std::string>& parameters) override;
    Status ValidateAndSendInAppPurchase(const PurchaseValidation& purchase) override;
};

}  // namespace platform::services

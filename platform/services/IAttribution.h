// IAttribution: the attribution and analytics service: started once with the developer key,
// told the store channel and the customer's user id, it takes named events with text
// parameters and validates store purchases. DesktopAttribution writes the events to the log;
// tests record them with FakeAttribution. Reached through Services::Attribution().
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/core/Secret.h"

namespace platform::services {

// What the purchase validation takes, in the order the service asks for it.
struct PurchaseValidation {
    Secret PublicKey;      // the store's public key
    Secret Signature;      // the receipt's signature
    Secret PurchaseData;   // the receipt's purchase data
    std::string Price;     // the localised price as decimal text
    std::string Currency;  // ISO currency code
    std::map<std::string, std::string> AdditionalParameters;
    std::string ObjectName;  // the scene object that hears the validation's outcome
};

class IAttribution {
public:
    virtual ~IAttribution() = default;
    virtual void Start(const Secret& devKey, std::string_view appId) = 0;
    // The store the app was installed from, when that is not the default store.
    virtual void SetOutOfStore(std::string_view channel) = 0;
    virtual void SetCustomerUserId(std::string_view userId) = 0;
    // A failure of the service comes back as an error; nothing is thrown.
    virtual Status SendEvent(std::string_view name, const std::map<std::string, std::string>& parameters) = 0;
    virtual Status ValidateAndSendInAppPurchase(const PurchaseValidation& purchase) = 0;
};

}  // namespace platform::services

// FakeAttribution: the attribution service for tests. It records every call in order and
// answers the sends with a settable status.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/services/IAttribution.h"

namespace platform::services {

// Stores what each call passed in public fields for a test to read afterwards. Keys, events and
// validations collect in separate lists, so the order between an event and a validation is not
// kept. The app id, channel and user id hold just the latest value.
class FakeAttribution final : public IAttribution {
public:
    struct Event {
        std::string Name;
        std::map<std::string, std::string> Parameters;
    };

    void Start(const Secret& devKey, std::string_view appId) override {
        Starts.push_back(devKey);
        AppId = appId;
    }
    void SetOutOfStore(std::string_view channel) override { StoreChannel = channel; }
    void SetCustomerUserId(std::string_view userId) override { CustomerUserId = userId; }
    Status SendEvent(std::string_view name, const std::map<std::string, std::string>& parameters) override {
        Events.push_back({std::string(name), parameters});
        return SendResult;
    }
    Status ValidateAndSendInAppPurchase(const PurchaseValidation& purchase) override {
        Validations.push_back(purchase);
        return ValidationResult;
    }

    // Read at the time of the call, so a test sets them before the send; the send is recorded
    // whatever the result.
    Status SendResult;
    Status ValidationResult;

    std::vector<Secret> Starts;
    std::string AppId;
    std::string StoreChannel;
    std::string CustomerUserId;
    std::vector<Event> Events;
    std::vector<PurchaseValidation> Validations;
};

}  // namespace platform::services

/*
 * Turns each attribution call into a log line, keeping no state and sending nothing.
 */
#include "platform/services/DesktopAttribution.h"

#include "platform/log/Log.h"

namespace platform::services {

void DesktopAttribution::Start(const Secret& devKey, std::string_view /*appId*/) {
    // Only whether the key is empty shows in the line.
    log::Log::Info("Attribution: started{}", devKey.Empty() ? " without a developer key" : "");
}

void DesktopAttribution::SetOutOfStore(std::string_view channel) {
    log::Log::Info("Attribution: store channel {}", channel);
}

void DesktopAttribution::SetCustomerUserId(std::string_view /*userId*/) {
    // The id itself is left out of the log.
    log::Log::Info("Attribution: customer user id set");
}

Status DesktopAttribution::SendEvent(std::string_view name,
                                     const std::map<std::string, std::string>& parameters) {
    std::string text;
    // Pairs come in key order, each with a leading space: a=1 and b=2 give " a=1 b=2", and an
    // empty map adds nothing after the name.
    for (const auto& [key, value] : parameters) text += fmt::format(" {}={}", key, value);
    log::Log::Info("Attribution event {}{}", name, text);
    return {};
}

Status DesktopAttribution::ValidateAndSendInAppPurchase(const PurchaseValidation& purchase) {
    log::Log::Info("Attribution: purchase validation of {} {} for {}", purchase.Price, purchase.Currency,
                   purchase.ObjectName);
    return {};
}

}  // namespace platform::services

// AttributionManager: reports marketing events to the attribution service: the first start of
// the installation, a login, a chapter and an episode completed, the first group matching and
// each confirmed store purchase. Every send is fire-and-forget: a failure of the service is
// ignored and nobody waits for a result. On the desktop the service writes the events to the
// log. Created by the global scene manager when it starts.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "api/TrackingEventNames.h"
#include "base/ManagerSingleton.h"

namespace game {

// What the store tells of a purchased product.
struct PurchasedProduct {
    std::string Receipt;  // the store's receipt text
    std::string IsoCurrencyCode;
    double LocalizedPrice = 0;
    std::string LocalizedTitle;
};

class AttributionManager : public ManagerSingleton<AttributionManager> {
    PF_COMPONENT(AttributionManager, ManagerSingleton<AttributionManager>)
public:
    // The preference that holds 1 once the first-matching event was sent.
    static constexpr const char* FIRST_MATCHING_PREF = "DONE_FIRST_MATCHING";

    // The live manager; without one, a new object named after the class carries it, under the
    // object "Managers" when that exists.
    static AttributionManager* Instantiate();

    // Once per run: starts the service with the developer key and tells it the store channel.
    void Initialize();
    bool Initialized() const { return m_initialized; }
    void SetCustomerUserId(const std::string& id);

    void SendFirstPlay();
    void SendLogin();
    // The ids as decimal text.
    void SendChapterCompleted(const std::string& chapterId);
    void SendEpisodeCompleted(const std::string& episodeId);
    // Once per installation: later calls send nothing.
    void SendFirstMatching(std::int32_t playerId);
    // Outside the default store a plain purchase event; otherwise the service's purchase
    // validation with the receipt's signature and data, or the plain event when the receipt
    // cannot be read or the validation fails. objectName names the object that hears the
    // validation's outcome.
    void SendPurchaseSuccess(const PurchasedProduct& product, const std::string& objectName);

    // The price with at most two decimals and no trailing zeros ("120", "1.5", "1").
    static std::string FormatRevenue(double price);
    // The parameters of the plain purchase event.
    static std::map<std::string, std::string> PurchaseParameters(const PurchasedProduct& product);

private:
    void SendEvent(const std::string& name, const std::map<std::string, std::string>& parameters);

    bool m_initialized = false;
};

}  // namespace game

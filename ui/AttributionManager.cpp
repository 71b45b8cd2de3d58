/*
 * Turns game milestones and store purchases into attribution events. The milestone methods build a
 * name and parameters and go through SendEvent, which logs a failure and returns nothing. A
 * purchase first tries the service's receipt validation where that applies and falls back to a
 * plain event. The developer key and the store's public key both come from
 * MVPConfigAsset::current, which Instantiate loads before it creates the manager.
 */
#include "ui/AttributionManager.h"

#include <fmt/format.h>

#include "data/DeviceInfoUtil.h"
#include "data/MVPConfigAsset.h"
#include "platform/formats/Json.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/services/IAttribution.h"
#include "platform/services/Services.h"
#include "platform/storage/Preferences.h"

namespace game {

using platform::Secret;
using platform::services::Services;
using platform::storage::Preferences;

AttributionManager* AttributionManager::Instantiate() {
    if (AttributionManager* live = Instance()) return live;
    MVPConfigAsset::Load();
    return ManagerSingleton::Instantiate();
}

void AttributionManager::Initialize() {
    // The service is started once; later calls return here and leave the key and channel as they
    // were.
    if (m_initialized) return;
    const std::string devKey =
        MVPConfigAsset::current ? MVPConfigAsset::current->AttributionDevKey : std::string();
    auto& service = Services::Attribution();
    service.Start(Secret(devKey), "");
    service.SetOutOfStore(DeviceInfoUtil::GetStoreChannel());
    m_initialized = true;
}

void AttributionManager::SetCustomerUserId(const std::string& id) {
    Services::Attribution().SetCustomerUserId(id);
}

void AttributionManager::SendFirstPlay() { SendEvent(TrackingEventNames::FirstPlayGame, {}); }

void AttributionManager::SendLogin() { SendEvent(TrackingEventNames::Login, {}); }

void AttributionManager::SendChapterCompleted(const std::string& chapterId) {
    SendEvent(TrackingEventNames::ChapterCompleted, {{"chapterid", chapterId}});
}

void AttributionManager::SendEpisodeCompleted(const std::string& episodeId) {
    SendEvent(TrackingEventNames::EpisodeCompleted, {{"episodeid", episodeId}});
}

void AttributionManager::SendFirstMatching(std::int32_t playerId) {
    // Any stored value other than 1 counts as not yet sent.
    if (Preferences::GetInt(FIRST_MATCHING_PREF, 0) == 1) return;
    // The mark is saved before the event goes out, so a send that fails is not repeated on a later
    // call: at most one attempt, not a guaranteed delivery.
    Preferences::SetInt(FIRST_MATCHING_PREF, 1);
    Preferences::Save();
    SendEvent(TrackingEventNames::FirstMatching, {{"user_id", std::to_string(playerId)}});
}

std::string AttributionManager::FormatRevenue(double price) {
    std::string text = fmt::format("{:.2f}", price);
    // Zeros are stripped only behind a decimal point. 1.5 goes "1.50" to "1.5", and 120 goes
    // "120.00" to "120." to "120"; the loop stops at the point, so the zero of 120 survives.
    if (const auto dot = text.find('.'); dot != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // A tiny negative price such as -0.001 is formatted "-0.00" and stripped to "-0".
    if (text == "-0") text = "0";
    return text;
}

std::map<std::string, std::string> AttributionManager::PurchaseParameters(const PurchasedProduct& product) {
    return {{"af_currency", product.IsoCurrencyCode},
            {"af_revenue", FormatRevenue(product.LocalizedPrice)},
            {"af_quantity", "1"},
            {"af_content_type", product.LocalizedTitle}};
}

void AttributionManager::SendPurchaseSuccess(const PurchasedProduct& product, const std::string& objectName) {
    // On these channels the receipt is not looked at.
    if (DeviceInfoUtil::IsOutOfStoreChannel()) {
        SendEvent(TrackingEventNames::Purchase, PurchaseParameters(product));
        return;
    }
    // The receipt is an object whose "signature" and "json" members are texts.
    auto receipt = platform::formats::Json::Parse(product.Receipt);
    // The order matters: the parse result is tested before it is dereferenced, the object type
    // before its members, and each member's presence and text type before get reads it as a string
    // below.
    const bool readable = receipt && receipt->is_object() && receipt->contains("signature") &&
                          (*receipt)["signature"].is_string() && receipt->contains("json") &&
                          (*receipt)["json"].is_string();
    if (readable) {
        platform::services::PurchaseValidation validation;
        validation.PublicKey = Secret(
            MVPConfigAsset::current ? MVPConfigAsset::current->GooglePlayPurchasePublicKey : std::string());
        validation.Signature = Secret((*receipt)["signature"].get<std::string>());
        validation.PurchaseData = Secret((*receipt)["json"].get<std::string>());
        validation.Price = FormatRevenue(product.LocalizedPrice);
        validation.Currency = product.IsoCurrencyCode;
        validation.ObjectName = objectName;
        // Returning only on success keeps a purchase from being reported twice; a failed
        // validation drops to the plain event, as an unreadable receipt does.
        if (Services::Attribution().ValidateAndSendInAppPurchase(validation)) return;
    }
    SendEvent(TrackingEventNames::Purchase, PurchaseParameters(product));
}

void AttributionManager::SendEvent(const std::string& name,
                                   const std::map<std::string, std::string>& parameters) {
    // Fire and forget: a failure of the service is only noted.
    if (platform::Status sent = Services::Attribution().SendEvent(name, parameters); !sent)
        platform::log::Log::Info("Attribution event {} not sent: {}", name, sent.Message());
}

}  // namespace game

// ApiManager's in-story product calls: the episode's product list and the purchase of one
// product with the refreshed list and user status.
#include "api/ApiManager.h"
#include "api/LocalProductRecords.h"
#include "api/UserStatusRecords.h"

namespace game {

using platform::Status;

// Asks for the products of one episode. Unpack stores the list itself, so onSuccess takes no
// argument and runs only once the new list can be read.
void ApiManager::RequestLocalProductList(const GroupScenarioIdentity& identity, std::int32_t dramaId,
                                         std::int32_t episodeId, std::function<void()> onSuccess,
                                         std::function<void()> onFailure) {
    LocalProductListRequest request;
    request.GroupScenarioIdentity = identity;
    request.DramaID = dramaId;
    request.EpisodeID = episodeId;
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](platform::formats::MsgPackView answer) -> Status {
            if (auto st = LocalProductListResponse::Unpack(answer); !st) return st;
            if (onSuccess) onSuccess();
            return {};
        },
        std::move(onFailure));
}

// Buys the given number of pieces of one product. The same answer brings the user status and the
// product list, so both are up to date when onSuccess runs and no separate list call is needed.
void ApiManager::RequestLocalPurchase(const GroupScenarioIdentity& identity, const LocalProductData& product,
                                      std::int32_t pieces, std::function<void()> onSuccess,
                                      std::function<void()> onFailure) {
    LocalPurchaseRequest request;
    request.GroupScenarioIdentity = identity;
    request.Data = product;
    request.productNum = pieces;
    // Tested after the fields are set, because the answer depends on the identity and the product
    // in the request.
    if (!request.HasPurchaseMap()) {
        // Sending only the refresh would report a purchase that never happened.
        platform::log::Log::Error("In-story purchase of \"{}\" not sent: a group player without a partner",
                                  product.Key);
        // Queued and not called here, so a caller sees the refusal only after this method has
        // returned.
        if (onFailure) m_deferredFailures.push_back(std::move(onFailure));
        return;
    }
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](platform::formats::MsgPackView answer) -> Status {
            // Both entries are checked before either is applied.
            if (auto st = UserStatusResponse::Check(answer); !st) return st;
            // Must stay above both Unpack calls: an unreadable product list found later would
            // leave the new user status next to the old list.
            if (auto st = LocalProductListResponse::Check(answer); !st) return st;
            if (auto st = UserStatusResponse::Unpack(answer); !st) return st;
            if (auto st = LocalProductListResponse::Unpack(answer); !st) return st;
            // Runs after both entries are applied, so the callback never sees one refreshed
            // without the other.
            if (onSuccess) onSuccess();
            return {};
        },
        std::move(onFailure));
}

}  // namespace game

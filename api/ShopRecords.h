// The shop's server calls: the shop lists "060001" (products) and "060002" (exchanges), a store
// receipt "060006" with the user status "050001", the completion of accepted transactions
// "060008", a product lock "060009", a purchase by shop product id without a receipt "060003"
// and an exchange "060004" (each of the last two with "050001"). Player ids and flags travel as
// MessagePack integers and booleans; shop product ids and exchange figures as decimal text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/ApiRecordBase.h"
#include "base/ServerLogContext.h"
#include "data/MasterDataResponses.h"
#include "platform/core/Result.h"
#include "platform/formats/MsgPackDocument.h"

namespace game {

class PurchaseCompleteRequest;

// What the completion reads of the purchase in progress, set by its buyer, and the store's side
// of an accepted receipt. The hooks are set by the purchase manager while it lives.
struct PurchaseContext {
    // Sent as "is_restore". Every buyer sets it false when its purchase flow starts and true
    // again when that flow ends, so a purchase the store delivers on its own (one pending from
    // an earlier run, or a restored one) is reported as a restore.
    static inline bool IsRestore = true;
    // Confirms one accepted order id to the store; unset while no store is running.
    static inline std::function<void(const std::string& orderId)> CompleteReceipt;
    // Starts the store with the shop list just stored (after a login and a shop list answer).
    static inline std::function<void()> InitializePurchasing;
    // Takes over a purchase completion that failed after the server had accepted its receipts,
    // to send it again later; unset, the failure is the purchase's failure.
    static inline std::function<void(const PurchaseCompleteRequest& request)> KeepFailedCompletion;
};

// A purchase the store reports: its receipt, ISO currency code and localised price (a decimal
// number as text).
struct StorePurchase {
    std::string Receipt;
    std::string IsoCurrencyCode;
    std::string LocalizedPrice;
};

// The order id of a receipt of the desktop form, a JSON object whose "order_id" member is a
// non-empty string; none for anything else (the receipt is parsed, never searched).
std::optional<std::string> ReceiptOrderId(std::string_view receipt);

// The order id of a store receipt of either form: the desktop's ("order_id"), or the other
// platforms' JSON object whose "Payload" member is a JSON text whose "json" member is a JSON
// text whose "orderId" member is the order id. Every step is parsed; a receipt whose members
// cannot be read gives none, so it matches no order id.
std::optional<std::string> StoreReceiptOrderId(std::string_view receipt);

class ShopProductRequest : public ApiRequestBase {
public:
    static constexpr const char* ProductApiId = "060001";
    static constexpr const char* ExchangeApiId = "060002";
    ApiBatch packed() const override;
};

class PurchaseRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "060006";
    StorePurchase product;
    ApiBatch packed() const override;
};

class PurchaseCompleteRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "060008";
    std::vector<std::string> transaction_ids;
    std::int32_t PlayerId = 0;
    bool IsRestore = false;
    std::optional<std::vector<std::string>> PartnerMatchingIdentifiers;
    // The JSON text of the purchase record sent as "analytics_datas"; none sends no such key.
    std::optional<std::string> AnalyticsData;
    // Fills the record from the context: the room's identity, the restore flag and the record
    // of the currency bought.
    static PurchaseCompleteRequest Make(std::vector<std::string> transactionIds);
    ApiBatch packed() const override;
};

class DummyPurchaseRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "060003";
    std::int32_t ShopProductId = 0;
    ApiBatch packed() const override;
};

class ProductLockRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "060009";
    std::int32_t PlayerId = 0;
    std::string Sku;
    bool Lock = false;
    ApiBatch packed() const override;
};

class ExchangeAssetRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "060004";
    std::int32_t exchange_asset_group_id = 0, exchange_asset_num = 0;
    std::int32_t asset_id = 0, asset_num = 0;
    ApiBatch packed() const override;
};

// The shop lists of an answer: "060001" an array of products (each a positional array),
// "060002" an array of exchange maps; an absent key leaves its list none, a value of another
// kind or a bad element fails.
struct ShopProductResponseReader {
    static platform::Result<ShopProductResponse> Unpack(platform::formats::MsgPackView answer);
};

// The transaction ids an answer accepted: the strings under the call's id, in order; none
// without the key; anything but an array of strings fails.
struct PurchaseResponse {
    static platform::Result<std::vector<std::string>> Unpack(platform::formats::MsgPackView answer,
                                                             const char* apiId = PurchaseRequest::ApiId);
};

// "060009"'s "success": false without the call or the key; a value that is no boolean fails.
struct ProductLockResponse {
    bool Success = false;
    static platform::Result<ProductLockResponse> Unpack(platform::formats::MsgPackView answer);
};

}  // namespace game

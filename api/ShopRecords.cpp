/*
 * Builds the shop's request batches and reads the answers back into records. A store purchase
 * sends its receipt in a PurchaseRequest, PurchaseResponse reads transaction ids out of an answer,
 * and PurchaseCompleteRequest reports such ids together with state taken from PurchaseContext,
 * BonusIdentity and ServerLogContext. The readers share one rule: an absent key is no error and
 * leaves the default, while a value of the wrong kind fails the whole answer. The two receipt
 * functions stand apart and only dig the order id out of a receipt's JSON.
 */
#include "api/ShopRecords.h"

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "api/BonusRecords.h"
#include "api/GroupEpisodeRecords.h"
#include "platform/log/Log.h"

namespace game {

using platform::ErrorCode;
using platform::MakeError;
using platform::formats::MsgPackView;

namespace {

// Puts the call id in front of the reason, so a failure in a batched answer can be traced to its
// call, as in: answer "060009": a map expected, got and then the kind found.
platform::Error Bad(const char* id, const std::string& what) {
    return MakeError(ErrorCode::Format, std::string("answer \"") + id + "\": " + what);
}

}  // namespace

std::optional<std::string> ReceiptOrderId(std::string_view receipt) {
    // The last argument turns exceptions off: malformed text gives a discarded value, which the
    // next line tests, instead of throwing on a receipt of another form.
    const auto doc = nlohmann::json::parse(receipt.begin(), receipt.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    const auto it = doc.find("order_id");
    if (it == doc.end() || !it->is_string()) return std::nullopt;
    std::string id = it->get<std::string>();
    // An empty id counts as none, so two receipts without a usable id can never be matched with
    // each other through it.
    if (id.empty()) return std::nullopt;
    return id;
}

std::optional<std::string> StoreReceiptOrderId(std::string_view receipt) {
    // The desktop form is tried first. A receipt whose "order_id" is missing, empty or no string
    // falls through to the nested form instead of failing here.
    if (std::optional<std::string> id = ReceiptOrderId(receipt)) return id;
    // A member that is a JSON text holding an object; none for anything else.
    const auto embedded = [](const nlohmann::json& outer, const char* key) -> std::optional<nlohmann::json> {
        const auto it = outer.find(key);
        if (it == outer.end() || !it->is_string()) return std::nullopt;
        const std::string& text = it->get_ref<const std::string&>();
        auto inner = nlohmann::json::parse(text, nullptr, false);
        if (inner.is_discarded() || !inner.is_object()) return std::nullopt;
        return inner;
    };
    const auto doc = nlohmann::json::parse(receipt.begin(), receipt.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    // Each level is a string that has to be parsed again, not a nested object. The outer text
    // yields "Payload", that text yields "json", and that text yields "orderId"; if "Payload" held
    // a plain object, embedded would return none and the receipt would have no id.
    const std::optional<nlohmann::json> payload = embedded(doc, "Payload");
    if (!payload) return std::nullopt;
    const std::optional<nlohmann::json> data = embedded(*payload, "json");
    if (!data) return std::nullopt;
    const auto it = data->find("orderId");
    if (it == data->end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        return std::nullopt;
    return it->get<std::string>();
}

ApiBatch ShopProductRequest::packed() const {
    ApiBatch batch;
    // Both lists are asked for in one batch, so a single answer can fill both halves of
    // ShopProductResponse.
    batch.Call(ProductApiId);
    batch.Call(ExchangeApiId);
    return batch;
}

ApiBatch PurchaseRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId)
        .Text("receipt", product.Receipt)
        .Text("currency_code", product.IsoCurrencyCode)
        .Text("localized_price", product.LocalizedPrice);
    // The user status rides in the same batch, after the receipt call, so one answer can bring
    // both.
    batch.Call("050001");
    return batch;
}

// Takes a snapshot of shared state at the moment of the call. It has to run while the buyer still
// holds PurchaseContext::IsRestore at false; once the flow has ended and the flag is true again,
// the same purchase would be reported as a restore. The record keeps its own values, so sending it
// later does not pick up a changed context.
PurchaseCompleteRequest PurchaseCompleteRequest::Make(std::vector<std::string> transactionIds) {
    PurchaseCompleteRequest request;
    request.transaction_ids = std::move(transactionIds);
    request.IsRestore = PurchaseContext::IsRestore;
    const BonusIdentity identity = BonusIdentity::Current();
    request.PlayerId = identity.PlayerId;
    request.PartnerMatchingIdentifiers = identity.PartnerMatchingIdentifiers;
    // Any other currency kind leaves AnalyticsData empty, and packed() then leaves the key out.
    if (ServerLogContext::Purches == CurrencyKind::Ruby)
        request.AnalyticsData = ServerLogRubyPurchaseData::Make().ToJson();
    else if (ServerLogContext::Purches == CurrencyKind::Ticket)
        request.AnalyticsData = ServerLogTicketPurchaseData::Make().ToJson();
    return request;
}

ApiBatch PurchaseCompleteRequest::packed() const {
    ApiBatch batch;
    // The call is held in a variable because its last two keys are conditional. An absent partner
    // list sends no key at all, whereas a present but empty list is still passed on.
    ApiCall call = batch.Call(ApiId);
    call.Texts("transaction_ids", transaction_ids).Int32("player_id", PlayerId).Bool("is_restore", IsRestore);
    if (PartnerMatchingIdentifiers) call.Texts("partner_matching_identifiers", *PartnerMatchingIdentifiers);
    if (AnalyticsData) call.Text("analytics_datas", *AnalyticsData);
    return batch;
}

ApiBatch DummyPurchaseRequest::packed() const {
    ApiBatch batch;
    // Identifies the purchase by product id alone; no receipt, currency or price goes out.
    batch.Call(ApiId).DecimalText("shop_product_id", ShopProductId);
    batch.Call("050001");
    return batch;
}

ApiBatch ProductLockRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId).Int32("player_id", PlayerId).Text("sku", Sku).Bool("lock", Lock);
    return batch;
}

ApiBatch ExchangeAssetRequest::packed() const {
    ApiBatch batch;
    // All four figures go out as decimal text, unlike the integer and boolean fields of the
    // product lock.
    batch.Call(ApiId)
        .DecimalText("exchange_asset_group_id", exchange_asset_group_id)
        .DecimalText("exchange_asset_num", exchange_asset_num)
        .DecimalText("asset_id", asset_id)
        .DecimalText("asset_num", asset_num);
    batch.Call("050001");
    return batch;
}

platform::Result<ShopProductResponse> ShopProductResponseReader::Unpack(MsgPackView answer) {
    // Collects the answer's top-level keys for the log line only, for example "060001,060002"; a
    // key that is not a string is printed as an integer. Nothing below depends on this text.
    std::string keys;
    for (const auto& [key, value] : answer.Entries()) {
        if (!keys.empty()) keys += ",";
        keys += key.IsString() ? std::string(key.String()) : std::to_string(key.Integer());
    }
    platform::log::Log::Info("<color=orange>Received shop keys: {}</color>", keys);

    ShopProductResponse out;
    if (const auto products = answer.Find(ShopProductRequest::ProductApiId)) {
        if (!products->IsArray())
            return Bad(ShopProductRequest::ProductApiId,
                       std::string("a list expected, got ") + products->KindName());
        // Creating the list before the loop keeps two cases apart: an empty array gives a present,
        // empty list, while an absent key leaves the list none.
        out.ProductList.emplace();
        for (MsgPackView item : products->Items()) {
            auto product = ShopProductData::Unpack(item.ToValue());
            // One bad element rejects the whole answer, so a caller never receives a partly filled
            // list.
            if (!product) return Bad(ShopProductRequest::ProductApiId, product.Message());
            out.ProductList->push_back(std::move(*product));
        }
    }
    if (const auto exchanges = answer.Find(ShopProductRequest::ExchangeApiId)) {
        if (!exchanges->IsArray())
            return Bad(ShopProductRequest::ExchangeApiId,
                       std::string("a list expected, got ") + exchanges->KindName());
        out.ExchangeProductList.emplace();
        for (MsgPackView item : exchanges->Items()) {
            auto exchange = AssetExchangeData::Unpack(item.ToValue());
            if (!exchange) return Bad(ShopProductRequest::ExchangeApiId, exchange.Message());
            out.ExchangeProductList->push_back(std::move(*exchange));
        }
    }
    return out;
}

// The id passed in selects the entry and also labels the errors, so one reader serves different
// purchase calls. An absent entry and an empty array both give an empty list and cannot be told
// apart by the caller.
platform::Result<std::vector<std::string>> PurchaseResponse::Unpack(MsgPackView answer, const char* apiId) {
    std::vector<std::string> ids;
    const auto entry = answer.Find(apiId);
    if (!entry) return ids;
    if (!entry->IsArray()) return Bad(apiId, std::string("a list of ids expected, got ") + entry->KindName());
    for (MsgPackView item : entry->Items()) {
        const auto id = item.GetString();
        if (!id) return Bad(apiId, std::string("a transaction id must be a string, got ") + item.KindName());
        ids.emplace_back(*id);
    }
    return ids;
}

// Success stays false unless the entry is a map whose "success" is a boolean true. A missing entry
// or key is a normal result with false, not an error.
platform::Result<ProductLockResponse> ProductLockResponse::Unpack(MsgPackView answer) {
    ProductLockResponse out;
    const auto entry = answer.Find(ProductLockRequest::ApiId);
    if (!entry) return out;
    if (!entry->IsMap())
        return Bad(ProductLockRequest::ApiId, std::string("a map expected, got ") + entry->KindName());
    const auto success = entry->Find("success");
    if (!success) return out;
    const auto flag = success->GetBool();
    if (!flag)
        return Bad(ProductLockRequest::ApiId,
                   std::string("\"success\" must be a boolean, got ") + success->KindName());
    out.Success = *flag;
    return out;
}

}  // namespace game

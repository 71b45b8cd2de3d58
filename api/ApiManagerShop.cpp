// ApiManager's shop calls: the shop lists, a store receipt and its completion, the product lock,
// a purchase by shop product id and an exchange.
#include <memory>
#include <utility>

#include "api/ApiManager.h"
#include "api/BonusRecords.h"
#include "api/ShopRecords.h"
#include "api/UserStatusRecords.h"
#include "data/DeviceInfoUtil.h"
#include "data/MasterDataManager.h"

namespace game {

using platform::ErrorCode;
using platform::MakeError;
using platform::Status;
using platform::formats::MsgPackView;

// The lists go to the master data manager and not to the callback, so a caller reads them there
// after onSuccess. The member is assigned only once Unpack has succeeded, so a failed read leaves
// the earlier lists in place.
void ApiManager::RequestShopProduct(std::function<void()> onSuccess, std::function<void()> onFailure) {
    SendRequest(
        ShopProductRequest().packed(),
        [onSuccess = std::move(onSuccess)](MsgPackView answer) -> Status {
            MasterDataManager* master = MasterDataManager::Instance();
            if (!master) return MakeError(ErrorCode::State, "no master data manager for the shop lists");
            auto lists = ShopProductResponseReader::Unpack(answer);
            if (!lists) return lists.Err();
            master->ShopProductResponseData = std::move(*lists);
            // An optional hook, skipped when none is set. It runs after the new lists are stored
            // and before onSuccess, so both find them in place.
            if (PurchaseContext::InitializePurchasing) PurchaseContext::InitializePurchasing();
            if (onSuccess) onSuccess();
            return {};
        },
        std::move(onFailure));
}

// Two calls in a row: this one sends the store receipt, and its answer handler starts the
// completion with the ids the server returned. onSuccess waits for the completion. The callbacks
// are copied into the handler, not moved, since onFailure is also this request's own failure
// callback.
void ApiManager::RequestPurchase(const StorePurchase& product, std::function<void()> onSuccess,
                                 std::function<void()> onFailure) {
    auto headers = std::make_shared<ApiHeaders>();
    headers->Set("X-appVersion", DeviceInfoUtil::GetAppVersion());
    headers->Set("X-osType", DeviceInfoUtil::GetOsType());
    headers->Set("X-versionCheck", "1");
    PurchaseRequest request;
    request.product = product;
    SendRequest(
        request.packed(),
        [this, onSuccess, onFailure](MsgPackView answer) -> Status {
            auto ids = PurchaseResponse::Unpack(answer);
            if (!ids) return ids.Err();
            // The server has accepted these: they are confirmed to the store even when the
            // status below turns out unreadable, so the store does not deliver them again.
            for (const std::string& id : *ids)
                if (PurchaseContext::CompleteReceipt) PurchaseContext::CompleteReceipt(id);
            // Check comes before Unpack so that an unreadable status is found before it is
            // applied. An error here also ends the sequence: the completion is not sent.
            if (auto st = UserStatusResponse::Check(answer); !st) return st;
            if (auto st = UserStatusResponse::Unpack(answer); !st) return st;
            // With a keeper of failed completions the buyer has what it paid for once the
            // receipts are credited and confirmed: the completion then fails quietly and is kept.
            const PurchaseCompleteRequest completion = PurchaseCompleteRequest::Make(*ids);
            // Read when the completion is sent, and it decides only whether that request goes out
            // quiet. The failure handler tests the hook again when it runs, so a hook cleared in
            // between leads to onFailure.
            const bool kept = static_cast<bool>(PurchaseContext::KeepFailedCompletion);
            RequestPurchaseComplete(
                completion, onSuccess,
                [completion, onSuccess, onFailure] {
                    if (!PurchaseContext::KeepFailedCompletion) {
                        if (onFailure) onFailure();
                        return;
                    }
                    // The keeper gets the same record that was sent, and the caller then sees a
                    // success. onSuccess therefore does not prove that the completion reached the
                    // server.
                    PurchaseContext::KeepFailedCompletion(completion);
                    if (onSuccess) onSuccess();
                },
                kept);
            return {};
        },
        onFailure, std::move(headers));
}

void ApiManager::RequestPurchaseComplete(const std::vector<std::string>& transactionIds,
                                         std::function<void()> onSuccess, std::function<void()> onFailure) {
    RequestPurchaseComplete(PurchaseCompleteRequest::Make(transactionIds), std::move(onSuccess),
                            std::move(onFailure));
}

void ApiManager::RequestPurchaseComplete(const PurchaseCompleteRequest& request,
                                         std::function<void()> onSuccess, std::function<void()> onFailure,
                                         bool quiet) {
    // Stays null for a normal request; a quiet one gets a set with this single entry.
    ApiHeadersPtr headers;
    if (quiet) {
        headers = std::make_shared<ApiHeaders>();
        headers->Set("X-ignoreError", "1");
    }
    SendRequest(request.packed(), AnswerIgnored(std::move(onSuccess)), std::move(onFailure), std::move(headers));
}

// Follows the path of RequestPurchase without the store: no receipt is confirmed to it and no
// headers are set. A failed completion goes straight to onFailure and is not kept.
void ApiManager::RequestDummyPurchase(const ShopProductData& product, std::function<void()> onSuccess,
                                      std::function<void()> onFailure) {
    DummyPurchaseRequest request;
    request.ShopProductId = product.ShopProductId;
    SendRequest(
        request.packed(),
        [this, onSuccess, onFailure](MsgPackView answer) -> Status {
            // The reader is shared with the store purchase, so here it is told which API id to
            // read.
            auto ids = PurchaseResponse::Unpack(answer, DummyPurchaseRequest::ApiId);
            if (!ids) return ids.Err();
            if (auto st = UserStatusResponse::Check(answer); !st) return st;
            if (auto st = UserStatusResponse::Unpack(answer); !st) return st;
            RequestPurchaseComplete(*ids, onSuccess, onFailure);
            return {};
        },
        onFailure);
}

void ApiManager::RequestProductLock(const std::string& sku, bool lock, std::function<void(bool)> onSuccess,
                                    std::function<void()> onFailure) {
    ProductLockRequest request;
    // 0 unless a group room is joined and the session has a player identity. The partner list is
    // not used for a lock.
    request.PlayerId = BonusIdentity::Current().PlayerId;
    request.Sku = sku;
    request.Lock = lock;
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](MsgPackView answer) -> Status {
            auto response = ProductLockResponse::Unpack(answer);
            if (!response) return response.Err();
            // A refused lock is not an error: a readable answer with Success false still arrives
            // here, as onSuccess(false).
            if (onSuccess) onSuccess(response->Success);
            return {};
        },
        std::move(onFailure));
}

void ApiManager::RequestExchangeAsset(const AssetExchangeData& exchange, std::function<void()> onSuccess,
                                      std::function<void()> onFailure) {
    ExchangeAssetRequest request;
    request.asset_id = exchange.AssetId;
    request.asset_num = exchange.AssetNum;
    request.exchange_asset_group_id = exchange.ExchangeAssetGroupId;
    request.exchange_asset_num = exchange.ExchangeAssetNum;
    SendRequest(request.packed(), StatusApplied(std::move(onSuccess)), std::move(onFailure));
}

}  // namespace game

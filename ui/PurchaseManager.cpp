/*
 * Links the platform store with the game server. InitializePurchasing offers the shop products to
 * the store, the Buy methods start a purchase, and ProcessPurchase sends its receipt to the server
 * and leaves it pending until CompleteReceipt confirms it. One pair of callbacks serves whichever
 * purchase is answered, so a new purchase replaces the pair of the one before. Completions whose
 * sending failed are kept in a file, sent again after a series of delays, and sent again whenever
 * the store has started.
 */
#include "ui/PurchaseManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "api/ApiManager.h"
#include "api/ShopRecords.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/formats/Json.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Services.h"
#include "platform/storage/JsonStore.h"
#include "ui/AdManager.h"
#include "ui/AttributionManager.h"
#include "ui/ModalFacade.h"

namespace game {

using platform::formats::JsonValue;
using platform::log::Log;
using platform::routine::Routine;
using platform::routine::Wait;
using platform::services::IStoreController;
using platform::services::IStoreExtensions;
using platform::services::IStoreRestoreExtension;
using platform::services::PurchaseProcessingResult;
using platform::services::Services;
using platform::services::StoreInitFailure;
using platform::services::StoreProduct;
using platform::services::StoreProductDefinition;
using platform::services::StoreProductType;
using platform::services::StorePurchaseFailure;

namespace {

// Products of this group are offered as non-consumable unless DebugStoreComplete has run, and
// OnInitialized looks for one that is already held.
constexpr std::int32_t kChapterUnlockGroup = 5;

// Null until the product list is there. The pointer leads into the manager's own response data, so
// use it at once and do not keep it.
const std::vector<ShopProductData>* ShopProducts() {
    const MasterDataManager* master = MasterDataManager::Instance();
    if (!master || !master->ShopProductResponseData || !master->ShopProductResponseData->ProductList)
        return nullptr;
    return &*master->ShopProductResponseData->ProductList;
}

StorePurchase ToServerPurchase(const StoreProduct& product) {
    StorePurchase purchase;
    purchase.Receipt = product.Receipt;
    purchase.IsoCurrencyCode = product.IsoCurrencyCode;
    purchase.LocalizedPrice = fmt::format("{}", product.LocalizedPrice);
    return purchase;
}

std::string Text(const char* key) { return MasterDataManager::Localised(key); }

// The completions whose sending failed after the server had accepted their receipts.
platform::storage::JsonStore& CompletionFile() {
    // Created on first use and shared by all the functions below; it belongs to no PurchaseManager
    // object, so the kept completions can be reached after the manager is gone.
    static platform::storage::JsonStore file(
        {PurchaseManager::CompletionFileName, "PurchaseManager", 0600, true});
    return file;
}

PF_STATIC_RESET(PurchaseManager_CompletionFile, [] { CompletionFile().Reset(); });

constexpr const char* kCompletions = "completions";

JsonValue ToJson(const PurchaseCompleteRequest& request) {
    JsonValue entry = {{"transaction_ids", request.transaction_ids},
                       {"player_id", request.PlayerId},
                       {"is_restore", request.IsRestore}};
    // The optional fields are written only when set, so that FromJson can tell a missing list from
    // an empty one.
    if (request.PartnerMatchingIdentifiers)
        entry["partner_matching_identifiers"] = *request.PartnerMatchingIdentifiers;
    if (request.AnalyticsData) entry["analytics_datas"] = *request.AnalyticsData;
    return entry;
}

// A kept entry as the request it was; none when it cannot be read.
std::optional<PurchaseCompleteRequest> FromJson(const JsonValue& entry) {
    if (!entry.is_object()) return std::nullopt;
    const auto ids = entry.find("transaction_ids");
    const auto player = entry.find("player_id");
    const auto restore = entry.find("is_restore");
    // An entry without ids is refused, since the ids are what identifies a completion when it is
    // sent or dropped.
    if (ids == entry.end() || !ids->is_array() || ids->empty()) return std::nullopt;
    if (player == entry.end() || !player->is_number_integer()) return std::nullopt;
    if (restore == entry.end() || !restore->is_boolean()) return std::nullopt;
    PurchaseCompleteRequest request;
    for (const JsonValue& id : *ids) {
        if (!id.is_string()) return std::nullopt;
        request.transaction_ids.push_back(id.get<std::string>());
    }
    // Read in 64 bits and checked before narrowing: 4294967297 cast straight to 32 bits would
    // become 1, the number of another player.
    const auto playerId = player->get<std::int64_t>();
    if (playerId < INT32_MIN || playerId > INT32_MAX) return std::nullopt;
    request.PlayerId = static_cast<std::int32_t>(playerId);
    request.IsRestore = restore->get<bool>();
    if (const auto partners = entry.find("partner_matching_identifiers"); partners != entry.end()) {
        if (!partners->is_array()) return std::nullopt;
        std::vector<std::string> list;
        for (const JsonValue& partner : *partners) {
            if (!partner.is_string()) return std::nullopt;
            list.push_back(partner.get<std::string>());
        }
        request.PartnerMatchingIdentifiers = std::move(list);
    }
    if (const auto data = entry.find("analytics_datas"); data != entry.end()) {
        if (!data->is_string()) return std::nullopt;
        request.AnalyticsData = data->get<std::string>();
    }
    return request;
}

// The kept completions that can be read; the others are logged and left out.
std::vector<PurchaseCompleteRequest> KeptCompletions() {
    std::vector<PurchaseCompleteRequest> out;
    const JsonValue& data = CompletionFile().Data();
    const auto list = data.find(kCompletions);
    // No list yet is the normal state before the first failure, so it is not logged.
    if (list == data.end()) return out;
    if (!list->is_array()) {
        Log::Error("PurchaseManager: {} holds no list of completions", PurchaseManager::CompletionFileName);
        return out;
    }
    for (const JsonValue& entry : *list) {
        if (auto request = FromJson(entry)) {
            out.push_back(std::move(*request));
        } else {
            Log::Error("PurchaseManager: a kept completion cannot be read; it is left out");
        }
    }
    return out;
}

// Replaces the whole list, so callers must pass every completion that is to stay and not just the
// new one.
void SaveCompletions(const std::vector<PurchaseCompleteRequest>& requests) {
    JsonValue list = JsonValue::array();
    for (const PurchaseCompleteRequest& request : requests) list.push_back(ToJson(request));
    CompletionFile().MutableData()[kCompletions] = std::move(list);
    if (!CompletionFile().Changed())
        Log::Warning("PurchaseManager: the kept completions could not be written");
}

// The id lists are compared whole and in order: {"a", "b"} drops neither {"a"} nor {"b", "a"}.
void DropCompletion(const std::vector<std::string>& transactionIds) {
    std::vector<PurchaseCompleteRequest> kept = KeptCompletions();
    std::erase_if(kept,
                  [&](const PurchaseCompleteRequest& r) { return r.transaction_ids == transactionIds; });
    SaveCompletions(kept);
}

}  // namespace


void PurchaseManager::Awake() {
    // A second instance leaves before it installs anything, so the hooks keep pointing at the
    // first.
    if (DestroyIfNotInstance()) return;
    m_hooksInstalled = true;
    // The hooks hold a checked reference and not a bare this, so a call that comes after the
    // object is destroyed does nothing.
    platform::Ref<PurchaseManager> self(this);
    PurchaseContext::CompleteReceipt = [self](const std::string& orderId) {
        if (self) self->CompleteReceipt(orderId);
    };
    PurchaseContext::InitializePurchasing = [self] {
        if (self) self->InitializePurchasing();
    };
    PurchaseContext::KeepFailedCompletion = [self](const PurchaseCompleteRequest& request) {
        if (self) self->KeepCompletion(request);
    };
}

void PurchaseManager::OnDestroy() {
    // A rejected duplicate is destroyed too; without this test it would clear the hooks of the
    // live instance and detach from the store.
    if (!m_hooksInstalled) return;
    Services::Store().Detach(this);
    PurchaseContext::CompleteReceipt = {};
    PurchaseContext::InitializePurchasing = {};
    PurchaseContext::KeepFailedCompletion = {};
}

// OnInitialized sets both pointers together. Check this before using either, as they are null
// until the store has started.
bool PurchaseManager::IsInitialized() const { return m_storeController && m_storeExtensions; }

void PurchaseManager::InitializePurchasing() {
    if (IsInitialized()) return;
    try {
        const std::vector<ShopProductData>* products = ShopProducts();
        // Without a product list this ends quietly, and the store stays unstarted until a later
        // call finds the list.
        if (!products) return;
        std::vector<StoreProductDefinition> definitions;
        for (const ShopProductData& product : *products) {
            StoreProductDefinition definition;
            definition.Id = product.Sku;
            definition.Title = product.Title;
            definition.Price = product.Price;
            if (product.AssetGroupId == AssetGroup::Ruby || product.AssetGroupId == AssetGroup::Ticket) {
                definition.Type = StoreProductType::Consumable;
            } else if (product.AssetGroupId == kChapterUnlockGroup) {
                definition.Type = m_chapterProductConsumable ? StoreProductType::Consumable
                                                             : StoreProductType::NonConsumable;
            } else {
                // Products of other groups are never offered to the store, only to leave the
                // definitions list without them; the purchase types here decide for the two kinds
                // that are.
                continue;
            }
            definitions.push_back(std::move(definition));
        }
        // The outcome arrives through OnInitialized or OnInitializeFailed, so success must not be
        // assumed when this returns.
        Services::Store().Initialize(this, std::move(definitions));
    } catch (const std::exception& e) {
        Log::Error("PurchaseManager: the store did not start: {}", e.what());
    }
}

// None covers three cases alike: the store has not started, the id is unknown, or the product
// cannot be bought at present.
std::optional<StoreProduct> PurchaseManager::GetProduct(const std::string& id) const {
    if (!IsInitialized()) return std::nullopt;
    std::optional<StoreProduct> product = m_storeController->Product(id);
    if (!product || !product->AvailableToPurchase) return std::nullopt;
    return product;
}

// The three Buy methods do the same. Whether a product is consumable was settled by its definition
// in InitializePurchasing, not by the method called here.
void PurchaseManager::BuyConsumable(const std::string& sku, Callback success, Callback failed) {
    BuyProduct(sku, std::move(success), std::move(failed));
}
void PurchaseManager::BuyNonConsumable(const std::string& sku, Callback success, Callback failed) {
    BuyProduct(sku, std::move(success), std::move(failed));
}
void PurchaseManager::BuySubscription(const std::string& sku, Callback success, Callback failed) {
    BuyProduct(sku, std::move(success), std::move(failed));
}

void PurchaseManager::BuyProduct(const std::string& sku, Callback success, Callback failed) {
    // Stored before the check below, because the refusal also answers through the stored callback.
    m_onPurchaseSuccess = std::move(success);
    m_onPurchaseFailed = std::move(failed);
    if (!GetProduct(sku)) {
        Log::Info("PurchaseManager: {} cannot be bought now (store ready {})", sku, IsInitialized());
        // Runs from a copy: the callback may start another purchase, which assigns
        // m_onPurchaseFailed and would destroy the function while it is running.
        const Callback onFailed = m_onPurchaseFailed;
        RunIfSet(onFailed);
        return;
    }
    // The answer comes back through ProcessPurchase or OnPurchaseFailed.
    m_storeController->InitiatePurchase(sku);
}

// Fills the same pair as BuyProduct but starts nothing; it takes effect when ProcessPurchase or
// OnPurchaseFailed next answers.
void PurchaseManager::SetRestoreCallback(Callback success, Callback failed) {
    m_onPurchaseSuccess = std::move(success);
    m_onPurchaseFailed = std::move(failed);
}

// Asks first and restores only from the dialog's first callback. The callbacks given here travel
// inside the lambdas and leave the stored purchase pair alone.
void PurchaseManager::RestorePurchases(Callback success, Callback failed) {
    platform::Ref<PurchaseManager> self(this);
    ModalFacade::ShowMessageModal(
        Text("CHAPTER_PURCHASE_RESTORE_DETAIL"), Text("CHAPTER_PURCHASE_RESTORE_TITLE"),
        [self, success, failed] {
            if (!self) return;
            // A store that has not started and one that offers no restore are both shown as a
            // failed restore.
            IStoreRestoreExtension* restore =
                self->IsInitialized() ? self->m_storeExtensions->Restore() : nullptr;
            if (!restore) {
                self->ShowRestoreOutcome(false, failed);
                return;
            }
            // The object is checked again here because it may have been destroyed between the
            // request and the answer.
            restore->RestoreTransactions([self, success, failed](bool restored) {
                if (self) self->ShowRestoreOutcome(restored, restored ? success : failed);
            });
        },
        [failed] { RunIfSet(failed); }, true);
}

// The done callback waits for the dialog's callback and does not run when the dialog is opened.
// The text keys are looked up exactly as spelled here.
void PurchaseManager::ShowRestoreOutcome(bool success, Callback done) {
    const char* message =
        success ? "CHAPTER_PURCHASE_RESTORE_SUCCESS_DETAIL" : "CHAPTER_PURCHASE_RESTORE_FAILUER_DETAIL";
    const char* title =
        success ? "CHAPTER_PURCHASE_RESTORE_SUCCESS_TITLE" : "CHAPTER_PURCHASE_RESTORE_FAILUER_TITLE";
    ModalFacade::ShowMessageModal(
        Text(message), Text(title), [done] { RunIfSet(done); }, {}, true);
}

// Finds the purchase by the order id inside its receipt, not by product id. The loop does not stop
// at a match, so every product with that order id is reported and confirmed.
void PurchaseManager::CompleteReceipt(const std::string& orderId) {
    if (!IsInitialized()) return;
    for (const StoreProduct& product : m_storeController->Products()) {
        const std::optional<std::string> id = StoreReceiptOrderId(product.Receipt);
        // A receipt that yields no order id can match nothing and is passed over.
        if (!id || *id != orderId) continue;
        if (AdManager* ads = AdManager::Instance())
            ads->TrackPurchase(product.Id, product.IsoCurrencyCode, product.LocalizedPrice);
        if (AttributionManager* attribution = AttributionManager::Instance()) {
            PurchasedProduct purchased{product.Receipt, product.IsoCurrencyCode, product.LocalizedPrice,
                                       product.LocalizedTitle};
            attribution->SendPurchaseSuccess(purchased, GetGameObject().Name());
        }
        // Ends the pending state that ProcessPurchase left. Without it the purchase would stay
        // unconfirmed although the server has dealt with it.
        m_storeController->ConfirmPendingPurchase(product.Id);
    }
}

void PurchaseManager::DebugStoreComplete() {
    // Set before the restart, since InitializePurchasing reads it while building the definitions.
    m_chapterProductConsumable = true;
    // Both pointers are cleared so that IsInitialized turns false; otherwise InitializePurchasing
    // would return at once and the new product type would not reach the store.
    m_storeController = nullptr;
    m_storeExtensions = nullptr;
    InitializePurchasing();
}

void PurchaseManager::OnInitialized(IStoreController& controller, IStoreExtensions& extensions) {
    m_storeController = &controller;
    m_storeExtensions = &extensions;
    // Comes before the early returns below, so kept completions are sent even when there are no
    // products or no chapter product.
    ResendKeptCompletions();
    const std::vector<ShopProductData>* products = ShopProducts();
    if (!products) return;
    // Only the first product of the chapter group, in list order, is considered.
    const ShopProductData* chapter = nullptr;
    for (const ShopProductData& product : *products)
        if (product.AssetGroupId == kChapterUnlockGroup) {
            chapter = &product;
            break;
        }
    if (!chapter) return;
    const std::optional<StoreProduct> held = controller.Product(chapter->Sku);
    // What follows is for a purchase the store already holds; without both a transaction id and a
    // receipt there is nothing to send to the server.
    if (!held || held->TransactionId.empty() || !held->HasReceipt()) return;
    UserDataManager* user = UserDataManager::Instance();
    // With the chapters already unlocked the receipt is not sent again. When there is no user data
    // manager the check is passed over and it is sent.
    if (user && user->UserStatus().AllChapterUnlocked) return;
    // The callbacks are empty because no shop action started this request, so the stored purchase
    // callbacks must not run for it.
    if (ApiManager* api = ApiManager::Instance())
        api->RequestPurchase(
            ToServerPurchase(*held), [] {}, [] {});
}

// The pointers stay null, so a later InitializePurchasing call tries again.
void PurchaseManager::OnInitializeFailed(StoreInitFailure reason) {
    Log::Warning("PurchaseManager: the store did not start: {}", platform::services::ToString(reason));
}

// Both ways out return Pending, because the server's answer is not part of the return value; the
// store is told of completion later, by CompleteReceipt.
PurchaseProcessingResult PurchaseManager::ProcessPurchase(const StoreProduct& purchase) {
    ApiManager* api = ApiManager::Instance();
    if (!api) {
        Log::Warning("PurchaseManager: no server client for the purchase of {}; it stays pending",
                     purchase.Id);
        return PurchaseProcessingResult::Pending;
    }
    platform::Ref<PurchaseManager> self(this);
    api->RequestPurchase(
        ToServerPurchase(purchase),
        [self] {
            if (!self) return;
            // Copied before it runs, as in BuyProduct, since the callback may replace the stored
            // pair.
            const Callback success = self->m_onPurchaseSuccess;
            RunIfSet(success);
        },
        [self] {
            if (!self) return;
            const Callback failed = self->m_onPurchaseFailed;
            RunIfSet(failed);
        });
    return PurchaseProcessingResult::Pending;
}

// The store itself refused or broke off the purchase, so no receipt goes to the server.
void PurchaseManager::OnPurchaseFailed(const StoreProduct& product, StorePurchaseFailure reason) {
    Log::Info("PurchaseManager: the purchase of {} failed: {}", product.Id,
              platform::services::ToString(reason));
    const Callback failed = m_onPurchaseFailed;
    RunIfSet(failed);
}

// Kept completions

std::vector<std::vector<std::string>> PurchaseManager::KeptCompletionIds() {
    std::vector<std::vector<std::string>> out;
    for (const PurchaseCompleteRequest& request : KeptCompletions()) out.push_back(request.transaction_ids);
    return out;
}

// Keeping the same ids twice leaves the first entry as it is. The resend routine starts only if
// the ids were not yet in m_resending: a second failure of {"t1"} during its run adds no second
// routine, while one after the run has ended does.
void PurchaseManager::KeepCompletion(const PurchaseCompleteRequest& request) {
    // Nothing to close on the server without ids.
    if (request.transaction_ids.empty()) return;
    std::vector<PurchaseCompleteRequest> kept = KeptCompletions();
    const bool known = std::any_of(kept.begin(), kept.end(), [&](const PurchaseCompleteRequest& r) {
        return r.transaction_ids == request.transaction_ids;
    });
    if (!known) {
        kept.push_back(request);
        SaveCompletions(kept);
    }
    Log::Warning("PurchaseManager: the completion of {} transactions failed; it is sent again later",
                 request.transaction_ids.size());
    // One run of resends per completion.
    if (m_resending.insert(request.transaction_ids).second)
        StartRoutine(ResendAfterDelays(request.transaction_ids));
}

void PurchaseManager::ResendKeptCompletions() {
    // Goes through a list that was read beforehand, so an answer that drops an entry from the file
    // does not disturb the loop.
    for (const PurchaseCompleteRequest& request : KeptCompletions())
        SendKeptCompletion(request.transaction_ids, {});
}

// Reads the request from the file again by its ids, so a completion dropped in the meantime is not
// sent. Done gets false at once when there is no server client, no such entry, or a request for
// the same ids still under way.
void PurchaseManager::SendKeptCompletion(const std::vector<std::string>& transactionIds,
                                         std::function<void(bool)> done) {
    const auto finish = [done](bool ok) {
        if (done) done(ok);
    };
    ApiManager* api = ApiManager::Instance();
    std::optional<PurchaseCompleteRequest> request;
    for (PurchaseCompleteRequest& kept : KeptCompletions())
        if (kept.transaction_ids == transactionIds) request = std::move(kept);
    if (!api || !request || m_sending.count(transactionIds)) return finish(false);
    // Marked before the call: a callback that ran during the call would otherwise remove the mark
    // first and leave it set for good.
    m_sending.insert(transactionIds);
    platform::Ref<PurchaseManager> self(this);
    api->RequestPurchaseComplete(
        *request,
        [self, transactionIds, finish] {
            // Done even when the manager is gone, because the server has accepted the completion
            // and the entry must not be sent at the next start.
            DropCompletion(transactionIds);
            Log::Info("PurchaseManager: a kept completion of {} transactions went through",
                      transactionIds.size());
            if (self) self->m_sending.erase(transactionIds);
            finish(true);
        },
        [self, transactionIds, finish] {
            // Only the mark is removed; the entry stays in the file for the next attempt.
            if (self) self->m_sending.erase(transactionIds);
            finish(false);
        },
        true);
}

// The ids are taken by value because the routine outlives the call that starts it, and a reference
// could dangle after the first wait.
Routine PurchaseManager::ResendAfterDelays(std::vector<std::string> transactionIds) {
    bool done = false;
    for (const double delay : CompletionResendDelays) {
        co_yield Wait::SecondsRealtime(delay);
        const std::vector<std::vector<std::string>> kept = KeptCompletionIds();
        // No longer in the file means that another send went through, for instance the one at
        // store start, so nothing is left to do.
        if (std::find(kept.begin(), kept.end(), transactionIds) == kept.end()) {
            done = true;
            break;
        }
        // Unset means no answer yet, false a failed attempt. It is shared with the callback so
        // that an answer arriving after the routine has been stopped still has somewhere to write.
        auto outcome = std::make_shared<std::optional<bool>>();
        std::function<void(bool)> answered = [outcome](bool ok) { *outcome = ok; };
        SendKeptCompletion(transactionIds, std::move(answered));
        while (!outcome->has_value()) co_yield Wait::NextFrame();
        // On false the loop goes on to the next, separate delay; when the delays run out the entry
        // remains for ResendKeptCompletions.
        if (**outcome) {
            done = true;
            break;
        }
    }
    if (!done)
        Log::Warning("PurchaseManager: a completion of {} transactions waits for the next store start",
                     transactionIds.size());
    // Released on success and failure alike, so that KeepCompletion can start a new run for the
    // same ids.
    m_resending.erase(transactionIds);
}

// Calling an empty std::function throws, and callers may leave a callback out.
void PurchaseManager::RunIfSet(const Callback& callback) {
    if (callback) callback();
}

}  // namespace game

// PurchaseManager: sells the shop's products through the platform store and has the game's
// server confirm every purchase before the store is told it is complete. It registers the
// products of the master data's shop list by asset group (2 rubies and 3 tickets consumable,
// 5 the chapter unlock non-consumable), starts purchases, sends each receipt the store reports
// to the server and leaves the store's transaction pending until the server returns its order
// id (CompleteReceipt), recovers a chapter purchase the store still holds, and restores. A
// manager of the global scene: a second instance destroys itself; the live one installs the
// purchase hooks of the server calls while it lives.
//
// The purchase-complete call of an accepted receipt that fails is not the buyer's failure: the
// server has credited the purchase already. The manager keeps such completions (in a file of
// the data folder) and sends them again quietly after 1, 2 and 4 s and at the next store start.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/ManagerSingleton.h"
#include "platform/routine/Routine.h"
#include "platform/services/IStore.h"

namespace game {

class PurchaseCompleteRequest;

class PurchaseManager : public ManagerSingleton<PurchaseManager>, public platform::services::IStoreListener {
    PF_COMPONENT(PurchaseManager, ManagerSingleton<PurchaseManager>)
public:
    using Callback = std::function<void()>;

    // The waits before each quiet resend of a failed purchase completion.
    static constexpr double CompletionResendDelays[] = {1.0, 2.0, 4.0};


    void Awake() override;
    void OnDestroy() override;

    // Starts the store with the registered products of the shop list; nothing when already
    // initialised or when there is no shop list.
    void InitializePurchasing();
    bool IsInitialized() const;
    // The store's product with that id when initialised and it is for sale.
    std::optional<platform::services::StoreProduct> GetProduct(const std::string& id) const;

    // One body: the callbacks replace the earlier ones; without a ready store or a product
    // for sale `failed` runs at once.
    void BuyConsumable(const std::string& sku, Callback success, Callback failed);
    void BuyNonConsumable(const std::string& sku, Callback success, Callback failed);
    void BuySubscription(const std::string& sku, Callback success, Callback failed);

    void SetRestoreCallback(Callback success, Callback failed);
    // Asks for confirmation, then has the platform's restore extension restore; the outcome's
    // message modal then runs success or failed. Without an extension (the desktop) or a ready
    // store it shows the failure.
    void RestorePurchases(Callback success, Callback failed);

    // Confirms to the store every product whose receipt carries that order id.
    void CompleteReceipt(const std::string& orderId);

    // Registers the chapter unlock as consumable from now on, forgets the store and starts it
    // again.
    void DebugStoreComplete();
    bool ChapterProductConsumable() const { return m_chapterProductConsumable; }

    // The transaction ids of each kept completion, oldest first.
    static std::vector<std::vector<std::string>> KeptCompletionIds();
    static constexpr const char* CompletionFileName = "purchase_completions.json";

    // Store listener.
    void OnInitialized(platform::services::IStoreController& controller,
                       platform::services::IStoreExtensions& extensions) override;
    void OnInitializeFailed(platform::services::StoreInitFailure reason) override;
    platform::services::PurchaseProcessingResult ProcessPurchase(
        const platform::services::StoreProduct& purchase) override;
    void OnPurchaseFailed(const platform::services::StoreProduct& product,
                          platform::services::StorePurchaseFailure reason) override;

private:
    void BuyProduct(const std::string& sku, Callback success, Callback failed);
    void ShowRestoreOutcome(bool success, Callback done);
    static void RunIfSet(const Callback& callback);

    // Failed completions: kept in the file, resent after the delays and at each store start.
    void KeepCompletion(const PurchaseCompleteRequest& request);
    void ResendKeptCompletions();
    // One quiet send of the kept completion of these ids; done hears whether it went through
    // (false at once when it is not kept any more or is being sent already).
    void SendKeptCompletion(const std::vector<std::string>& transactionIds, std::function<void(bool)> done);
    platform::routine::Routine ResendAfterDelays(std::vector<std::string> transactionIds);

    platform::services::IStoreController* m_storeController = nullptr;
    platform::services::IStoreExtensions* m_storeExtensions = nullptr;
    Callback m_onPurchaseSuccess;
    Callback m_onPurchaseFailed;
    bool m_chapterProductConsumable = false;
    bool m_hooksInstalled = false;
    // The kept completions being sent now, and those with a run of resends under way.
    std::set<std::vector<std::string>> m_sending;
    std::set<std::vector<std::string>> m_resending;
};

}  // namespace game

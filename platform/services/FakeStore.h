// FakeStore: the store purchase service for tests. The test lists the store's products
// (Catalogue: the product as the store describes it; a registered id missing from it is in the
// collection but not for sale) and scripts each answer: the start answers at once or when the
// test calls ReportInitialized / ReportInitializeFailed; a purchase completes at once with a
// receipt of the chosen form (PurchaseAnswer), fails with FailReason, or waits for the test's
// ReportPurchase / ReportPurchaseFailed. A purchase the listener leaves pending stays open on its
// product until ConfirmPendingPurchase; Deliver reports a transaction outside any buyer's flow
// (one held from an earlier run). The restore extension exists when HasRestore is set; it
// answers RestoreAnswer and reports the transactions in Restorable first.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/IStore.h"

namespace platform::services {

class FakeStore final : public IStore,
                        private IStoreController,
                        private IStoreExtensions,
                        private IStoreRestoreExtension {
public:
    enum class InitAnswer { AtOnce, Fail, Later };
    enum class Answer { Later, DesktopReceipt, OtherPlatformReceipt, Fail };

    // Receipts of the two forms: the desktop's JSON object {"order_id", "product_id"}, and the
    // other platforms' {"Store", "TransactionID", "Payload"}, whose "Payload" is a JSON text
    // whose "json" is a JSON text whose "orderId" is the order id.
    static std::string DesktopReceiptFor(const std::string& orderId, const std::string& productId) {
        return nlohmann::json{{"order_id", orderId}, {"product_id", productId}}.dump();
    }
    static std::string OtherPlatformReceiptFor(const std::string& orderId, const std::string& productId) {
        const std::string inner = nlohmann::json{{"orderId", orderId}, {"productId", productId}}.dump();
        const std::string payload = nlohmann::json{{"json", inner}, {"signature", "c2lnbmF0dXJl"}}.dump();
        return nlohmann::json{{"Store", "GooglePlay"}, {"TransactionID", orderId}, {"Payload", payload}}
            .dump();
    }

    // IStore
    void Initialize(IStoreListener* listener, std::vector<StoreProductDefinition> products) override {
        m_listener = listener;
        Registered = std::move(products);
        ++Initializations;
        m_ready = false;
        if (StartAnswer == InitAnswer::AtOnce) ReportInitialized();
        if (StartAnswer == InitAnswer::Fail) ReportInitializeFailed(StoreInitFailure::PurchasingUnavailable);
    }
    void Detach(IStoreListener* listener) override {
        if (m_listener == listener) m_listener = nullptr;
    }

    // The store's reports.
    void ReportInitialized() {
        m_ready = true;
        if (m_listener) m_listener->OnInitialized(*this, *this);
    }
    void ReportInitializeFailed(StoreInitFailure reason) {
        if (m_listener) m_listener->OnInitializeFailed(reason);
    }
    // Reports a transaction of the product; with the listener's "pending" it stays open.
    PurchaseProcessingResult ReportPurchase(const std::string& productId, const std::string& transactionId,
                                            const std::string& receipt) {
        std::optional<StoreProduct> product = Product(productId);
        if (!product) product = Unregistered(productId);
        product->TransactionId = transactionId;
        product->Receipt = receipt;
        m_open[productId] = {transactionId, receipt};
        const PurchaseProcessingResult result =
            m_listener ? m_listener->ProcessPurchase(*product) : PurchaseProcessingResult::Pending;
        if (result == PurchaseProcessingResult::Complete) Close(productId);
        return result;
    }
    void ReportPurchaseFailed(const std::string& productId, StorePurchaseFailure reason) {
        std::optional<StoreProduct> product = Product(productId);
        if (!product) product = Unregistered(productId);
        if (m_listener) m_listener->OnPurchaseFailed(*product, reason);
    }
    PurchaseProcessingResult Deliver(const std::string& productId, const std::string& transactionId,
                                     const std::string& receipt) {
        return ReportPurchase(productId, transactionId, receipt);
    }
    // Opens a transaction on the product without reporting it, as one left from an earlier run.
    void Hold(const std::string& productId, const std::string& transactionId, const std::string& receipt) {
        m_open[productId] = {transactionId, receipt};
    }
    bool IsOpen(const std::string& productId) const { return m_open.count(productId) != 0; }

    // IStoreController
    std::vector<StoreProduct> Products() const override {
        std::vector<StoreProduct> out;
        for (const StoreProductDefinition& definition : Registered)
            if (auto product = Product(definition.Id)) out.push_back(std::move(*product));
        return out;
    }
    std::optional<StoreProduct> Product(const std::string& id) const override {
        const StoreProductDefinition* definition = nullptr;
        for (const StoreProductDefinition& d : Registered)
            if (d.Id == id) definition = &d;
        if (!definition) return std::nullopt;
        StoreProduct product;
        if (auto known = Catalogue.find(id); known != Catalogue.end()) {
            product = known->second;
        } else {
            product.AvailableToPurchase = false;
        }
        product.Id = id;
        product.Type = definition->Type;
        if (auto open = m_open.find(id); open != m_open.end()) {
            product.TransactionId = open->second.first;
            product.Receipt = open->second.second;
        }
        return product;
    }
    void InitiatePurchase(const std::string& productId) override {
        Purchases.push_back(productId);
        const std::string transactionId = "GPA." + std::to_string(++m_nextTransaction);
        switch (PurchaseAnswer) {
            case Answer::Later: break;
            case Answer::DesktopReceipt:
                ReportPurchase(productId, transactionId, DesktopReceiptFor(transactionId, productId));
                break;
            case Answer::OtherPlatformReceipt:
                ReportPurchase(productId, transactionId, OtherPlatformReceiptFor(transactionId, productId));
                break;
            case Answer::Fail: ReportPurchaseFailed(productId, FailReason); break;
        }
    }
    void ConfirmPendingPurchase(const std::string& productId) override {
        Confirmations.push_back(productId);
        Close(productId);
    }

    // IStoreExtensions
    IStoreRestoreExtension* Restore() override { return HasRestore ? this : nullptr; }

    // IStoreRestoreExtension
    void RestoreTransactions(std::function<void(bool success)> done) override {
        ++Restores;
        for (const auto& [productId, transaction] : Restorable)
            ReportPurchase(productId, transaction.first, transaction.second);
        if (done) done(RestoreAnswer);
    }

    bool Ready() const { return m_ready; }
    IStoreListener* Listener() const { return m_listener; }

    // Script.
    std::map<std::string, StoreProduct> Catalogue;
    InitAnswer StartAnswer = InitAnswer::AtOnce;
    Answer PurchaseAnswer = Answer::DesktopReceipt;
    StorePurchaseFailure FailReason = StorePurchaseFailure::UserCancelled;
    bool HasRestore = false;
    bool RestoreAnswer = true;
    // product id -> (transaction id, receipt)
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> Restorable;

    // Record.
    std::vector<StoreProductDefinition> Registered;
    int Initializations = 0;
    int Restores = 0;
    std::vector<std::string> Purchases;
    std::vector<std::string> Confirmations;

private:
    void Close(const std::string& productId) { m_open.erase(productId); }
    static StoreProduct Unregistered(const std::string& productId) {
        StoreProduct product;
        product.Id = productId;
        return product;
    }

    IStoreListener* m_listener = nullptr;
    bool m_ready = false;
    int m_nextTransaction = 0;
    std::map<std::string, std::pair<std::string, std::string>> m_open;
};

}  // namespace platform::services

// DesktopStore: the store on the desktop. The registered products are for sale at the prices
// the app lists (a product without a readable price is not); a purchase completes at once with
// a receipt of the desktop form, a JSON object {"order_id", "product_id"}. Every transaction the
// app has not confirmed is kept in the file "store_transactions.json" of the persistent folder
// (written atomically and private; a broken file is logged and moved aside) and reported again
// at the next start. One open transaction per product: a second purchase of it fails as
// pending. The desktop has no restore extension.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/IStore.h"
#include "platform/storage/JsonStore.h"

namespace platform::services {

class DesktopStore final : public IStore, private IStoreController, private IStoreExtensions {
public:
    static constexpr const char* FileName = "store_transactions.json";
    // The currency of the listed prices.
    static constexpr const char* CurrencyCode = "JPY";

    DesktopStore();

    void Initialize(IStoreListener* listener, std::vector<StoreProductDefinition> products) override;
    void Detach(IStoreListener* listener) override;

    // The open transactions in the file: product id and transaction id (receipts stay inside).
    std::vector<std::pair<std::string, std::string>> OpenTransactions();

private:
    struct Transaction {
        std::string ProductId, TransactionId, Receipt;
    };

    // IStoreController
    std::vector<StoreProduct> Products() const override;
    std::optional<StoreProduct> Product(const std::string& id) const override;
    void InitiatePurchase(const std::string& productId) override;
    void ConfirmPendingPurchase(const std::string& productId) override;
    // IStoreExtensions
    IStoreRestoreExtension* Restore() override { return nullptr; }

    const StoreProductDefinition* Definition(const std::string& id) const;
    // The open transactions as the file holds them; entries that cannot be read are logged
    // (without their content) and left out.
    const std::vector<Transaction>& LoadTransactions() const;
    bool SaveTransactions(std::vector<Transaction> transactions);
    std::optional<Transaction> OpenTransaction(const std::string& productId) const;
    // Reports a transaction; a "complete" answer closes it.
    void Report(const Transaction& transaction);
    void Close(const std::string& productId, const std::string& transactionId);
    std::string NewTransactionId();

    IStoreListener* m_listener = nullptr;
    std::vector<StoreProductDefinition> m_products;
    mutable storage::JsonStore m_file;
    // The file's transactions, read once per persistent folder.
    mutable std::vector<Transaction> m_transactions;
    mutable std::filesystem::path m_loadedFrom;
    mutable bool m_loaded = false;
    // Something in the file could not be read: a copy is kept before it is written anew.
    mutable bool m_keepAside = false;
    unsigned m_sequence = 0;
};

}  // namespace platform::services

/*
 * Plays the store on a desktop: a purchase becomes an open transaction that is saved to a file,
 * reported to the listener, and closed either by the listener answering Complete or later through
 * ConfirmPendingPurchase. Initialize comes first, as it sets the listener and the product list the
 * other calls rely on, and it reports again what an earlier run left open. The transactions are
 * cached in memory, and changes to them go through SaveTransactions. While a product has an open
 * transaction, a second purchase of it is refused.
 */
#include "platform/services/DesktopStore.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "platform/log/Log.h"

namespace platform::services {

using formats::JsonValue;
using log::Log;

const char* ToString(StoreProductType type) {
    switch (type) {
        case StoreProductType::Consumable: return "Consumable";
        case StoreProductType::NonConsumable: return "NonConsumable";
        case StoreProductType::Subscription: return "Subscription";
    }
    return "Unknown";
}

const char* ToString(StoreInitFailure reason) {
    switch (reason) {
        case StoreInitFailure::PurchasingUnavailable: return "PurchasingUnavailable";
        case StoreInitFailure::NoProductsAvailable: return "NoProductsAvailable";
        case StoreInitFailure::AppNotKnown: return "AppNotKnown";
    }
    return "Unknown";
}

const char* ToString(StorePurchaseFailure reason) {
    switch (reason) {
        case StorePurchaseFailure::PurchasingUnavailable: return "PurchasingUnavailable";
        case StorePurchaseFailure::ExistingPurchasePending: return "ExistingPurchasePending";
        case StorePurchaseFailure::ProductUnavailable: return "ProductUnavailable";
        case StorePurchaseFailure::SignatureInvalid: return "SignatureInvalid";
        case StorePurchaseFailure::UserCancelled: return "UserCancelled";
        case StorePurchaseFailure::PaymentDeclined: return "PaymentDeclined";
        case StorePurchaseFailure::DuplicateTransaction: return "DuplicateTransaction";
        case StorePurchaseFailure::Unknown: return "Unknown";
    }
    return "Unknown";
}

namespace {

constexpr const char* kTransactions = "transactions";

// A listed price: a finite, non-negative decimal number and nothing else.
std::optional<double> ParsePrice(const std::string& text) {
    // This filter refuses forms that stod would accept, such as "-1", "1e3", " 5" and "inf".
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
    std::size_t used = 0;
    double value = 0;
    try {
        // A lone "." or a number too large for a double makes stod throw, which counts as no
        // price. "1.2.3" parses only up to "1.2", 3 of 5 characters, and is refused by the length
        // check.
        value = std::stod(text, &used);
    } catch (...) {
        return std::nullopt;
    }
    if (used != text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Missing, non-string and empty members all give null. The pointer leads into the JSON object, so
// it holds only while that object is unchanged.
const std::string* StringMember(const JsonValue& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return nullptr;
    return &it->get_ref<const std::string&>();
}

}  // namespace

DesktopStore::DesktopStore() : m_file({FileName, "DesktopStore", 0600, true}) {}

void DesktopStore::Initialize(IStoreListener* listener, std::vector<StoreProductDefinition> products) {
    m_listener = listener;
    m_products = std::move(products);
    Log::Info("DesktopStore: {} products registered", m_products.size());
    // The listener hears that the store is ready before it gets any leftover transaction.
    if (m_listener) m_listener->OnInitialized(*this, *this);
    // The transactions left open by an earlier run, for the products registered now.
    // A copy: a report may close its transaction.
    const std::vector<Transaction> open = LoadTransactions();
    for (const Transaction& transaction : open) {
        // Checked in each round, because a listener may detach itself while handling a report.
        if (!m_listener) break;
        // A transaction of a product that is not registered now stays in the file, so a later run
        // that registers it can still report it.
        if (!Definition(transaction.ProductId)) continue;
        Log::Info("DesktopStore: transaction {} of {} is still open", transaction.TransactionId,
                  transaction.ProductId);
        Report(transaction);
    }
}

void DesktopStore::Detach(IStoreListener* listener) {
    // Only the current listener is removed; an old one that detaches after a newer Initialize
    // leaves its successor in place.
    if (m_listener == listener) m_listener = nullptr;
}

// The pointer leads into m_products and is void once Initialize replaces the list. With duplicate
// ids the first definition wins.
const StoreProductDefinition* DesktopStore::Definition(const std::string& id) const {
    for (const StoreProductDefinition& definition : m_products)
        if (definition.Id == id) return &definition;
    return nullptr;
}

std::vector<StoreProduct> DesktopStore::Products() const {
    std::vector<StoreProduct> out;
    for (const StoreProductDefinition& definition : m_products)
        if (auto product = Product(definition.Id)) out.push_back(std::move(*product));
    return out;
}

std::optional<StoreProduct> DesktopStore::Product(const std::string& id) const {
    const StoreProductDefinition* definition = Definition(id);
    if (!definition) return std::nullopt;
    StoreProduct product;
    product.Id = id;
    product.Type = definition->Type;
    product.LocalizedTitle = definition->Title;
    product.IsoCurrencyCode = CurrencyCode;
    // A product with an unreadable price is still listed, but it is not marked available here, and
    // InitiatePurchase then refuses it.
    if (const std::optional<double> price = ParsePrice(definition->Price)) {
        product.AvailableToPurchase = true;
        product.LocalizedPrice = *price;
        product.LocalizedPriceString = definition->Price;
    }
    // InitiatePurchase relies on this: a non-empty TransactionId is how it recognises a purchase
    // that is still pending.
    if (const std::optional<Transaction> open = OpenTransaction(id)) {
        product.TransactionId = open->TransactionId;
        product.Receipt = open->Receipt;
    }
    return product;
}

void DesktopStore::InitiatePurchase(const std::string& productId) {
    const std::optional<StoreProduct> product = Product(productId);
    const auto fail = [&](StorePurchaseFailure reason) {
        Log::Info("DesktopStore: the purchase of {} failed: {}", productId, ToString(reason));
        if (!m_listener) return;
        // An unknown id has no product to report, so the listener gets a blank one carrying the
        // requested id.
        StoreProduct reported = product ? *product : StoreProduct{};
        reported.Id = productId;
        m_listener->OnPurchaseFailed(reported, reason);
    };
    if (!product || !product->AvailableToPurchase) return fail(StorePurchaseFailure::ProductUnavailable);
    if (!product->TransactionId.empty()) return fail(StorePurchaseFailure::ExistingPurchasePending);
    Transaction transaction;
    transaction.ProductId = productId;
    transaction.TransactionId = NewTransactionId();
    transaction.Receipt =
        JsonValue{{"order_id", transaction.TransactionId}, {"product_id", productId}}.dump();
    // A copy is changed, not the cached list; SaveTransactions then installs it as the new cache.
    std::vector<Transaction> open = LoadTransactions();
    open.push_back(transaction);
    // Kept before it is reported, so a run that stops now reports it again at the next start.
    if (!SaveTransactions(open))
        Log::Warning("DesktopStore: transaction {} could not be kept; it lasts for this run only",
                     transaction.TransactionId);
    Report(transaction);
}

void DesktopStore::ConfirmPendingPurchase(const std::string& productId) {
    // With nothing open this does nothing, so a repeated confirmation is harmless. The transaction
    // is a copy, so its id stays valid while Close replaces the list.
    const std::optional<Transaction> open = OpenTransaction(productId);
    if (!open) return;
    Close(productId, open->TransactionId);
}

void DesktopStore::Report(const Transaction& transaction) {
    if (!m_listener) return;
    std::optional<StoreProduct> product = Product(transaction.ProductId);
    if (!product) return;
    // Product fills in the first open transaction of this product, which may be another one if the
    // file holds several, so the reported one is set here.
    product->TransactionId = transaction.TransactionId;
    product->Receipt = transaction.Receipt;
    // Any other answer leaves the transaction open until ConfirmPendingPurchase, or until the next
    // Initialize reports it again.
    if (m_listener->ProcessPurchase(*product) == PurchaseProcessingResult::Complete)
        Close(transaction.ProductId, transaction.TransactionId);
}

void DesktopStore::Close(const std::string& productId, const std::string& transactionId) {
    std::vector<Transaction> open = LoadTransactions();
    // Both ids must match, so other transactions of the product stay. If the listener already
    // confirmed during ProcessPurchase, nothing is left to remove and the same list is saved.
    std::erase_if(open, [&](const Transaction& t) {
        return t.ProductId == productId && t.TransactionId == transactionId;
    });
    Log::Info("DesktopStore: transaction {} of {} confirmed", transactionId, productId);
    if (!SaveTransactions(open))
        Log::Warning("DesktopStore: the confirmation of {} could not be kept", transactionId);
}

std::optional<DesktopStore::Transaction> DesktopStore::OpenTransaction(const std::string& productId) const {
    for (const Transaction& transaction : LoadTransactions())
        if (transaction.ProductId == productId) return transaction;
    return std::nullopt;
}

const std::vector<DesktopStore::Transaction>& DesktopStore::LoadTransactions() const {
    const std::filesystem::path file = m_file.FilePath();
    // The file is read once per path; a changed path drops the cached list and reads the new file.
    // The returned reference shows later saves too, so callers that loop over it while changing
    // transactions need a copy.
    if (m_loaded && m_loadedFrom == file) return m_transactions;
    m_loaded = true;
    m_loadedFrom = file;
    m_transactions.clear();
    m_keepAside = false;
    const JsonValue& data = m_file.Data();
    const auto list = data.find(kTransactions);
    // A file without the list counts as empty, not damaged, so nothing is set aside.
    if (list == data.end()) return m_transactions;
    if (!list->is_array()) {
        Log::Error("DesktopStore: {} holds no list of transactions; none is read", FileName);
        m_keepAside = true;
        return m_transactions;
    }
    std::size_t index = 0;
    for (const JsonValue& entry : *list) {
        const std::string* product = entry.is_object() ? StringMember(entry, "product_id") : nullptr;
        const std::string* id = entry.is_object() ? StringMember(entry, "transaction_id") : nullptr;
        const std::string* receipt = entry.is_object() ? StringMember(entry, "receipt") : nullptr;
        // All three members must be non-empty strings. One bad entry does not cost the others:
        // with the second of three unreadable, the log names entry 1 and two are kept.
        if (!product || !id || !receipt) {
            Log::Error("DesktopStore: entry {} of {} cannot be read; it is left out", index, FileName);
            m_keepAside = true;
        } else {
            m_transactions.push_back({*product, *id, *receipt});
        }
        ++index;
    }
    return m_transactions;
}

bool DesktopStore::SaveTransactions(std::vector<Transaction> transactions) {
    // Loading first brings m_keepAside up to date for the current path, so unreadable content is
    // noticed before it is overwritten. The reload cannot disturb the argument, which is passed by
    // value.
    LoadTransactions();
    if (m_keepAside) {
        // What could not be read is kept beside the file before the file is written anew.
        std::error_code ec;
        const std::filesystem::path file = m_file.FilePath();
        std::filesystem::copy_file(file, file.string() + ".corrupt",
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec)
            Log::Warning("DesktopStore: {} could not be kept aside: {}", FileName, ec.message());
        else
            Log::Warning("DesktopStore: {} is kept aside as {}.corrupt", FileName, FileName);
        // Cleared so that later saves do not copy the rewritten file over the one set aside.
        m_keepAside = false;
    }
    // The cache changes before the write, so a transaction that could not be saved still counts as
    // open in this run.
    m_transactions = std::move(transactions);
    JsonValue list = JsonValue::array();
    for (const Transaction& t : m_transactions)
        list.push_back(
            {{"product_id", t.ProductId}, {"transaction_id", t.TransactionId}, {"receipt", t.Receipt}});
    // Only this member is replaced; the rest of the file's data stays as it was.
    m_file.MutableData()[kTransactions] = std::move(list);
    return m_file.Changed();
}

std::vector<std::pair<std::string, std::string>> DesktopStore::OpenTransactions() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const Transaction& t : LoadTransactions()) out.emplace_back(t.ProductId, t.TransactionId);
    return out;
}

std::string DesktopStore::NewTransactionId() {
    // Unique across runs: the time, a random part and the run's own sequence.
    static std::random_device device;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // Two 32-bit draws fill 64 bits: draws of 1 and 2 print as 0000000100000002.
    const std::uint64_t random = (static_cast<std::uint64_t>(device()) << 32) | device();
    return fmt::format("DESKTOP.{:x}.{:016x}.{}", now, random, ++m_sequence);
}

}  // namespace platform::services

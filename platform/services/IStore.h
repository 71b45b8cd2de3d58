// IStore: the platform's store purchase service. The app starts it once with the products it
// sells (each by its store id and kind); the store answers through the listener: ready (with
// the controller that sells and confirms, and the extensions of its platform) or failed to
// start, then every purchase it reports, among them transactions it still holds from an earlier
// run, and every purchase that failed. A purchase the listener leaves pending stays with the
// store, and is reported again at the next start, until the app confirms it. A receipt is the
// proof of a purchase and a secret: no log line shows it. DesktopStore sells on the desktop;
// tests script the store with FakeStore. Reached through Services::Store().
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::services {

enum class StoreProductType { Consumable, NonConsumable, Subscription };

const char* ToString(StoreProductType type);

// A product the app registers, with the title and price (decimal text) its own shop lists; a
// store with a catalogue of its own shows its own.
struct StoreProductDefinition {
    std::string Id;
    StoreProductType Type = StoreProductType::Consumable;
    std::string Title;
    std::string Price;
};

// A product of the store's collection, with its latest transaction (both texts empty when it
// has none).
struct StoreProduct {
    std::string Id;
    StoreProductType Type = StoreProductType::Consumable;
    bool AvailableToPurchase = false;
    std::string LocalizedTitle;
    // The price as the store shows it, and as a number with its ISO 4217 currency code.
    std::string LocalizedPriceString;
    double LocalizedPrice = 0;
    std::string IsoCurrencyCode;
    std::string TransactionId;
    std::string Receipt;

    bool HasReceipt() const { return !Receipt.empty(); }
};

enum class StoreInitFailure { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class StorePurchaseFailure {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};

const char* ToString(StoreInitFailure reason);
const char* ToString(StorePurchaseFailure reason);

// What the listener does with a reported purchase: done with it, or keep it open until
// ConfirmPendingPurchase.
enum class PurchaseProcessingResult { Complete, Pending };

// Sells and confirms; valid from OnInitialized until the store is started again or goes.
class IStoreController {
public:
    virtual ~IStoreController() = default;
    // The registered products in registration order.
    virtual std::vector<StoreProduct> Products() const = 0;
    virtual std::optional<StoreProduct> Product(const std::string& id) const = 0;
    // Starts a purchase; its outcome comes later through the listener.
    virtual void InitiatePurchase(const std::string& productId) = 0;
    // Closes the open transaction of the product: the store reports it no more.
    virtual void ConfirmPendingPurchase(const std::string& productId) = 0;
};

// Asks the store to report the earlier purchases of the account again; done runs once.
class IStoreRestoreExtension {
public:
    virtual ~IStoreRestoreExtension() = default;
    virtual void RestoreTransactions(std::function<void(bool success)> done) = 0;
};

// The platform-specific parts of a started store.
class IStoreExtensions {
public:
    virtual ~IStoreExtensions() = default;
    // Null where the platform has no restore.
    virtual IStoreRestoreExtension* Restore() = 0;
};

class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitialized(IStoreController& controller, IStoreExtensions& extensions) = 0;
    virtual void OnInitializeFailed(StoreInitFailure reason) = 0;
    // `purchase` is the product with the transaction being reported.
    virtual PurchaseProcessingResult ProcessPurchase(const StoreProduct& purchase) = 0;
    virtual void OnPurchaseFailed(const StoreProduct& product, StorePurchaseFailure reason) = 0;
};

class IStore {
public:
    virtual ~IStore() = default;
    // Starts the store with these products; the listener hears the outcome, at once or later,
    // and from then on every report. Starting again replaces the products and the listener and
    // makes the earlier controller invalid.
    virtual void Initialize(IStoreListener* listener, std::vector<StoreProductDefinition> products) = 0;
    // The listener hears nothing more (when it is the store's).
    virtual void Detach(IStoreListener* listener) = 0;
};

}  // namespace platform::services

// The desktop store: products for sale at the listed prices, a purchase reported with a receipt
// of the desktop form, its transaction kept in the data folder until confirmed and reported
// again by the next store over the same folder, one open transaction per product, and a
// transactions file that is broken or holds broken entries logged and kept aside, never read
// as a purchase.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/services/DesktopStore.h"
#include "platform/storage/Paths.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/TempDirs.h"

namespace {

using namespace platform::services;

// Records the store's reports; answers each purchase with `Answer`.
class Listener final : public IStoreListener {
public:
    // Keeps plain addresses and owns nothing, so both pointers are usable only as long as the
    // objects the store passed in.
    void OnInitialized(IStoreController& controller, IStoreExtensions& extensions) override {
        Controller = &controller;
        Extensions = &extensions;
    }
    // ADD_FAILURE marks the test as failed but lets it run on; the check on the controller in
    // Start is what catches a store that never came up.
    void OnInitializeFailed(StoreInitFailure) override { ADD_FAILURE() << "the desktop store always starts"; }
    // The answer is read at the time of the call, so a test can change it between two purchases.
    // The product is copied first, which lets tests look at it after the store has moved on.
    PurchaseProcessingResult ProcessPurchase(const StoreProduct& purchase) override {
        Reported.push_back(purchase);
        return Answer;
    }
    // Product and reason are joined into one text such as "ruby:ExistingPurchasePending", so a
    // single list comparison checks the order, the product and the reason.
    void OnPurchaseFailed(const StoreProduct& product, StorePurchaseFailure reason) override {
        Failed.push_back(product.Id + ":" + ToString(reason));
    }

    // Pending leaves the transaction open until ConfirmPendingPurchase is called, which the tests
    // of repeated reports rely on.
    PurchaseProcessingResult Answer = PurchaseProcessingResult::Pending;
    // Null until OnInitialized has run; Start checks it before a test uses it.
    IStoreController* Controller = nullptr;
    IStoreExtensions* Extensions = nullptr;
    std::vector<StoreProduct> Reported;
    std::vector<std::string> Failed;
};

// Stores created within one test share one data folder, which is how a later store finds the
// transactions an earlier one left behind.
class DesktopStoreTest : public ::testing::Test {
protected:
    // The path is static state shared by the whole process, so it is set before a store starts and
    // put back in TearDown; otherwise later tests would inherit this folder.
    void SetUp() override { platform::storage::Paths::SetPersistentDataPath(Dirs.Data()); }
    void TearDown() override { platform::storage::Paths::ResetToDefaults(); }

    // A store started with the two products; the listener's controller is set.
    void Start(DesktopStore& store, Listener& listener) {
        // The third price is deliberately not a number: "free" is registered and listed but cannot
        // be bought.
        store.Initialize(&listener, {{"ruby", StoreProductType::Consumable, "Rubies", "120"},
                                     {"unlock", StoreProductType::NonConsumable, "All chapters", "480.5"},
                                     {"free", StoreProductType::Consumable, "No price", "cheap"}});
        // A fatal assertion needs a function returning void, which is why Start fills in a store
        // and a listener made by the caller.
        ASSERT_NE(listener.Controller, nullptr);
    }
    std::filesystem::path File() const { return Dirs.Data() / DesktopStore::FileName; }
    void WriteFile(const std::string& text) {
        // An output stream does not create missing folders, and a store may not have run yet to
        // make this one. An existing folder is no error.
        std::filesystem::create_directories(Dirs.Data());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // store reads it. Opening it this way also drops the old content.
        std::ofstream(File()) << text;
    }

    platform::testing::TempDirs Dirs;
    platform::testing::LogCapture Log;
};

TEST_F(DesktopStoreTest, ListedProductsAreForSaleAtTheirPricesAndAPurchaseCarriesADesktopReceipt) {
    DesktopStore store;
    Listener listener;
    Start(store, listener);
    EXPECT_EQ(listener.Extensions->Restore(), nullptr) << "no restore on the desktop";
    const auto products = listener.Controller->Products();
    ASSERT_EQ(products.size(), 3u);
    EXPECT_TRUE(products[0].AvailableToPurchase);
    // 480.5 has an exact binary form, so comparing for equality needs no tolerance.
    EXPECT_EQ(products[1].LocalizedPrice, 480.5);
    EXPECT_EQ(products[1].LocalizedTitle, "All chapters");
    EXPECT_EQ(products[1].IsoCurrencyCode, DesktopStore::CurrencyCode);
    EXPECT_FALSE(products[2].AvailableToPurchase) << "a price that is no number";
    EXPECT_FALSE(listener.Controller->Product("other"));

    listener.Controller->InitiatePurchase("ruby");
    ASSERT_EQ(listener.Reported.size(), 1u);
    // A copy, because the second successful purchase below grows the vector and could leave a
    // reference dangling, while the transaction id is still needed for the last comparison.
    const StoreProduct bought = listener.Reported[0];
    const auto receipt = nlohmann::json::parse(bought.Receipt);
    EXPECT_EQ(receipt["order_id"], bought.TransactionId);
    EXPECT_EQ(receipt["product_id"], "ruby");
    EXPECT_EQ(listener.Controller->Product("ruby")->TransactionId, bought.TransactionId);

    // Three refusals with different causes: ruby still has its unconfirmed transaction, free has
    // no usable price, and other was never registered. None of them reaches ProcessPurchase, so
    // the count of reports stays at one.
    listener.Controller->InitiatePurchase("ruby");
    listener.Controller->InitiatePurchase("free");
    listener.Controller->InitiatePurchase("other");
    EXPECT_EQ(listener.Failed,
              (std::vector<std::string>{"ruby:ExistingPurchasePending", "free:ProductUnavailable",
                                        "other:ProductUnavailable"}));
    EXPECT_EQ(listener.Reported.size(), 1u);
    // The key "order_id" is part of each receipt, so its absence from the messages shows that no
    // receipt text was logged.
    for (const auto& m : Log.Messages()) EXPECT_EQ(m.Text.find("order_id"), std::string::npos) << m.Text;

    // Confirming clears the product's transaction id and makes ruby purchasable again; without it
    // the next purchase would be refused as pending.
    listener.Controller->ConfirmPendingPurchase("ruby");
    EXPECT_TRUE(listener.Controller->Product("ruby")->TransactionId.empty());
    listener.Answer = PurchaseProcessingResult::Complete;
    listener.Controller->InitiatePurchase("ruby");
    ASSERT_EQ(listener.Reported.size(), 2u);
    EXPECT_NE(listener.Reported[1].TransactionId, bought.TransactionId) << "every transaction its own id";
    EXPECT_TRUE(store.OpenTransactions().empty()) << "a purchase the listener completes is closed";
}

TEST_F(DesktopStoreTest, AnUnconfirmedTransactionIsReportedAgainByTheNextStoreUntilConfirmed) {
    // Declared outside the block so that the id outlives the first store. That store is destroyed
    // at the end of the block, so the next one can know the transaction only from the file.
    std::string transaction;
    {
        DesktopStore store;
        Listener listener;
        Start(store, listener);
        listener.Controller->InitiatePurchase("unlock");
        transaction = listener.Reported.at(0).TransactionId;
    }
    // Run 0 confirms nothing, so run 1 must get the same transaction again: being reported does
    // not use it up. Run 1 confirms it, and the store after the loop must stay quiet.
    for (int run = 0; run < 2; ++run) {
        DesktopStore store;
        Listener listener;
        Start(store, listener);
        ASSERT_EQ(listener.Reported.size(), 1u) << "run " << run;
        EXPECT_EQ(listener.Reported[0].TransactionId, transaction);
        EXPECT_EQ(listener.Reported[0].Id, "unlock");
        EXPECT_EQ(nlohmann::json::parse(listener.Reported[0].Receipt)["order_id"], transaction);
        if (run == 1) listener.Controller->ConfirmPendingPurchase("unlock");
    }
    DesktopStore store;
    Listener listener;
    Start(store, listener);
    EXPECT_TRUE(listener.Reported.empty()) << "confirmed: nothing more";
    // A store that does not register the product keeps its transaction for later.
    {
        DesktopStore first;
        Listener buyer;
        Start(first, buyer);
        buyer.Controller->InitiatePurchase("ruby");
    }
    DesktopStore other;
    Listener quiet;
    // Registers only unlock, while the open transaction is for ruby. It is not reported, yet it
    // still counts as open.
    other.Initialize(&quiet, {{"unlock", StoreProductType::NonConsumable, "All chapters", "480"}});
    EXPECT_TRUE(quiet.Reported.empty());
    EXPECT_EQ(other.OpenTransactions().size(), 1u);
}

TEST_F(DesktopStoreTest, ABrokenTransactionsFileIsLoggedAndKeptAsideAndReadsAsNoPurchase) {
    // The receipt is JSON text held inside a JSON string, hence the escaped inner quotes.
    const std::string good =
        R"({"product_id":"ruby","transaction_id":"T-1","receipt":"{\"order_id\":\"T-1\",\"product_id\":\"ruby\"}"})";
    // The third text holds a bare number, an entry without id and receipt, one whose id is a
    // number instead of a string, and then the good entry. Only the last may be reported, so one
    // bad neighbour must not cost a valid purchase.
    const struct {
        const char* what;
        std::string text;
        std::size_t reported;
    } cases[] = {
        {"not JSON", "{\"transactions\": [", 0},
        {"no list", R"({"transactions": {"ruby": 1}})", 0},
        {"broken entries beside a good one",
         R"({"transactions": [1, {"product_id":"ruby"}, {"product_id":"ruby","transaction_id":2,"receipt":"r"}, )" +
             good + "]}",
         1},
    };
    for (const auto& c : cases) {
        WriteFile(c.text);
        // Clears the messages of the case before, so the count below belongs to this file alone.
        Log.Clear();
        DesktopStore store;
        Listener listener;
        Start(store, listener);
        EXPECT_EQ(listener.Reported.size(), c.reported) << c.what;
        EXPECT_GT(Log.Count(platform::log::LogType::Error) + Log.Count(platform::log::LogType::Warning), 0)
            << c.what;
        // Closes the ruby transaction that only the third case has. After the purchase of unlock
        // each case therefore ends with exactly one open transaction.
        listener.Controller->ConfirmPendingPurchase("ruby");
        listener.Controller->InitiatePurchase("unlock");
        EXPECT_EQ(store.OpenTransactions().size(), 1u) << c.what << ": the file is written anew";
        // Both files go, so the next case starts from an empty folder. Removing a file that does
        // not exist is no error.
        std::filesystem::remove(File());
        std::filesystem::remove(File().string() + ".corrupt");
    }
    WriteFile("not json at all");
    {
        DesktopStore store;
        Listener listener;
        Start(store, listener);
        // Buying after the broken file was read makes the store save its own transactions, so the
        // check below shows that the set-aside copy survives that.
        listener.Controller->InitiatePurchase("ruby");
    }
    EXPECT_TRUE(std::filesystem::exists(File().string() + ".corrupt")) << "the broken file is kept aside";
}

}  // namespace

// The purchase manager against the stand-in (in process) with the recording store: which shop
// products it registers and when it starts the store, a buy the store cannot take failing at
// once, a failed store purchase or a refused receipt failing the buyer with the transaction left
// pending, a purchase credited by the server, confirmed to the store for each returned order id
// and completed once, the order id read from receipts of both forms (never by substring), the
// chapter purchase the store still holds resent at its start while chapters are locked, the
// restore dialogs and the restored transactions, "is_restore" for a purchase outside a buyer's
// flow, and a failed completion kept and resent quietly. Then the desktop store: a purchase that
// never reached the server comes back at the next start and is credited once.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/ShopRecords.h"
#include "api/testing/ApiTestServer.h"
#include "app/testing/StartTestModals.h"
#include "platform/formats/MsgPack.h"
#include "platform/net/FakeTransport.h"
#include "platform/services/DesktopStore.h"
#include "platform/services/FakeAttribution.h"
#include "platform/services/FakeStore.h"
#include "platform/services/Services.h"
#include "tools/standin/StandinInProcess.h"
#include "ui/AttributionManager.h"
#include "ui/ModalFacade.h"
#include "ui/PurchaseManager.h"

namespace {

using namespace game;
using game::testing::ApiTestServer;
using game::testing::RecordingStartModals;
using game::testing::ServerLink;
using platform::Value;
using platform::services::FakeStore;
using platform::services::Services;
using platform::services::StoreProduct;
using platform::services::StoreProductType;

// Runs purchases through an in-process server and checks both ends: what the store was told and
// which calls the server received. A purchase goes from the shop list, which starts the store,
// through BuyConsumable to the receipt call "060006", then the store's confirmation and the
// completion call "060008". Purchases puts a fake store into the global Services slot, and
// DesktopPurchases replaces it with one that keeps its transactions. PurchaseContext::IsRestore is
// static state shared with the manager: Buy clears it and the outcome callbacks set it again.
constexpr const char* kRuby = "standin.ruby.100";
constexpr const char* kTicket = "standin.ticket.5";
constexpr const char* kChapter = "standin.chapter.unlock";

// The group decides how the manager registers a product: 2 and 3 become consumables, 5 a
// non-consumable, and 4 is left out.
ShopProductData Product(std::int32_t group, const std::string& sku) {
    ShopProductData product;
    product.AssetGroupId = group;
    product.Sku = sku;
    product.Title = sku;
    product.Price = "120";
    return product;
}

// The fixture owns the fake services and lends them to Services as plain pointers, so they must be
// taken out again before the fixture is destroyed.
class Purchases : public ApiTestServer {
protected:
    Purchases() : ApiTestServer(ServerLink::InProcess) {}

    void SetUp() override {
        ApiTestServer::SetUp();
        // Set before the manager is created, so that it never meets an empty slot.
        Services::SetStore(&Store);
        Services::SetAttribution(&Attribution);
        for (const char* sku : {kRuby, "standin.ruby.550", kTicket, kChapter}) {
            StoreProduct product;
            product.AvailableToPurchase = true;
            product.LocalizedTitle = sku;
            product.LocalizedPrice = 120;
            product.LocalizedPriceString = "120";
            product.IsoCurrencyCode = "JPY";
            // The store sells just what stands here; a test that needs an unknown product uses a
            // name outside this list.
            Store.Catalogue[sku] = product;
        }
        Server.WithHandlers([](standin::StandinHandlers& h) {
            // A starting balance other than zero shows that a purchase adds to it: 40 + 100. The
            // chapters start locked, because a held chapter purchase is resent only in that state.
            h.State().UserStatus.Set("ruby", Value(std::int32_t{40}));
            h.State().UserStatus.Set("all_chapter_unlocked", Value(false));
        });
        ASSERT_TRUE(Authorize());
        AttributionManager::Instantiate();
        Manager = PurchaseManager::Instantiate();
        ASSERT_NE(Manager, nullptr);
        // Lets the new components have their first frame before a test uses them.
        Step();
    }
    void TearDown() override {
        // The flag is static and outlives the fixture. A buy that never called back would leave it
        // false for the next test.
        PurchaseContext::IsRestore = true;
        // The base goes first, while Services still points at living objects; the pointers are
        // cleared afterwards.
        ApiTestServer::TearDown();
        Services::SetStore(nullptr);
        Services::SetAttribution(nullptr);
    }

    // The stand-in's shop list, which starts the store.
    void LoadShop() {
        // A failed ASSERT leaves only this helper, so the calling test carries on after it.
        ASSERT_EQ(Run([&](auto ok, auto failed) { Api->RequestShopProduct(ok, failed); }), "ok")
            << Log().Tail();
    }
    // Buys in a buyer's flow; "ok", "failed" or "none" (no callback yet).
    std::string Buy(const std::string& sku) {
        // Shared with the callbacks, which may outlive this call if the outcome never comes.
        auto outcome = std::make_shared<std::string>("none");
        // This marks the buyer's flow. Without it the completion would be sent with "is_restore"
        // true.
        PurchaseContext::IsRestore = false;
        Manager->BuyConsumable(
            sku,
            [outcome] {
                *outcome = "ok";
                PurchaseContext::IsRestore = true;
            },
            [outcome] {
                *outcome = "failed";
                PurchaseContext::IsRestore = true;
            });
        Pump([&] { return *outcome != "none"; });
        // The callback is not the end of the work, so the remaining calls are given time to finish
        // before a test counts them.
        Settle();
        return *outcome;
    }
    // The client's own balance, so it also shows that the credit came back from the server.
    std::int32_t Rubies() { return Users->UserStatus().Ruby; }
    // A failing "060008" (the server's other calls still answer).
    void FailCompletions(bool fail) {
        Server.WithHandlers([fail](standin::StandinHandlers& h) {
            // Filled on the first call, before any replacement is set, and kept for the later call
            // that puts the handler back. That is why the first use has to be the one that reads
            // the working handler.
            static standin::StandinHandlers::CallHandler original;
            if (!original) original = h.Handler("060008");
            if (!fail) {
                h.SetHandler("060008", original);
                return;
            }
            h.SetHandler("060008", [](const Value&, standin::StandinState&) -> platform::Result<Value> {
                return platform::MakeError(platform::ErrorCode::State, "completion refused");
            });
        });
    }

    FakeStore Store;
    platform::services::FakeAttribution Attribution;
    // Not owned here: the component belongs to its scene object. It must be set again after that
    // object is destroyed.
    PurchaseManager* Manager = nullptr;
};

TEST_F(Purchases, TheShopListRegistersRubiesTicketsAndTheChapterUnlockAndStartsTheStoreOnce) {
    // The store accepts the start but stays unready until ReportInitialized, which lets the state
    // in between be checked.
    Store.StartAnswer = FakeStore::InitAnswer::Later;
    Manager->InitializePurchasing();
    EXPECT_EQ(Store.Initializations, 0) << "no shop list, no store";

    Master->ShopProductResponseData = ShopProductResponse{};
    Master->ShopProductResponseData->ProductList =
        std::vector<ShopProductData>{Product(2, "r"), Product(3, "t"), Product(5, "c"), Product(4, "x")};
    Manager->InitializePurchasing();
    // Of four products in the list, the one in group 4 is dropped; the others keep the list's
    // order.
    ASSERT_EQ(Store.Registered.size(), 3u);
    const std::pair<const char*, StoreProductType> expected[] = {{"r", StoreProductType::Consumable},
                                                                 {"t", StoreProductType::Consumable},
                                                                 {"c", StoreProductType::NonConsumable}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Store.Registered[i].Id, expected[i].first);
        EXPECT_EQ(Store.Registered[i].Type, expected[i].second) << expected[i].first;
        EXPECT_EQ(Store.Registered[i].Price, "120") << "the shop list's price goes with it";
    }
    EXPECT_FALSE(Manager->IsInitialized()) << "not before the store reports ready";
    Store.ReportInitialized();
    EXPECT_TRUE(Manager->IsInitialized());
    Manager->InitializePurchasing();
    EXPECT_EQ(Store.Initializations, 1) << "a second start after the store is ready does nothing";

    // Starts the store again even though it was ready, and readiness is lost until the store
    // reports anew. Index 2 is the chapter product, a non-consumable in the normal start.
    Manager->DebugStoreComplete();
    EXPECT_EQ(Store.Initializations, 2);
    EXPECT_EQ(Store.Registered[2].Type, StoreProductType::Consumable) << "the debug switch";
    EXPECT_FALSE(Manager->IsInitialized());

    Store.StartAnswer = FakeStore::InitAnswer::AtOnce;
    // Drops the handmade list, so the four products counted below come from the server's answer.
    Master->ShopProductResponseData.reset();
    LoadShop();
    EXPECT_EQ(Store.Initializations, 3) << "the shop list answer starts the store";
    EXPECT_EQ(Store.Registered.size(), 4u);
    EXPECT_TRUE(Manager->IsInitialized());
}

TEST_F(Purchases, ABuyTheStoreCannotTakeFailsAtOnceWithoutAStorePurchase) {
    struct Case {
        const char* what;
        FakeStore::InitAnswer start;
        std::string sku;
        bool forSale;
    };
    const Case cases[] = {
        {"store not started", FakeStore::InitAnswer::Later, kRuby, true},
        {"store failed to start", FakeStore::InitAnswer::Fail, kRuby, true},
        {"product not in the store", FakeStore::InitAnswer::AtOnce, "no.such.sku", true},
        {"product not for sale", FakeStore::InitAnswer::AtOnce, kTicket, false},
    };
    for (const Case& c : cases) {
        Store.StartAnswer = c.start;
        Store.Catalogue[kTicket].AvailableToPurchase = c.forSale;
        Manager->DebugStoreComplete();
        int failures = 0;
        // Called directly and not through Buy, which runs frames while it waits and would hide a
        // failure that came late.
        Manager->BuyConsumable(
            c.sku, [] { ADD_FAILURE() << "no success"; }, [&] { ++failures; });
        EXPECT_EQ(failures, 1) << c.what << ": the failure runs before the call returns";
    }
    // Checked after all the cases: none of them may reach the store or, below, send a receipt to
    // the server.
    EXPECT_TRUE(Store.Purchases.empty());
    Settle();
    EXPECT_TRUE(Calls("060006").empty());
}

TEST_F(Purchases, AFailedStorePurchaseOrARefusedReceiptFailsTheBuyerAndConfirmsNothing) {
    LoadShop();
    Store.PurchaseAnswer = FakeStore::Answer::Fail;
    for (const auto reason : {platform::services::StorePurchaseFailure::UserCancelled,
                              platform::services::StorePurchaseFailure::PaymentDeclined}) {
        // The reason makes no difference to the outcome: cancelled or declined, the buyer's
        // failure callback runs.
        Store.FailReason = reason;
        EXPECT_EQ(Buy(kRuby), "failed") << platform::services::ToString(reason);
    }
    EXPECT_TRUE(Calls("060006").empty()) << "nothing reaches the server";

    // From here the store's part succeeds and the server's answer is what fails. Confirmation
    // waits for the server, so the transaction has to stay open: confirming it now would lose a
    // purchase that was paid for but not credited.
    Store.PurchaseAnswer = FakeStore::Answer::DesktopReceipt;
    Server.WithHandlers([](standin::StandinHandlers& h) {
        h.SetHandler("060006", [](const Value&, standin::StandinState&) -> platform::Result<Value> {
            return platform::MakeError(platform::ErrorCode::State, "receipt refused");
        });
    });
    EXPECT_EQ(Buy(kTicket), "failed");
    EXPECT_TRUE(Store.Confirmations.empty());
    EXPECT_TRUE(Store.IsOpen(kTicket)) << "the transaction stays pending for a later start";
    EXPECT_TRUE(Calls("060008").empty());
    EXPECT_TRUE(PurchaseManager::KeptCompletionIds().empty()) << "nothing was credited: nothing to complete";
}

TEST_F(Purchases, ARubyPurchaseIsCreditedConfirmedToTheStoreAndCompletedOnce) {
    LoadShop();
    EXPECT_EQ(Buy(kRuby), "ok") << Log().Tail();
    EXPECT_EQ(Rubies(), 40 + 100);
    EXPECT_EQ(Store.Confirmations, std::vector<std::string>{kRuby});
    EXPECT_FALSE(Store.IsOpen(kRuby));
    // A batch is one request that carries several calls. The one wanted starts with the receipt
    // call, and an empty batch is passed over before its first element is read.
    const auto batches = Batches();
    std::vector<std::string> purchaseBatch;
    for (const auto& batch : batches)
        if (!batch.AsArray().empty() && batch.AsArray()[0]["id"].AsString() == "060006")
            for (const auto& call : batch.AsArray()) purchaseBatch.push_back(call["id"].AsString());
    // The receipt call and "050001" travel together in this order, with no other call in the same
    // request.
    EXPECT_EQ(purchaseBatch, (std::vector<std::string>{"060006", "050001"}));
    const auto purchase = Calls("060006");
    ASSERT_EQ(purchase.size(), 1u);
    EXPECT_EQ(purchase[0]["currency_code"].AsString(), "JPY");
    EXPECT_EQ(purchase[0]["localized_price"].AsString(), "120");
    const auto completions = Calls("060008");
    ASSERT_EQ(completions.size(), 1u);
    // The id comes back from the server's answer to the receipt call and is then handed on to the
    // completion.
    EXPECT_EQ(completions[0]["transaction_ids"], Value(platform::ValueArray{Value("GPA.1")}));
    // The fallback is the wrong answer on purpose: if the field were missing, AsBool would give
    // true and the check would fail.
    EXPECT_FALSE(completions[0]["is_restore"].AsBool(true)) << "bought in a buyer's flow";
    // The report may be a validation or an event, so the two are added; exactly one of them must
    // have happened.
    ASSERT_EQ(Attribution.Validations.size() + Attribution.Events.size(), 1u)
        << "one attribution report per completed transaction";
    // A logged message that spelled out the order id field of a call would fail here.
    for (const auto& m : Log().Messages())
        EXPECT_EQ(m.Text.find("\"order_id\""), std::string::npos) << m.Text;
}

TEST_F(Purchases, EveryProductWhoseReceiptCarriesTheOrderIdIsConfirmedAndNoOtherReceiptMatches) {
    Store.StartAnswer = FakeStore::InitAnswer::AtOnce;
    LoadShop();
    // In this form "Payload" is text that holds JSON, and its "json" member is again text that
    // holds JSON with the "orderId". Both layers have to be parsed to find the id.
    const std::string nested = FakeStore::OtherPlatformReceiptFor("O-1", kTicket);
    const struct {
        const char* what;
        std::string receipt;
        bool confirmed;
    } cases[] = {
        {"desktop form", FakeStore::DesktopReceiptFor("O-1", kRuby), true},
        {"other platforms' form", nested, true},
        {"payload that is no JSON text", R"({"Payload":{"json":"{\"orderId\":\"O-1\"}"}})", false},
        {"json member missing", R"({"Payload":"{\"signature\":\"O-1\"}"})", false},
        {"orderId of another kind", R"({"Payload":"{\"json\":\"{\\\"orderId\\\":1}\"}"})", false},
        {"the id only inside a text", R"({"note":"order O-1"})", false},
        {"another order", FakeStore::DesktopReceiptFor("O-10", kRuby), false},
    };
    // The ticket's receipt matches in every round, so a bad ruby receipt must be passed over
    // without ending the search. "O-10" contains "O-1" but is another order, so the ids have to be
    // equal as a whole.
    for (const auto& c : cases) {
        Store.Confirmations.clear();
        // Held anew each round, since a confirmed transaction is closed and would not be found
        // again.
        Store.Hold(kRuby, "t-ruby", c.receipt);
        Store.Hold(kTicket, "t-ticket", nested);
        Manager->CompleteReceipt("O-1");
        std::vector<std::string> expected;
        if (c.confirmed) expected.push_back(kRuby);
        expected.push_back(kTicket);
        EXPECT_EQ(Store.Confirmations, expected) << c.what;
        EXPECT_EQ(Store.IsOpen(kRuby), !c.confirmed) << c.what << ": an unmatched one stays pending";
    }
}

TEST_F(Purchases, TwoAcceptedIdsAreBothConfirmedThenCompletedInOneRequest) {
    LoadShop();
    // This transaction is already open when the ruby purchase arrives; no receipt for it is sent
    // in this test.
    Store.Hold(kTicket, "B", FakeStore::DesktopReceiptFor("B", kTicket));
    Server.WithHandlers([](standin::StandinHandlers& h) {
        // The server answers the one receipt with two ids, so confirmation has to follow the
        // returned ids and not the product just bought.
        h.SetHandler("060006", [](const Value&, standin::StandinState&) -> platform::Result<Value> {
            return Value(platform::ValueArray{Value("A"), Value("B")});
        });
    });
    // The store delivers this one by itself, without BuyConsumable, so no buyer's callback is
    // waiting.
    Store.Deliver(kRuby, "A", FakeStore::DesktopReceiptFor("A", kRuby));
    Settle();
    EXPECT_EQ(Store.Confirmations, (std::vector<std::string>{kRuby, kTicket}));
    const auto completions = Calls("060008");
    // Both ids share one completion request; one request per id would give two.
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0]["transaction_ids"], Value(platform::ValueArray{Value("A"), Value("B")}));
}

TEST_F(Purchases, AnAnswerWithoutTheReceiptCallConfirmsNothing) {
    LoadShop();
    // The stand-in's answer with its "060006" entry taken out.
    auto& transport = dynamic_cast<platform::net::FakeTransport&>(platform::net::ITransport::Current());
    // Wraps the working handler: the server still processes the purchase, and only its reply is
    // changed on the way back.
    transport.SetHandler(
        [inner = standin::InProcessHandler(Server)](const platform::net::HttpRequest& request) {
            platform::net::FakeReply reply = inner(request);
            auto answer = platform::formats::MsgPack::Unpack(reply.Body);
            // Replies without the receipt entry pass through untouched; the others are unpacked,
            // copied without that entry and packed again.
            if (answer && answer->IsMap() && answer->GetMap()->Contains("060006")) {
                platform::ValueMap kept;
                for (const auto& [key, value] : *answer->GetMap())
                    if (key.ToString() != "060006") kept.Set(key.ToString(), value);
                const auto bytes = platform::formats::MsgPack::Pack(Value(std::move(kept)));
                reply.Body.assign(bytes.begin(), bytes.end());
            }
            return reply;
        });
    // The request as a whole succeeded, so the buyer hears success although no order id came back.
    EXPECT_EQ(Buy(kRuby), "ok");
    EXPECT_TRUE(Store.Confirmations.empty());
    EXPECT_TRUE(Store.IsOpen(kRuby)) << "the transaction stays pending";
    const auto completions = Calls("060008");
    // The completion call is still sent, with an empty list of ids.
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_TRUE(completions[0]["transaction_ids"].AsArray().empty());
}

TEST_F(Purchases, TheChapterPurchaseTheStoreHoldsIsResentAtItsStartOnlyWhileChaptersAreLocked) {
    // The locked round has to come first: its purchase unlocks the chapters. The flag is set at
    // the top of each round, so neither depends on what the other left behind.
    for (const bool unlocked : {false, true}) {
        Users->UserStatus().AllChapterUnlocked = unlocked;
        // Calls gathers the whole test's calls, so each round compares with its own starting
        // count: 0 + 1 when locked, then 1 + 0 when unlocked.
        const std::size_t before = Calls("060006").size();
        Store.Hold(kChapter, "C-1", FakeStore::DesktopReceiptFor("C-1", kChapter));
        Manager->DebugStoreComplete();
        // Without a shop list the store does not start, so the first round has to load one. Later
        // the list is there and the debug start is enough.
        if (!Master->ShopProductResponseData) LoadShop();
        Settle();
        const auto sent = Calls("060006");
        ASSERT_EQ(sent.size(), before + (unlocked ? 0 : 1)) << "unlocked " << unlocked;
        if (!unlocked) {
            EXPECT_EQ(sent.back()["receipt"].AsString(), FakeStore::DesktopReceiptFor("C-1", kChapter));
            EXPECT_EQ(Store.Confirmations.back(), kChapter);
            EXPECT_TRUE(Users->UserStatus().AllChapterUnlocked);
        }
    }
}

TEST_F(Purchases, RestoreAsksFirstThenShowsItsOutcomeAndCallsBack) {
    auto& modals = CreateObject("Modals").AddComponent<RecordingStartModals>();
    // The facade is given the component's address, so the restore dialogs are recorded here as
    // "detail|title".
    ModalFacade::RegisterModalInterface(&modals);
    LoadShop();
    const std::string ask = "CHAPTER_PURCHASE_RESTORE_DETAIL|CHAPTER_PURCHASE_RESTORE_TITLE";
    const std::string failed =
        "CHAPTER_PURCHASE_RESTORE_FAILUER_DETAIL|CHAPTER_PURCHASE_RESTORE_FAILUER_TITLE";
    const std::string restored =
        "CHAPTER_PURCHASE_RESTORE_SUCCESS_DETAIL|CHAPTER_PURCHASE_RESTORE_SUCCESS_TITLE";
    const struct {
        const char* what;
        bool extension;
        bool answer;
        std::string outcome;
        std::string callback;
    } cases[] = {
        {"desktop: no restore extension", false, true, failed, "failed"},
        {"the extension fails", true, false, failed, "failed"},
        {"the extension restores", true, true, restored, "ok"},
    };
    for (const auto& c : cases) {
        Store.HasRestore = c.extension;
        Store.RestoreAnswer = c.answer;
        modals.Dialogs.clear();
        std::string callback = "none";
        Manager->RestorePurchases([&] { callback = "ok"; }, [&] { callback = "failed"; });
        EXPECT_EQ(modals.Dialogs, std::vector<std::string>{ask}) << c.what;
        // The first OK answers the question and lets the restore begin; the second, further down,
        // closes the outcome dialog and releases the callback.
        modals.PressOk();
        EXPECT_EQ(modals.Dialogs, (std::vector<std::string>{ask, c.outcome})) << c.what;
        EXPECT_EQ(callback, "none") << c.what << ": only the outcome's OK calls back";
        modals.PressOk();
        EXPECT_EQ(callback, c.callback) << c.what;
    }
    // Three rounds but two restores: without the extension the failure is shown and the store is
    // not asked.
    EXPECT_EQ(Store.Restores, 2);

    // The transactions a restore brings back reach the server with the restore callbacks.
    int restoredPurchases = 0;
    // These callbacks belong to the purchases a restore brings back. The pair given to
    // RestorePurchases reports on the restore itself.
    Manager->SetRestoreCallback([&] { ++restoredPurchases; }, [] { ADD_FAILURE() << "no failure"; });
    // Relies on the loop's last round, which left the store with a restore extension that
    // succeeds.
    Store.Restorable = {{kChapter, {"R-1", FakeStore::DesktopReceiptFor("R-1", kChapter)}}};
    Manager->RestorePurchases([] {}, [] {});
    modals.PressOk();
    // The restored receipt has to travel to the server and back before the counts below can be
    // read.
    Settle();
    modals.PressOk();
    EXPECT_EQ(restoredPurchases, 1);
    EXPECT_TRUE(Users->UserStatus().AllChapterUnlocked);
    ASSERT_FALSE(Calls("060008").empty());
    EXPECT_TRUE(Calls("060008").back()["is_restore"].AsBool(false));

    std::string callback = "none";
    Manager->RestorePurchases([&] { callback = "ok"; }, [&] { callback = "failed"; });
    auto cancel = modals.LastCancel;
    ASSERT_TRUE(cancel);
    cancel();
    EXPECT_EQ(callback, "failed") << "cancelling the question fails";
    // The two from the loop and the one just above; the cancelled question adds none.
    EXPECT_EQ(Store.Restores, 3);
}

TEST_F(Purchases, APurchaseTheStoreDeliversOutsideABuyersFlowIsReportedAsARestore) {
    LoadShop();
    // No Buy surrounds this delivery, so IsRestore still has its value of true.
    Store.Deliver(kRuby, "D-1", FakeStore::DesktopReceiptFor("D-1", kRuby));
    Settle();
    EXPECT_EQ(Buy(kTicket), "ok");
    const auto completions = Calls("060008");
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_TRUE(completions[0]["is_restore"].AsBool(false)) << "delivered by the store on its own";
    EXPECT_FALSE(completions[1]["is_restore"].AsBool(true)) << "bought";
    // Only the ruby purchase moves the balance; the ticket is bought as well but adds no rubies.
    EXPECT_EQ(Rubies(), 40 + 100);
}

TEST_F(Purchases, AFailedCompletionTellsTheBuyerSuccessAndIsResentQuietlyUntilItGoesThrough) {
    LoadShop();
    FailCompletions(true);
    // Success depends on the receipt call, not on the completion. A failure here would lead the
    // buyer to pay twice.
    EXPECT_EQ(Buy(kRuby), "ok") << "the server credited it: no second purchase is invited";
    EXPECT_EQ(Rubies(), 40 + 100);
    // One inner list for each completion request, so ids that were sent together stay together.
    EXPECT_EQ(PurchaseManager::KeptCompletionIds(), std::vector<std::vector<std::string>>{{"GPA.1"}});
    // The resends after 1, 2 and 4 s, all failing: one call each, then nothing more.
    for (const double seconds : {1.0, 2.0, 4.0, 8.0}) {
        const std::size_t before = Calls("060008").size();
        // Counts at 60 frames a second with 5 to spare: the first wait is 65 frames, the last 485.
        // The 8 second wait goes past the third resend and must bring no further call.
        Frames(static_cast<int>(seconds * 60) + 5);
        Settle();
        EXPECT_EQ(Calls("060008").size(), before + (seconds < 8 ? 1 : 0)) << "after " << seconds << " s";
    }
    EXPECT_TRUE(Dialogs().empty()) << "quiet: no dialog";
    const auto completions = Calls("060008");
    for (const auto& c : completions)
        EXPECT_EQ(c["transaction_ids"], Value(platform::ValueArray{Value("GPA.1")}));

    // The next program start: a new manager, the store starts, the completion goes through once.
    platform::scene::Destroy(Manager->GetGameObject());
    Step();
    // The server must accept completions again before the new manager has a chance to send one.
    FailCompletions(false);
    Manager = PurchaseManager::Instantiate();
    Step();
    EXPECT_EQ(PurchaseManager::KeptCompletionIds().size(), 1u) << "kept in the data folder";
    // The shop list is still loaded, so this starts the store, and the store's start is what sends
    // the kept completion.
    Manager->DebugStoreComplete();
    Settle();
    EXPECT_EQ(Calls("060008").size(), completions.size() + 1);
    EXPECT_TRUE(PurchaseManager::KeptCompletionIds().empty());
    // Another start with nothing kept must send nothing, which shows that the id was removed after
    // its success.
    Manager->DebugStoreComplete();
    Settle();
    EXPECT_EQ(Calls("060008").size(), completions.size() + 1) << "sent once";
}

// The desktop store with the stand-in: its transactions file outlives the program.
class DesktopPurchases : public Purchases {
protected:
    void SetUp() override {
        Purchases::SetUp();
        // The base has already put the fake store in place. It is replaced before any test loads
        // the shop list, so the fake one is never started.
        Desktop = std::make_unique<platform::services::DesktopStore>();
        Services::SetStore(Desktop.get());
    }
    void TearDown() override {
        Services::SetStore(nullptr);
        Purchases::TearDown();
        // Freed last, because objects destroyed by the base's teardown may still refer to this
        // store.
        Desktop.reset();
    }
    // The program stops and starts again: a new store and manager over the same data folder.
    void Restart() {
        // The old manager goes before the store it was using is replaced.
        platform::scene::Destroy(Manager->GetGameObject());
        Step();
        // The assignment frees the previous store, so Services needs the new pointer before
        // anything asks it for a store.
        Desktop = std::make_unique<platform::services::DesktopStore>();
        Services::SetStore(Desktop.get());
        Manager = PurchaseManager::Instantiate();
        Step();
        // Forgets the old list, so that the store starts from a fresh answer as it would in a new
        // program.
        Master->ShopProductResponseData.reset();
        LoadShop();
        Settle();
    }
    // Owned here; Services only borrows the pointer.
    std::unique_ptr<platform::services::DesktopStore> Desktop;
};

TEST_F(DesktopPurchases, APurchaseTheServerNeverConfirmedComesBackAtTheNextStartAndIsCreditedOnce) {
    LoadShop();
    ASSERT_TRUE(Manager->IsInitialized());
    // The program stops while the receipt is on its way: the server never hears of it.
    auto& transport = dynamic_cast<platform::net::FakeTransport&>(platform::net::ITransport::Current());
    // Every request fails in transport, so the receipt never reaches the server's handlers and no
    // credit can happen.
    transport.SetHandler([](const platform::net::HttpRequest&) {
        platform::net::FakeReply reply;
        reply.TransportError = "the program stopped";
        return reply;
    });
    EXPECT_EQ(Buy(kRuby), "failed");
    // The store took the purchase although the buyer was told it failed; this open transaction is
    // what the next start delivers again.
    ASSERT_EQ(Desktop->OpenTransactions().size(), 1u);
    transport.SetHandler(standin::InProcessHandler(Server));
    ASSERT_TRUE(Authorize());

    Restart();
    EXPECT_EQ(Rubies(), 40 + 100) << Log().Tail();
    EXPECT_TRUE(Desktop->OpenTransactions().empty()) << "confirmed once the server returned its id";
    // Taken after the first restart, as the number the second restart must not raise.
    const auto purchases = Calls("060006");
    ASSERT_FALSE(purchases.empty());
    // The failure callback had already set IsRestore back to true, so the redelivered purchase
    // counts as a restore.
    EXPECT_TRUE(Calls("060008").back()["is_restore"].AsBool(false));

    Restart();
    EXPECT_EQ(Rubies(), 40 + 100) << "credited once";
    EXPECT_EQ(Calls("060006").size(), purchases.size()) << "nothing left to deliver";
    // An open transaction would stand in the way of a new purchase of the same product; the
    // confirmation has cleared it.
    EXPECT_EQ(Buy(kRuby), "ok") << "the product is for sale again";
    // Two credits of 100 on top of the starting 40: the redelivered purchase and this new one.
    EXPECT_EQ(Rubies(), 40 + 200);
}

}  // namespace

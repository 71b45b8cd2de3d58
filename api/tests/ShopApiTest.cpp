// The shop's server calls: the maps each packs with their wire kinds (flags as booleans, the
// player id as an integer, shop product ids and exchange figures as decimal text), the order id
// read from a receipt of the desktop form (and, for the store, of the other platforms' form),
// how the answers are read; and over loopback against the stand-in: the shop lists reaching the
// master data, a receipt credited once, confirmed to the store and completed, a repeated or
// unreadable receipt confirming nothing, a failed completion failing the caller after the
// receipt was confirmed (or, with a keeper of failed completions, handed over quietly while the
// caller succeeds), the product lock, a purchase by shop product id and an exchange. No receipt
// reaches a log line.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/ShopRecords.h"
#include "api/testing/AnswerDocument.h"
#include "api/testing/ApiTestServer.h"
#include "api/testing/TestValues.h"
#include "app/GameManager.h"
#include "base/ServerLogContext.h"
#include "data/GroupRoomState.h"
#include "data/MasterDataManager.h"
#include "data/UserProfileRecord.h"
#include "groupplay/GroupScenarioManager.h"

namespace {

using namespace game;
using game::testing::AnswerDocument;
using game::testing::ApiTestServer;
using game::testing::Json;
using platform::Value;

// Each map as "id:key=kind,...": bool, int, dec (decimal text), text, array.
std::vector<std::string> WireShape(const platform::ValueArray& maps) {
    std::vector<std::string> out;
    for (const Value& map : maps) {
        std::string line = map["id"].AsString() + ":";
        bool first = true;
        for (const auto& [key, value] : *map.GetMap()) {
            // The id already stands before the colon, so it is left out of the pairs. A map that
            // carries nothing else comes out as its bare id, such as "060001:".
            if (key.ToString() == "id") continue;
            std::string kind = value.KindName();
            // The kind starts as KindName(), and only booleans, integers and strings are renamed
            // below. An array keeps its own name, and a number sent in some other form would show
            // under its own kind and break the comparison.
            if (value.IsBool())
                kind = "bool";
            else if (value.IsInteger())
                kind = "int";
            else if (const std::string* s = value.GetString()) {
                // Decimal text is told from other text by its characters alone: digits and the
                // minus sign. "-7" gives dec, while "120.5" gives text because of its point, which
                // is why the packing test expects localized_price=text. An empty string counts as
                // text.
                const bool digits = !s->empty() && s->find_first_not_of("-0123456789") == std::string::npos;
                kind = digits ? "dec" : "text";
            }
            // Pairs are joined in the order the map yields them and are not sorted, so two swapped
            // keys make the shapes differ.
            line += (first ? "" : ",") + key.ToString() + "=" + kind;
            first = false;
        }
        out.push_back(line);
    }
    return out;
}

// Kept at namespace scope so that the captureless finder in the packing test can return its
// address, and so that it outlives that test.
game::testing::JoinedRoom g_room = [] {
    game::testing::JoinedRoom room;
    room.Name = "room_shop";
    return room;
}();

// Every test here starts with an authorised player holding 40 rubies and 2 tickets, so the
// expected balances are written as sums on 40 and 2. Confirmed collects, in order, the order ids
// handed to the store's completion callback.
class ShopCalls : public ApiTestServer {
protected:
    void SetUp() override {
        ApiTestServer::SetUp();
        Game = &CreateObject("GameManager").AddComponent<GameManager>();
        Game->SetPackageName(standin::DemoPackage, true);
        Step();
        // The balances are put into the server's state before Authorize(), so no later answer can
        // bring the player a status with other starting amounts.
        Server.WithHandlers([](standin::StandinHandlers& h) {
            h.State().UserStatus.Set("ruby", Value(std::int32_t{40}));
            h.State().UserStatus.Set("ticket", Value(std::int32_t{2}));
        });
        // These are statics shared by all tests in the process. The restore flag and the last
        // bought currency go into the completion request, so a value left by another test would
        // change what is sent.
        PurchaseContext::IsRestore = false;
        ServerLogContext::Purches = CurrencyKind::None;
        PurchaseContext::CompleteReceipt = [this](const std::string& id) { Confirmed.push_back(id); };
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // authorisation.
        ASSERT_TRUE(Authorize());
    }
    void TearDown() override {
        // The callback captures this fixture, so it must be emptied before the fixture is
        // destroyed.
        PurchaseContext::CompleteReceipt = {};
        PurchaseContext::IsRestore = false;
        ServerLogContext::Purches = CurrencyKind::None;
        // The packing test points the finder at g_room. Putting the usual lookup back lets later
        // tests run outside a room, which the lock test relies on when it expects player id 0.
        GroupRoomState::SetFinder([]() -> GroupRoomState* { return GroupScenarioManager::Instance(); });
        ApiTestServer::TearDown();
    }

    // Runs a whole purchase and returns how it ended for the caller. "ok" does not mean that
    // something was credited: a receipt the server cannot read ends in "ok" as well, so tests must
    // also look at Confirmed and the balances.
    std::string Buy(const std::string& receipt) {
        StorePurchase product{receipt, "JPY", "120"};
        return Run([&](auto ok, auto failed) { Api->RequestPurchase(product, ok, failed); });
    }
    // The result has three states: true for granted, false for an answer that refused, and empty
    // when the call failed. Tests compare it with true or false directly, and an empty result
    // equals neither, so a failed call cannot pass for a refusal.
    std::optional<bool> Lock(const std::string& sku, bool lock) {
        std::optional<bool> granted;
        const std::string outcome = Run([&](auto ok, auto failed) {
            Api->RequestProductLock(
                sku, lock,
                [&granted, ok](bool success) {
                    // The answer is stored before ok() reports success, so it is there once Run
                    // sees the outcome.
                    granted = success;
                    ok();
                },
                failed);
        });
        // Exactly one of the two callbacks must have counted: an answer goes with "ok", and no
        // answer goes with a failure.
        EXPECT_EQ(outcome == "ok", granted.has_value());
        return granted;
    }
    // No captured log line holds the text.
    void ExpectNotLogged(const std::string& text) {
        for (const auto& m : Log().Messages()) EXPECT_EQ(m.Text.find(text), std::string::npos) << m.Text;
    }

    GameManager* Game = nullptr;
    std::vector<std::string> Confirmed;
};

TEST_F(ShopCalls, EveryCallPacksItsMapsInKeyOrderWithTheirWireKinds) {
    ServerLogContext::IsSituation = ServerLogContext::PurchaseSituationOpened;
    PurchaseRequest purchase;
    purchase.product = {R"({"order_id":"O-1"})", "JPY", "120.5"};
    DummyPurchaseRequest dummy;
    dummy.ShopProductId = -7;
    ProductLockRequest lock;
    lock.PlayerId = 101;
    lock.Sku = "standin.chapter.unlock";
    lock.Lock = true;
    ExchangeAssetRequest exchange;
    exchange.exchange_asset_group_id = 2;
    exchange.exchange_asset_num = 20;
    exchange.asset_id = 1;
    exchange.asset_num = -1;
    // Made while nothing is bought, nothing is restored and no room is set. It is packed only
    // after all three have changed, yet must still say player 0 and no restore, so Make has to
    // take the context at the time of the call and packing must not read it again.
    PurchaseCompleteRequest outside = PurchaseCompleteRequest::Make({"a", "b"});
    ServerLogContext::Purches = CurrencyKind::Ruby;
    PurchaseContext::IsRestore = true;
    GroupRoomState::SetFinder([]() -> GroupRoomState* { return &g_room; });
    PurchaseCompleteRequest inRoom = PurchaseCompleteRequest::Make({});
    inRoom.PlayerId = 101;
    // Setting the partner list makes its key appear in the map. The request made outside a room
    // leaves it unset, and its shape has no such key.
    inRoom.PartnerMatchingIdentifiers = std::vector<std::string>{"p-2"};
    ServerLogContext::Purches = CurrencyKind::Ticket;
    const PurchaseCompleteRequest ticket = PurchaseCompleteRequest::Make({"t"});

    struct Case {
        const char* what;
        ApiBatch batch;
        std::vector<std::string> shape;
    };
    // The batches are packed while this table is built, after every context change above. A bare
    // "050001:" at the end of a batch asks for the user status in the same post, which is how a
    // purchase or an exchange brings back the new balance.
    const Case cases[] = {
        {"shop lists", ShopProductRequest().packed(), {"060001:", "060002:"}},
        {"purchase",
         purchase.packed(),
         {"060006:receipt=text,currency_code=text,localized_price=text", "050001:"}},
        {"completion outside a room, nothing bought",
         outside.packed(),
         {"060008:transaction_ids=array,player_id=int,is_restore=bool"}},
        {"completion in a room after rubies",
         inRoom.packed(),
         {"060008:transaction_ids=array,player_id=int,is_restore=bool,partner_matching_identifiers=array,"
          "analytics_datas=text"}},
        {"dummy purchase", dummy.packed(), {"060003:shop_product_id=dec", "050001:"}},
        {"product lock", lock.packed(), {"060009:player_id=int,sku=text,lock=bool"}},
        {"exchange",
         exchange.packed(),
         {"060004:exchange_asset_group_id=dec,exchange_asset_num=dec,asset_id=dec,asset_num=dec", "050001:"}},
    };
    for (const Case& c : cases) EXPECT_EQ(WireShape(c.batch.Maps()), c.shape) << c.what;

    const Value out = Value(outside.packed().Maps()).AsArray()[0];
    EXPECT_EQ(out["player_id"].AsInt(), 0);
    // The argument of AsBool is the fallback, so a missing flag would read as true and fail here.
    // Only a false that was really sent passes.
    EXPECT_FALSE(out["is_restore"].AsBool(true));
    EXPECT_EQ(out["transaction_ids"].AsArray().size(), 2u);
    const Value room = Value(inRoom.packed().Maps()).AsArray()[0];
    EXPECT_TRUE(room["is_restore"].AsBool());
    EXPECT_EQ(room["player_id"].AsInt(), 101);
    const auto rubyLog = nlohmann::json::parse(room["analytics_datas"].AsString());
    EXPECT_EQ(rubyLog["is_situation"], 1) << "a ruby purchase from a shop the player opened";
    // The room is named "room_shop", and the record carries that name without its "room_" prefix.
    EXPECT_EQ(rubyLog["room_id"], "shop");
    EXPECT_TRUE(ticket.AnalyticsData.has_value()) << "a ticket purchase carries its record";
    EXPECT_EQ(Value(dummy.packed().Maps()).AsArray()[0]["shop_product_id"].AsString(), "-7");
    const Value ex = Value(exchange.packed().Maps()).AsArray()[0];
    EXPECT_EQ(ex["exchange_asset_num"].AsString(), "20");
    EXPECT_EQ(ex["asset_num"].AsString(), "-1");
    EXPECT_TRUE(Value(lock.packed().Maps()).AsArray()[0]["lock"].AsBool());
}

TEST(ReceiptOrderId, OnlyTheDesktopFormsOrderIdMemberIsRead) {
    // The rows that give no id still hold the words order_id, apart from the empty one, so a plain
    // text search would find something in them. They fail as text that is not JSON, a mention
    // inside another string, an object cut off before its brace, an array, a number, an empty id,
    // and an id one level too deep.
    const struct {
        const char* receipt;
        std::optional<std::string> id;
    } cases[] = {
        {R"({"order_id":"O-1","product_id":"standin.ruby.100"})", "O-1"},
        {R"({"product_id":"x","order_id":"O-2"})", "O-2"},
        {R"(order_id O-1)", std::nullopt},
        {R"({"note":"order_id: O-1"})", std::nullopt},
        {R"({"order_id":"O-1")", std::nullopt},
        {R"(["order_id","O-1"])", std::nullopt},
        {R"({"order_id":1})", std::nullopt},
        {R"({"order_id":""})", std::nullopt},
        {R"({"inner":{"order_id":"O-1"}})", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ReceiptOrderId(c.receipt), c.id) << c.receipt;
}

TEST(ReceiptOrderId, TheStoreReadsBothFormsByParsingEveryStep) {
    using nlohmann::json;
    // The other platforms' form: "Payload" a JSON text, its "json" a JSON text with "orderId".
    const auto nested = [](const json& data) {
        // Each level is dumped to text before it is put into the next, so a reader has to parse
        // three times: the receipt, then "Payload", then "json".
        return json{{"Payload", json{{"json", data.dump()}}.dump()}}.dump();
    };
    // O-3 has a "Payload" that is an object instead of text, and O-4 has a "json" that is an
    // object instead of text. Both hold a readable orderId, yet give none, because each step
    // accepts only a string to parse.
    const struct {
        std::string receipt;
        std::optional<std::string> id;
    } cases[] = {
        {R"({"order_id":"O-1","product_id":"standin.ruby.100"})", "O-1"},
        {nested({{"orderId", "O-2"}, {"productId", "p"}}), "O-2"},
        {json{{"Payload", json{{"json", json{{"orderId", "O-3"}}.dump()}}}}.dump(), std::nullopt},
        {json{{"Payload", json{{"json", json{{"orderId", "O-4"}}}}.dump()}}.dump(), std::nullopt},
        {nested({{"orderId", 5}}), std::nullopt},
        {nested({{"orderId", ""}}), std::nullopt},
        {nested({{"order", "orderId O-6"}}), std::nullopt},
        {json{{"Payload", "not json orderId O-7"}}.dump(), std::nullopt},
        {json{{"Payload", json{{"signature", "orderId O-8"}}.dump()}}.dump(), std::nullopt},
        {"Payload json orderId O-9", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(StoreReceiptOrderId(c.receipt), c.id) << c.receipt;
}

TEST(ShopAnswers, AnswersAreReadByTheirWireKinds) {
    {
        // A product is a row read by position, with the sku as its fifth entry. These six entries
        // are enough, while the two-entry row at the end of this test is refused.
        const auto doc = AnswerDocument(Json(R"({"060001": [[1, 2, "R", "d", "sku.r", "120"]]})"));
        auto lists = ShopProductResponseReader::Unpack(doc.Root());
        ASSERT_TRUE(lists) << lists.Message();
        ASSERT_TRUE(lists->ProductList);
        EXPECT_EQ(lists->ProductList->at(0).Sku, "sku.r");
        EXPECT_FALSE(lists->ExchangeProductList) << "a list whose key is absent stays none";
    }
    // A missing "060006" reads like an empty list: success with no ids. A value that is not a list
    // fails, and one entry that is not text fails the whole answer, so "O-1" is not handed on from
    // the last row.
    const struct {
        const char* answer;
        bool ok;
        std::vector<std::string> ids;
    } purchases[] = {
        {R"({"050001": {}})", true, {}},          {R"({"060006": ["O-1", "O-2"]})", true, {"O-1", "O-2"}},
        {R"({"060006": []})", true, {}},          {R"({"060006": "O-1"})", false, {}},
        {R"({"060006": ["O-1", 2]})", false, {}},
    };
    for (const auto& c : purchases) {
        const auto doc = AnswerDocument(Json(c.answer));
        auto ids = PurchaseResponse::Unpack(doc.Root());
        EXPECT_EQ(bool(ids), c.ok) << c.answer;
        if (ids) {
            EXPECT_EQ(*ids, c.ids) << c.answer;
        }
    }
    // Without a "success" member the answer is valid but the lock is not granted. The number 1 is
    // not taken for true; it fails the answer, as does a value that is not a map.
    const struct {
        const char* answer;
        bool ok;
        bool success;
    } locks[] = {
        {R"({})", true, false},
        {R"({"060009": {}})", true, false},
        {R"({"060009": {"success": true}})", true, true},
        {R"({"060009": {"success": false}})", true, false},
        {R"({"060009": {"success": 1}})", false, false},
        {R"({"060009": [true]})", false, false},
    };
    for (const auto& c : locks) {
        const auto doc = AnswerDocument(Json(c.answer));
        auto lock = ProductLockResponse::Unpack(doc.Root());
        EXPECT_EQ(bool(lock), c.ok) << c.answer;
        if (lock) {
            EXPECT_EQ(lock->Success, c.success) << c.answer;
        }
    }
    // In turn: a list key holding a map, a row too short to be a product, and an exchange row that
    // is no list. One bad entry in either list fails the whole answer.
    for (const char* bad : {R"({"060001": {}})", R"({"060001": [[1, 2]]})", R"({"060002": [5]})"}) {
        const auto doc = AnswerDocument(Json(bad));
        EXPECT_FALSE(ShopProductResponseReader::Unpack(doc.Root())) << bad;
    }
}

TEST_F(ShopCalls, TheShopListsReachTheMasterData) {
    EXPECT_EQ(Run([&](auto ok, auto failed) { Api->RequestShopProduct(ok, failed); }), "ok") << Log().Tail();
    ASSERT_TRUE(Master->ShopProductResponseData);
    const auto& lists = *Master->ShopProductResponseData;
    ASSERT_TRUE(lists.ProductList);
    ASSERT_TRUE(lists.ExchangeProductList);
    std::vector<std::string> products;
    // Group and sku are joined into one text, so a single comparison checks the number of
    // products, their order and which group each sku belongs to.
    for (const auto& p : *lists.ProductList) products.push_back(std::to_string(p.AssetGroupId) + ":" + p.Sku);
    EXPECT_EQ(products, (std::vector<std::string>{"2:standin.ruby.100", "2:standin.ruby.550",
                                                  "3:standin.ticket.5", "5:standin.chapter.unlock"}));
    EXPECT_EQ(lists.ProductList->at(1).Bonus, 50);
    ASSERT_EQ(lists.ExchangeProductList->size(), 1u);
    EXPECT_EQ(lists.ExchangeProductList->at(0).ExchangeAssetNum, 20);
}

TEST_F(ShopCalls, AReceiptIsCreditedConfirmedAndCompletedOnceAndARepeatConfirmsNothing) {
    const std::string receipt = R"({"order_id":"ORD-1","product_id":"standin.ruby.550"})";
    EXPECT_EQ(Buy(receipt), "ok") << Log().Tail();
    EXPECT_EQ(Confirmed, std::vector<std::string>{"ORD-1"});
    // 40 + 550 is 590. The list gives this product a Bonus of 50, which is not added on top of the
    // 550.
    EXPECT_EQ(Users->UserStatus().Ruby, 40 + 550) << "the answer's user status is applied";
    auto completions = Calls("060008");
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0]["transaction_ids"], Value(platform::ValueArray{Value("ORD-1")}));
    const auto posts = Server.Requests("/api");
    const auto batches = Batches();
    std::vector<std::string> versionHeaders;
    // Posts and batches are read as parallel lists, where the same index means the same request.
    // That pairing finds the headers of the post whose first map is the purchase. The loop must
    // run before the second Buy, since another purchase post would add its headers too.
    for (std::size_t i = 0; i < posts.size() && i < batches.size(); ++i) {
        if (batches[i].AsArray().empty() || batches[i].AsArray()[0]["id"].AsString() != "060006") continue;
        for (const auto& [name, value] : posts[i].Headers)
            if (name == "X-appVersion" || name == "X-osType" || name == "X-versionCheck")
                versionHeaders.push_back(name);
    }
    EXPECT_EQ(versionHeaders, (std::vector<std::string>{"X-appVersion", "X-osType", "X-versionCheck"}));

    EXPECT_EQ(Buy(receipt), "ok");
    EXPECT_EQ(Confirmed.size(), 1u) << "an answer without ids confirms nothing";
    EXPECT_EQ(Users->UserStatus().Ruby, 40 + 550) << "a repeated receipt is credited once";
    completions = Calls("060008");
    ASSERT_EQ(completions.size(), 2u);
    // The completion is sent even when there is no id to complete, so a repeated receipt takes the
    // same path to "ok" as a new one.
    EXPECT_TRUE(completions[1]["transaction_ids"].AsArray().empty());

    EXPECT_EQ(Buy(R"({"order_id":"ORD-2","product_id":"standin.chapter.unlock"})"), "ok");
    EXPECT_EQ(Confirmed.back(), "ORD-2");
    EXPECT_TRUE(Users->UserStatus().AllChapterUnlocked);
    // The fragment runs from the order id into the next key of the receipt. A log line may
    // therefore name ORD-1 alone, but not quote the receipt.
    ExpectNotLogged("ORD-1\",\"product_id");
}

TEST_F(ShopCalls, AReceiptTheServerCannotReadOrMatchIsCreditedAndConfirmedNever) {
    // Three ways to get no credit: text that is not JSON, an order id nested one level down, and a
    // well-formed receipt for an unknown product. Each still ends in "ok" and sends a completion
    // with an empty list.
    EXPECT_EQ(Buy(R"(order_id ORD-7 product_id standin.ruby.100)"), "ok");
    EXPECT_EQ(Buy(R"({"receipt":{"order_id":"ORD-8","product_id":"standin.ruby.100"}})"), "ok");
    EXPECT_EQ(Buy(R"({"order_id":"ORD-9","product_id":"no.such.product"})"), "ok");
    EXPECT_TRUE(Confirmed.empty());
    EXPECT_EQ(Users->UserStatus().Ruby, 40);
    const auto completions = Calls("060008");
    ASSERT_EQ(completions.size(), 3u);
    for (const auto& c : completions) EXPECT_TRUE(c["transaction_ids"].AsArray().empty());
}

TEST_F(ShopCalls, AFailedCompletionFailsTheCallerAfterTheReceiptWasConfirmedAndNoReceiptIsLogged) {
    // Only the completion is refused; the purchase keeps its normal handler. So the tickets go
    // from 2 to 7 and ORD-3 is confirmed to the store before the caller hears "failed".
    Server.WithHandlers([](standin::StandinHandlers& h) {
        h.SetHandler("060008", [](const Value&, standin::StandinState&) -> platform::Result<Value> {
            return platform::MakeError(platform::ErrorCode::State, "completion refused");
        });
    });
    const std::string receipt = R"({"order_id":"ORD-3","product_id":"standin.ticket.5","secret":"r-sig-99"})";
    EXPECT_EQ(Buy(receipt), "failed");
    EXPECT_EQ(Confirmed, std::vector<std::string>{"ORD-3"});
    EXPECT_EQ(Users->UserStatus().Ticket, 2 + 5);
    ExpectNotLogged("r-sig-99");

    Server.WithHandlers([](standin::StandinHandlers& h) {
        h.SetHandler("060006", [](const Value&, standin::StandinState&) -> platform::Result<Value> {
            return platform::MakeError(platform::ErrorCode::State, "receipt refused");
        });
    });
    EXPECT_EQ(Buy(R"({"order_id":"ORD-4","product_id":"standin.ticket.5","secret":"r-sig-98"})"), "failed");
    EXPECT_EQ(Confirmed.size(), 1u);
    // The count is still the one completion of ORD-3, so the refused purchase stopped before both
    // the store and the completion.
    EXPECT_EQ(Calls("060008").size(), 1u) << "a refused receipt is not completed";
    ExpectNotLogged("r-sig-98");
}

TEST_F(ShopCalls, AFailedCompletionWithAKeeperIsQuietHandedOverAndTheCallerSucceeds) {
    std::vector<std::vector<std::string>> kept;
    PurchaseContext::KeepFailedCompletion = [&](const PurchaseCompleteRequest& request) {
        kept.push_back(request.transaction_ids);
    };
    Server.WithHandlers([](standin::StandinHandlers& h) {
        h.SetHandler("060008", [](const Value&, standin::StandinState&) -> platform::Result<Value> {
            return platform::MakeError(platform::ErrorCode::State, "completion refused");
        });
    });
    const std::string outcome = Buy(R"({"order_id":"ORD-5","product_id":"standin.ticket.5"})");
    // The keeper captures the local list by reference and TearDown does not reset it, so it is
    // emptied here, before an ASSERT below could leave the test early.
    PurchaseContext::KeepFailedCompletion = {};
    EXPECT_EQ(outcome, "ok") << "the server credited it";
    EXPECT_EQ(kept, std::vector<std::vector<std::string>>{{"ORD-5"}});
    EXPECT_EQ(Users->UserStatus().Ticket, 2 + 5);
    EXPECT_TRUE(Dialogs().empty()) << "the player is not shown the failure";
    const auto posts = Server.Requests("/api");
    ASSERT_FALSE(posts.empty());
    bool quiet = false;
    // The completion is the last call of a purchase, so the last post is the one to look at.
    for (const auto& [name, value] : posts.back().Headers)
        quiet = quiet || (name == "X-ignoreError" && value == "1");
    EXPECT_TRUE(quiet) << "the completion went with X-ignoreError";
}

TEST_F(ShopCalls, TheLockGoesToTheFirstAskerUntilItIsReleased) {
    const std::string sku = "standin.chapter.unlock";
    // Locks maps a sku to the player id holding it. This test's player has id 0, so 7 stands for
    // someone else.
    Server.WithHandlers([&](standin::StandinHandlers& h) { h.State().Shop.Locks[sku] = 7; });
    EXPECT_EQ(Lock(sku, true), false) << "another player holds it";
    EXPECT_EQ(Lock(sku, false), false) << "only the holder releases it";
    Server.WithHandlers([&](standin::StandinHandlers& h) { h.State().Shop.Locks.clear(); });
    EXPECT_EQ(Lock(sku, true), true);
    EXPECT_EQ(Lock(sku, true), true) << "the holder asking again keeps it";
    Server.WithHandlers([&](standin::StandinHandlers& h) {
        // The count is checked first because operator[] would insert a 0 for a missing sku, and 0
        // is the very value expected on the next line.
        ASSERT_EQ(h.State().Shop.Locks.count(sku), 1u);
        EXPECT_EQ(h.State().Shop.Locks[sku], 0) << "outside a room the player id is 0";
    });
    EXPECT_EQ(Lock(sku, false), true);
    Server.WithHandlers([&](standin::StandinHandlers& h) { EXPECT_TRUE(h.State().Shop.Locks.empty()); });
    const auto calls = Calls("060009");
    ASSERT_FALSE(calls.empty());
    EXPECT_TRUE(calls.back()["player_id"].IsInteger());
    EXPECT_FALSE(calls.back()["lock"].AsBool(true));
}

TEST_F(ShopCalls, APurchaseByShopProductIdAndAnExchangeApplyTheStatus) {
    ShopProductData tickets;
    tickets.ShopProductId = 3;
    EXPECT_EQ(Run([&](auto ok, auto failed) { Api->RequestDummyPurchase(tickets, ok, failed); }), "ok")
        << Log().Tail();
    EXPECT_EQ(Users->UserStatus().Ticket, 2 + 5);
    EXPECT_TRUE(Confirmed.empty()) << "no store receipt to confirm";
    const auto completions = Calls("060008");
    ASSERT_EQ(completions.size(), 1u);
    // The server makes up this id itself. It is completed like a store purchase, though the
    // store's callback is not used.
    EXPECT_EQ(completions[0]["transaction_ids"], Value(platform::ValueArray{Value("dummy-1")}));

    // The ExchangeAsset fields are what the player pays, here 20 rubies, and the Asset fields what
    // they get, here 1 ticket.
    AssetExchangeData exchange;
    exchange.AssetId = 1;
    exchange.AssetGroupId = 3;
    exchange.AssetNum = 1;
    exchange.ExchangeAssetGroupId = 2;
    exchange.ExchangeAssetNum = 20;
    EXPECT_EQ(Run([&](auto ok, auto failed) { Api->RequestExchangeAsset(exchange, ok, failed); }), "ok");
    EXPECT_EQ(Users->UserStatus().Ruby, 40 - 20);
    EXPECT_EQ(Users->UserStatus().Ticket, 2 + 5 + 1);
    // The second exchange spends the last 20 rubies, so a balance equal to the price is enough.
    // The third finds 0 and is refused.
    EXPECT_EQ(Run([&](auto ok, auto failed) { Api->RequestExchangeAsset(exchange, ok, failed); }), "ok");
    EXPECT_EQ(Run([&](auto ok, auto failed) { Api->RequestExchangeAsset(exchange, ok, failed); }), "failed")
        << "a short balance is refused";
    EXPECT_EQ(Users->UserStatus().Ruby, 0);
}

}  // namespace

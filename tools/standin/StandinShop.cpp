/*
 * Sells rubies, tickets and the chapter unlock and trades one currency for the other, working on
 * the StandinState handed to each handler. Purchase and DummyPurchase look a product up in
 * state.Shop with ProductWhere and pass it to Credit, which changes state.UserStatus; Exchange
 * goes from the exchange list to the same counts. Completions and product locks are recorded in
 * state.Shop and move no balance.
 */
#include "tools/standin/StandinShop.h"

#include <string>

#include <nlohmann/json.hpp>

#include "tools/standin/CallFields.h"
#include "tools/standin/StandinChapterEnd.h"
#include "tools/standin/StandinHandlers.h"

namespace standin {

using platform::MakeError;
using platform::Result;
using platform::Value;
using platform::ValueArray;
using platform::ValueMap;

namespace {

// Products are read by position: 0 is the shop product id, 1 the asset group, 4 the store product
// id, 6 the amount and 7 the extra amount. A new order here must be followed in Credit, Purchase
// and DummyPurchase.
constexpr const char* kDemoShop = R"({
  "products": [
    [1, 2, "Rubies 100", "100 rubies", "standin.ruby.100", "120", 100, 0, false],
    [2, 2, "Rubies 550", "500 rubies and 50 more", "standin.ruby.550", "600", 500, 50, true],
    [3, 3, "Tickets 5", "5 tickets", "standin.ticket.5", "240", 5, 0, false],
    [4, 5, "All chapters", "unlocks every chapter", "standin.chapter.unlock", "480", 1, 0, false]
  ],
  "exchanges": [
    {"asset_id": 1, "asset_group_id": 3, "asset_num": 1, "ex_asset_group_id": 2, "ex_asset_num": 20,
     "title": "Ticket", "desc": "one ticket for 20 rubies"}
  ]
})";

// A count that is missing or no integer starts from 0. Without a status map nothing is added. A
// negative add takes away, which is how Exchange collects its price.
void AddToStatus(StandinState& state, const char* key, std::int32_t add) {
    if (!state.UserStatus.IsMap()) return;
    const auto now = state.UserStatus[key].GetInteger();
    state.UserStatus.Set(key, Value(static_cast<std::int32_t>(now.value_or(0) + add)));
}

// Gives what one product array holds: rubies, tickets or every chapter.
void Credit(StandinState& state, const Value& product) {
    const std::int32_t group = product.AsArray().size() > 1 ? product.AsArray()[1].AsInt() : 0;
    // "Rubies 550" gives 500 + 50 = 550. An array that ends before position 7 gives 0, even if it
    // has an amount at 6.
    const std::int32_t amount =
        product.AsArray().size() > 7 ? product.AsArray()[6].AsInt() + product.AsArray()[7].AsInt() : 0;
    if (group == RubyAssetGroup) AddToStatus(state, "ruby", amount);
    if (group == TicketAssetGroup) AddToStatus(state, "ticket", amount);
    if (group == ChapterUnlockAssetGroup && state.UserStatus.IsMap())
        state.UserStatus.Set("all_chapter_unlocked", Value(true));
}

// The product of the list at an array position holding the value; none when no product does.
const Value* ProductWhere(const StandinState& state, std::size_t position, const Value& value) {
    const ValueArray* list = state.Shop.Products.GetArray();
    if (!list) return nullptr;
    // The first match wins, and the pointer leads into the shop's own list, so it holds only while
    // that list is unchanged.
    for (const Value& product : *list)
        if (product.IsArray() && product.AsArray().size() > position && product.AsArray()[position] == value)
            return &product;
    return nullptr;
}

// A false flag is still a good Result: callers test the Result for errors and dereference it for
// the flag.
Result<bool> Flag(const Value& call, const char* key) {
    const auto b = call[key].GetBool();
    if (!b) return Bad(call, std::string(key) + " must be a boolean");
    return *b;
}

Result<Value> ShopProducts(const Value&, StandinState& state) {
    return state.Shop.Products.IsArray() ? state.Shop.Products : Value(ValueArray{});
}

Result<Value> ShopExchanges(const Value&, StandinState& state) {
    return state.Shop.Exchanges.IsArray() ? state.Shop.Exchanges : Value(ValueArray{});
}

// A receipt of the desktop form it has not credited yet is credited and its order id answered;
// a repeated or unreadable receipt, or one for a product the shop does not list, answers none.
Result<Value> Purchase(const Value& call, StandinState& state) {
    auto receipt = Text(call, "receipt");
    if (!receipt) return receipt.Err();
    if (auto c = Text(call, "currency_code"); !c) return c.Err();
    if (auto p = Text(call, "localized_price"); !p) return p.Err();
    // The kept copy loses the receipt text, while the text read above is parsed below. Keeping
    // comes before parsing, so repeated and unreadable receipts are recorded too.
    Value kept = call;
    kept.Set("receipt", Value("<redacted>"));
    Keep(state.Shop.Receipts, std::move(kept));
    const auto doc = nlohmann::json::parse(*receipt, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return Value(ValueArray{});
    const auto order = doc.find("order_id");
    const auto sku = doc.find("product_id");
    if (order == doc.end() || !order->is_string() || sku == doc.end() || !sku->is_string())
        return Value(ValueArray{});
    const std::string orderId = order->get<std::string>();
    const Value* product = ProductWhere(state, 4, Value(sku->get<std::string>()));
    // The order id is marked as credited only past this test, so an order for an unlisted product
    // can still be credited once the product is listed. Order "A1" for "standin.ruby.550" adds 550
    // rubies and answers ["A1"]; the same receipt again answers an empty array.
    if (orderId.empty() || !product || state.Shop.CreditedOrders.count(orderId)) return Value(ValueArray{});
    state.Shop.CreditedOrders.insert(orderId);
    Credit(state, *product);
    return Value(ValueArray{Value(orderId)});
}

// There is no order id to compare, so a repeated call credits again. The answers count up as
// "dummy-1", "dummy-2"; a refused product id uses up no number.
Result<Value> DummyPurchase(const Value& call, StandinState& state) {
    auto id = DecimalText(call, "shop_product_id");
    if (!id) return id.Err();
    const Value* product = ProductWhere(state, 0, Value(*id));
    if (!product) return Bad(call, "no shop product " + std::to_string(*id));
    Credit(state, *product);
    return Value(ValueArray{Value("dummy-" + std::to_string(++state.Shop.DummyPurchases))});
}

// Null means that the group has no count in the user status; Exchange refuses a trade with null on
// either side.
const char* CurrencyKey(std::int32_t group) {
    return group == RubyAssetGroup ? "ruby" : group == TicketAssetGroup ? "ticket" : nullptr;
}

// An entry of the exchange list: its price is taken and its asset given; a short balance fails.
Result<Value> Exchange(const Value& call, StandinState& state) {
    auto exGroup = DecimalText(call, "exchange_asset_group_id");
    auto exNum = DecimalText(call, "exchange_asset_num");
    auto asset = DecimalText(call, "asset_id");
    auto num = DecimalText(call, "asset_num");
    if (!exGroup) return exGroup.Err();
    if (!exNum) return exNum.Err();
    if (!asset) return asset.Err();
    if (!num) return num.Err();
    const ValueArray* list = state.Shop.Exchanges.GetArray();
    if (!list) return Bad(call, "no exchange list");
    const Value* entry = nullptr;
    // The four numbers must match one entry together, so a caller cannot name its own price. The
    // asset group to give comes from the entry, not from the call.
    for (const Value& e : *list)
        if (e["asset_id"].AsInt() == *asset && e["asset_num"].AsInt() == *num &&
            e["ex_asset_group_id"].AsInt() == *exGroup && e["ex_asset_num"].AsInt() == *exNum)
            entry = &e;
    if (!entry) return Bad(call, "no such exchange");
    const char* pay = CurrencyKey(*exGroup);
    const char* get = CurrencyKey((*entry)["asset_group_id"].AsInt());
    if (!pay || !get) return Bad(call, "the exchange trades no currency");
    // The last refusal stands before the first change, so a refused trade takes nothing. With the
    // demo entry, 30 rubies become 10 and one ticket is added, while 19 rubies are refused.
    if (state.UserStatus[pay].GetInteger().value_or(0) < *exNum) return Bad(call, "the balance is short");
    AddToStatus(state, pay, -*exNum);
    AddToStatus(state, get, *num);
    return Value(ValueMap{});
}

Result<Value> PurchaseComplete(const Value& call, StandinState& state) {
    if (auto ids = Texts(call, "transaction_ids"); !ids) return ids.Err();
    if (auto player = Integer(call, "player_id"); !player) return player.Err();
    if (auto restore = Flag(call, "is_restore"); !restore) return restore.Err();
    if (call.Find("partner_matching_identifiers"))
        if (auto partners = Texts(call, "partner_matching_identifiers"); !partners) return partners.Err();
    Keep(state.Shop.Completions, call);
    return Value(ValueMap{});
}

// The first asker holds the lock until it releases it; a release by another player is refused.
Result<Value> ProductLock(const Value& call, StandinState& state) {
    auto player = Integer(call, "player_id");
    auto sku = Text(call, "sku");
    auto lock = Flag(call, "lock");
    if (!player) return player.Err();
    if (!sku) return sku.Err();
    if (!lock) return lock.Err();
    const auto held = state.Shop.Locks.find(*sku);
    // A free product, or one this player already holds, counts as success, so the holder may ask
    // again. A refusal is answered as success false, not as an error.
    const bool success = held == state.Shop.Locks.end() || held->second == *player;
    if (success && *lock) state.Shop.Locks[*sku] = *player;
    // Releasing a product nobody holds succeeds without a change; the end test is needed because
    // erase must not get the end iterator.
    if (success && !*lock && held != state.Shop.Locks.end()) state.Shop.Locks.erase(held);
    return Map({{"success", Value(success)}});
}

}  // namespace

StandinShop DemoShop() {
    StandinShop shop;
    bool ok = false;
    const Value doc = StandinHandlers::FromJson(kDemoShop, ok);
    shop.Products = doc["products"];
    shop.Exchanges = doc["exchanges"];
    return shop;
}

void AddShopHandlers(StandinHandlers& handlers) {
    handlers.SetHandler("060001", ShopProducts);
    handlers.SetHandler("060002", ShopExchanges);
    handlers.SetHandler("060003", DummyPurchase);
    handlers.SetHandler("060004", Exchange);
    handlers.SetHandler("060006", Purchase);
    handlers.SetHandler("060008", PurchaseComplete);
    handlers.SetHandler("060009", ProductLock);
}

}  // namespace standin

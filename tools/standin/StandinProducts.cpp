/*
 * Lists a drama episode's products and sells pieces of them, working on the state that the
 * handlers are given. List and Purchase are registered by call id; each checks the call's fields
 * first and answers a bad one with a Format error that starts with the call id. Both read the
 * catalogue's arrays by position through Item, so they depend on the element order that
 * EpisodeProduct lays down. A purchase lowers a balance in state.UserStatus and raises the owned
 * count that the next listing shows.
 */
#include "tools/standin/StandinProducts.h"

#include <charconv>
#include <string>

#include "tools/standin/StandinHandlers.h"

namespace standin {

using platform::MakeError;
using platform::Result;
using platform::Value;
using platform::ValueArray;

namespace {

platform::Error Bad(const char* id, const std::string& what) {
    return MakeError(platform::ErrorCode::Format, std::string(id) + ": " + what);
}

Result<std::int32_t> Integer(const char* id, const Value& call, const char* key) {
    const auto n = call[key].GetInteger();
    // The range check comes before the cast, so 2147483648 is refused instead of being cut to 32
    // bits.
    if (!n || *n < INT32_MIN || *n > INT32_MAX) return Bad(id, std::string(key) + " must be an integer");
    return static_cast<std::int32_t>(*n);
}

Result<std::int32_t> DecimalText(const char* id, const Value& call, const char* key) {
    const std::string* text = call[key].GetString();
    std::int32_t n = 0;
    if (text && !text->empty() && (*text)[0] != '+') {
        const char* end = text->data() + text->size();
        const auto [ptr, ec] = std::from_chars(text->data(), end, n);
        // Takes the whole text or nothing: from_chars stops at the first character that is no
        // digit, so "12a" leaves ptr short of end, and a number beyond 32 bits sets ec. A leading
        // minus passes, a leading space does not.
        if (ec == std::errc() && ptr == end) return n;
    }
    return Bad(id, std::string(key) + " must be decimal text");
}

platform::Status StringArray(const char* id, const Value& call, const char* key) {
    const ValueArray* list = call[key].GetArray();
    if (!list) return Bad(id, std::string(key) + " must be a string array");
    // An empty array passes, since the loop then finds nothing to refuse.
    for (const Value& v : *list)
        if (!v.IsString()) return Bad(id, std::string(key) + " must be a string array");
    return {};
}

// An element that is no integer reads as 0, which Purchase takes as no ruby price.
std::int32_t Item(const ValueArray& product, std::size_t i) {
    return static_cast<std::int32_t>(product[i].GetInteger().value_or(0));
}

Result<Value> List(const Value& call, StandinState& state) {
    const char* id = "080001";
    if (auto st = StringArray(id, call, "partner_matching_identifiers"); !st) return st.Err();
    auto player = DecimalText(id, call, "player_id");
    if (!player) return player.Err();
    auto drama = DecimalText(id, call, "drama_id");
    if (!drama) return drama.Err();
    auto episode = DecimalText(id, call, "episode_id");
    if (!episode) return episode.Err();
    ValueArray out;
    for (const ValueArray& product : state.Products.Catalogue) {
        if (Item(product, 3) != *drama || Item(product, 4) != *episode) continue;
        // The owned count goes onto a copy, so the catalogue's own array does not grow with each
        // listing.
        ValueArray listed = product;
        // Uses find because operator[] would enter a count of 0 for a product that was merely
        // listed.
        const auto owned = state.Products.Owned.find(Item(product, 0));
        listed.push_back(Value(owned == state.Products.Owned.end() ? std::int32_t{0} : owned->second));
        out.push_back(Value(std::move(listed)));
    }
    return Value(std::move(out));
}

Result<Value> Purchase(const Value& call, StandinState& state) {
    const char* id = "080002";
    auto drama = Integer(id, call, "drama_id");
    if (!drama) return drama.Err();
    auto episode = Integer(id, call, "episode_id");
    if (!episode) return episode.Err();
    auto pieces = Integer(id, call, "product_num");
    if (!pieces) return pieces.Err();
    if (auto player = DecimalText(id, call, "player_id"); !player) return player.Err();
    if (auto st = StringArray(id, call, "partner_matching_identifier"); !st) return st.Err();
    const std::string* key = call["product_key"].GetString();
    if (!key) return Bad(id, "product_key must be a string");
    if (!call["analytics_datas"].IsString()) return Bad(id, "analytics_datas must be a JSON text");
    if (*pieces < 1) return Bad(id, "product_num must be at least 1");

    const ValueArray* product = nullptr;
    // The loop runs to the end, so of two products with the same drama, episode and key the later
    // one is sold.
    for (const ValueArray& p : state.Products.Catalogue)
        if (Item(p, 3) == *drama && Item(p, 4) == *episode && p[1].AsString() == *key) product = &p;
    if (!product) return Bad(id, "no product \"" + *key + "\" in that episode");
    // A ruby price above 0 decides the currency, even when the product has a ticket price as well.
    const bool inRubies = Item(*product, 6) > 0;
    const char* balanceKey = inRubies ? "ruby" : "ticket";
    // Multiplied in 64 bits: 30 rubies times 100000000 pieces is 3000000000, which 32 bits cannot
    // hold.
    const std::int64_t price = static_cast<std::int64_t>(Item(*product, inRubies ? 6 : 7)) * *pieces;
    Value* balance = state.UserStatus.Find(balanceKey);
    const auto held = balance ? balance->GetInteger() : std::nullopt;
    // The last check before the first change, so a refused purchase leaves balance and counts
    // alone. A balance that is absent or no integer counts as too small. With 50 rubies, two
    // pieces of "HINT_1" at 10 cost 20, leave 30 and add 2 to Owned[2].
    if (!held || *held < price) return Bad(id, std::string("not enough ") + balanceKey);
    *balance = Value(static_cast<std::int32_t>(*held - price));
    state.Products.Owned[Item(*product, 0)] += *pieces;
    Keep(state.Products.Purchases, call);
    return Value(true);
}

}  // namespace

// The order is a contract with List and Purchase: they read the id at 0, the key at 1, drama and
// episode at 3 and 4, rubies at 6 and tickets at 7.
ValueArray EpisodeProduct(std::int32_t id, const char* key, std::int32_t type, std::int32_t rubies) {
    return {Value(id),
            Value(key),
            Value(type),
            Value(std::int32_t{1}),
            Value(std::int32_t{1}),
            Value(std::int32_t{1}),
            Value(rubies),
            Value(std::int32_t{0})};
}

StandinProducts DemoProducts() {
    StandinProducts products;
    // The ids must differ, because Owned counts pieces by id.
    products.Catalogue = {EpisodeProduct(1, "CHOICE_PREMIUM_1", 1, 30), EpisodeProduct(2, "HINT_1", 2, 10)};
    return products;
}

void AddProductHandlers(StandinHandlers& handlers) {
    handlers.SetHandler("080001", List);
    handlers.SetHandler("080002", Purchase);
}

}  // namespace standin

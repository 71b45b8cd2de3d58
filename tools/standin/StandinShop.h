// The stand-in server's shop: the product and exchange lists "060001" and "060002" (seeded
// from "shop.json"), a store receipt "060006" of the desktop form (a JSON object with its
// "order_id" and the store product id "product_id") credited once per order id, a purchase by
// shop product id "060003", an exchange "060004", the completions "060008" and the product
// lock "060009", held by the first asker until that player releases it.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Value.h"

namespace standin {

class StandinHandlers;

inline constexpr std::int32_t ChapterUnlockAssetGroup = 5;

struct StandinShop {
    platform::Value Products;                  // the "060001" answer: an array of product arrays
    platform::Value Exchanges;                 // the "060002" answer: an array of exchange maps
    std::set<std::string> CreditedOrders;      // order ids whose receipt was credited
    std::vector<platform::Value> Receipts;     // the "060006" maps received
    std::vector<platform::Value> Completions;  // the "060008" maps received
    // The player holding each locked store product.
    std::map<std::string, std::int32_t> Locks;
    int DummyPurchases = 0;
};

// Four products (rubies 100, rubies 500 + 50, tickets 5, the chapter unlock) and one exchange.
StandinShop DemoShop();

void AddShopHandlers(StandinHandlers& handlers);

}  // namespace standin

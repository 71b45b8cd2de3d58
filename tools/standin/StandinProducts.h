// The stand-in server's in-story products: the catalogue of each episode's products, how many
// of each the user owns, and the purchase that spends the user's rubies or tickets.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/Value.h"

namespace standin {

class StandinHandlers;

struct StandinProducts {
    // Product arrays as the list answers them, without the owned count: id, key, type, drama,
    // episode, chapter, rubies, tickets.
    std::vector<platform::ValueArray> Catalogue;
    std::map<std::int32_t, std::int32_t> Owned;  // product id -> pieces
    std::vector<platform::Value> Purchases;      // the "080002" maps that bought something
};

// One product array of episode 1 of drama 1 priced in rubies, as the catalogue holds it.
platform::ValueArray EpisodeProduct(std::int32_t id, const char* key, std::int32_t type, std::int32_t rubies);
// The demo drama's two products: a premium choice (30 rubies) and a hint (10 rubies).
StandinProducts DemoProducts();
// "080001" lists a drama episode's products with the owned counts; "080002" buys pieces of a
// product by its key, paid in rubies when it has a ruby price, else in tickets, and fails
// without changing anything when the balance is short.
void AddProductHandlers(StandinHandlers& handlers);

}  // namespace standin

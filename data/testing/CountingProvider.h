// CountingProvider: an in-memory resource provider that counts the reads of every name, for
// the cache tests that check whether a resource was read (and decoded) again.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ResourceProvider.h"

namespace game::testing {

class CountingProvider : public ResourceProvider {
public:
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> Files;
    std::map<std::string, int, std::less<>> Reads;

    std::optional<ResourceBytes> LoadResourceBytes(std::string_view name) override {
        ++Reads[std::string(name)];
        auto it = Files.find(name);
        if (it == Files.end()) return std::nullopt;
        return it->second;
    }

    // A new one as the current provider, which owns it.
    static CountingProvider* Install() {
        auto owned = std::make_unique<CountingProvider>();
        CountingProvider* provider = owned.get();
        SetProvider(std::move(owned));
        return provider;
    }
};

}  // namespace game::testing

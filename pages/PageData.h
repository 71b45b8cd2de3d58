// PageData: typed reads of a page's data dictionary, as the story pages take their arguments.
#pragma once

#include <any>
#include <string>

#include "ui/UIData.h"

namespace game::PageData {

// The value under `key` when it holds a T; `fallback` when the key is absent or holds
// another type.
template <class T>
T Get(const UIData& data, const std::string& key, T fallback = T{}) {
    if (!data) return fallback;
    const auto it = data->find(key);
    if (it == data->end()) return fallback;
    if (const T* value = std::any_cast<T>(&it->second)) return *value;
    return fallback;
}

}  // namespace game::PageData

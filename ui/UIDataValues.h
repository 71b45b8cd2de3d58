// Reading the arguments a UI was opened with: a value shown as text, a flag, and a typed
// value (callbacks, lists) that may be absent, null or of the wrong kind. The modals and
// widgets read their data keys through these.
#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "ui/UIData.h"

namespace game {

// The callbacks modals take from their data.
using UIAction = std::function<void()>;
using UITextAction = std::function<void(const std::string&)>;
using UITextValidator = std::function<bool(const std::string&)>;
using UIIndexAction = std::function<void(int)>;

namespace ui_data {

// The value under the key; none when the map is null or lacks the key.
inline const std::any* Find(const UIData& data, const std::string& key) {
    if (!data) return nullptr;
    auto it = data->find(key);
    return it == data->end() ? nullptr : &it->second;
}

// True for an empty value, a null pointer and an empty function.
bool IsNull(const std::any& value);

// Strings as they are, numbers in plain decimal, bools as "True"/"False"; null and other
// kinds give "".
std::string AsText(const std::any& value);
inline std::string TextOf(const UIData& data, const std::string& key) {
    const std::any* v = Find(data, key);
    return v ? AsText(*v) : std::string();
}

// The bool under the key; `fallback` when absent or not a bool.
inline bool FlagOf(const UIData& data, const std::string& key, bool fallback) {
    const std::any* v = Find(data, key);
    if (const bool* b = v ? std::any_cast<bool>(v) : nullptr) return *b;
    return fallback;
}

// The int under the key (any integer kind); none when absent or not an integer.
std::optional<long long> IntOf(const UIData& data, const std::string& key);

enum class Read { Absent, Value, WrongKind };

// A typed value: Absent when the key is missing or null, WrongKind when it holds another
// kind; `out` is set for Value.
template <class T>
Read TypedOf(const UIData& data, const std::string& key, T& out) {
    const std::any* v = Find(data, key);
    if (!v || IsNull(*v)) return Read::Absent;
    if (const T* t = std::any_cast<T>(v)) {
        out = *t;
        return Read::Value;
    }
    return Read::WrongKind;
}

}  // namespace ui_data
}  // namespace game

/*
 * Reads the loosely typed values of a UI's arguments. The tests use the pointer form of any_cast,
 * which matches the stored type exactly and gives null instead of throwing, so a type not listed
 * falls through to the empty result.
 */
#include "ui/UIDataValues.h"

#include <cstdint>
#include <vector>

#include <fmt/format.h>

namespace game::ui_data {

namespace {

template <class F>
bool IsEmptyFunction(const std::any& value) {
    // False for a value of another type as well as for a callable F.
    const F* f = std::any_cast<F>(&value);
    return f && !*f;
}

}  // namespace

bool IsNull(const std::any& value) {
    if (!value.has_value()) return true;
    if (std::any_cast<std::nullptr_t>(&value)) return true;
    // A std::any holding an empty std::function does have a value, so each callback type is tested
    // by name; a new one must be added here to count as null.
    return IsEmptyFunction<UIAction>(value) || IsEmptyFunction<UITextAction>(value) ||
           IsEmptyFunction<UITextValidator>(value) || IsEmptyFunction<UIIndexAction>(value) ||
           IsEmptyFunction<UICompleteCallback>(value);
}

std::string AsText(const std::any& value) {
    if (const auto* s = std::any_cast<std::string>(&value)) return *s;
    if (const auto* c = std::any_cast<const char*>(&value)) return *c ? *c : "";
    // Exact matching keeps a bool from being read as an int, whatever the order of these tests.
    if (const auto* b = std::any_cast<bool>(&value)) return *b ? "True" : "False";
    if (const auto* i = std::any_cast<int>(&value)) return std::to_string(*i);
    if (const auto* i = std::any_cast<long>(&value)) return std::to_string(*i);
    if (const auto* i = std::any_cast<long long>(&value)) return std::to_string(*i);
    if (const auto* i = std::any_cast<unsigned>(&value)) return std::to_string(*i);
    // Gives the shortest text that reads back as the same number: 0.1f becomes "0.1", where
    // std::to_string would give "0.100000".
    if (const auto* f = std::any_cast<float>(&value)) return fmt::format("{}", *f);
    if (const auto* d = std::any_cast<double>(&value)) return fmt::format("{}", *d);
    return "";
}

// Widens the listed integer types without loss and converts nothing else: 3u gives 3, while 3.0 or
// the text "3" gives no value, the same as a missing key.
std::optional<long long> IntOf(const UIData& data, const std::string& key) {
    const std::any* v = Find(data, key);
    if (!v) return std::nullopt;
    if (const auto* i = std::any_cast<int>(v)) return *i;
    if (const auto* i = std::any_cast<long>(v)) return *i;
    if (const auto* i = std::any_cast<long long>(v)) return *i;
    if (const auto* i = std::any_cast<unsigned>(v)) return *i;
    return std::nullopt;
}

}  // namespace game::ui_data

#include "data/RecordValue.h"

#include <fmt/format.h>

#include <limits>

namespace game::record_value {

platform::Error Mismatch(std::string_view key, std::string_view expected, const platform::Value& got) {
    return platform::MakeError(platform::ErrorCode::Format,
                               fmt::format("\"{}\": expected {}, got {}", key, expected, got.KindName()));
}

platform::Status Int32(const platform::Value& v, std::string_view key, std::int32_t& out) {
    const auto i = v.GetInteger();
    if (!i) return Mismatch(key, "an int", v);
    if (*i < std::numeric_limits<std::int32_t>::min() || *i > std::numeric_limits<std::int32_t>::max()) {
        return platform::MakeError(platform::ErrorCode::Format,
                                   fmt::format("\"{}\": {} does not fit a 32-bit int", key, *i));
    }
    out = static_cast<std::int32_t>(*i);
    return {};
}

platform::Status Text(const platform::Value& v, std::string_view key, std::string& out) {
    if (v.IsNil()) {
        out.clear();
        return {};
    }
    const std::string* s = v.GetString();
    if (!s) return Mismatch(key, "a string", v);
    out = *s;
    return {};
}

platform::Status Bool(const platform::Value& v, std::string_view key, bool& out) {
    const auto b = v.GetBool();
    if (!b) return Mismatch(key, "a boolean", v);
    out = *b;
    return {};
}

platform::Status Int32List(const platform::Value& v, std::string_view key, std::vector<std::int32_t>& out) {
    const platform::ValueArray* items = v.GetArray();
    if (!items) return Mismatch(key, "an array", v);
    for (std::size_t i = 0; i < items->size(); ++i) {
        std::int32_t n = 0;
        if (auto st = Int32((*items)[i], fmt::format("{}[{}]", key, i), n); !st) return st;
        out.push_back(n);
    }
    return {};
}

platform::Result<const platform::ValueMap*> Map(const platform::Value& v, std::string_view record) {
    const platform::ValueMap* map = v.GetMap();
    if (!map) {
        return platform::MakeError(platform::ErrorCode::Format,
                                   fmt::format("{}: expected a map, got {}", record, v.KindName()));
    }
    return map;
}

}  // namespace game::record_value

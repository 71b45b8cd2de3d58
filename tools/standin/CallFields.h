// The stand-in handlers' readers of one call's fields: each failure names the call's id and
// the field, as the server's format errors do. And the builder of the maps the handlers answer.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace standin {

inline platform::Error Bad(const platform::Value& call, const std::string& what) {
    const std::string* id = call["id"].GetString();
    return platform::MakeError(platform::ErrorCode::Format, (id ? *id : std::string("?")) + ": " + what);
}

// A signed 32-bit decimal text ("-" allowed, "+" and anything else not).
inline platform::Result<std::int32_t> DecimalText(const platform::Value& call, const char* key) {
    const std::string* text = call[key].GetString();
    if (!text || text->empty()) return Bad(call, std::string(key) + " must be decimal text");
    std::size_t i = (*text)[0] == '-' ? 1 : 0;
    if (i == text->size()) return Bad(call, std::string(key) + " must be decimal text");
    std::int64_t n = 0;
    for (; i < text->size(); ++i) {
        const char c = (*text)[i];
        if (c < '0' || c > '9' || n > INT32_MAX) return Bad(call, std::string(key) + " must be decimal text");
        n = n * 10 + (c - '0');
    }
    if ((*text)[0] == '-') n = -n;
    if (n < INT32_MIN || n > INT32_MAX) return Bad(call, std::string(key) + " is out of range");
    return static_cast<std::int32_t>(n);
}

// A signed 32-bit integer.
inline platform::Result<std::int32_t> Integer(const platform::Value& call, const char* key) {
    const auto n = call[key].GetInteger();
    if (!n || *n < INT32_MIN || *n > INT32_MAX) return Bad(call, std::string(key) + " must be an integer");
    return static_cast<std::int32_t>(*n);
}

inline platform::Result<std::string> Text(const platform::Value& call, const char* key) {
    const std::string* s = call[key].GetString();
    if (!s) return Bad(call, std::string(key) + " must be a string");
    return *s;
}

inline platform::Result<std::vector<std::string>> Texts(const platform::Value& call, const char* key) {
    const platform::ValueArray* list = call[key].GetArray();
    if (!list) return Bad(call, std::string(key) + " must be a string array");
    std::vector<std::string> out;
    for (const platform::Value& v : *list) {
        const std::string* s = v.GetString();
        if (!s) return Bad(call, std::string(key) + " must be a string array");
        out.push_back(*s);
    }
    return out;
}

// A map of the entries, in their order.
inline platform::Value Map(std::initializer_list<std::pair<const char*, platform::Value>> entries) {
    platform::ValueMap map;
    for (const auto& [k, v] : entries) map.Set(k, v);
    return platform::Value(std::move(map));
}

}  // namespace standin

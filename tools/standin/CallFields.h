// The stand-in handlers' readers of one call's fields: each failure names the call's id and
// the field, as the server's format errors do.
#pragma once
#include <cstdint>
#include <string>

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

}  // namespace standin

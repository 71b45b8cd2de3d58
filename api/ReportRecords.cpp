#include "api/ReportRecords.h"

#include <array>
#include <string_view>

namespace game {

namespace {

platform::Value TextOrNil(const std::optional<std::string>& text) {
    return text ? platform::Value(*text) : platform::Value();
}

constexpr int kMaxDepth = 64;

bool IsRedactedKey(const platform::ValueKey& key) {
    static constexpr std::array<std::string_view, 4> kKeys{"email", "token", "receipt", "password"};
    if (!key.IsString()) return false;
    for (std::string_view k : kKeys)
        if (key.String() == k) return true;
    return false;
}

platform::Value Redacted(const platform::Value& v, int depth) {
    if (depth > kMaxDepth) return platform::Value("<too deep>");
    if (const auto* array = v.GetArray()) {
        platform::ValueArray out;
        out.reserve(array->size());
        for (const auto& e : *array) out.push_back(Redacted(e, depth + 1));
        return platform::Value(std::move(out));
    }
    if (const auto* map = v.GetMap()) {
        platform::ValueMap out;
        for (const auto& [key, value] : *map)
            out.Set(key, IsRedactedKey(key) ? platform::Value("<redacted>") : Redacted(value, depth + 1));
        return platform::Value(std::move(out));
    }
    return v;
}

}  // namespace

platform::ValueArray ErrorReportRequest::packed() const {
    platform::Value map = ApiCallMap(ApiId, 3);
    map.Set("request", TextOrNil(ApiRequest));
    map.Set("response", TextOrNil(ApiResponse));
    return {std::move(map)};
}

platform::ValueArray StackTraceReportRequest::packed() const {
    platform::Value map = ApiCallMap(ApiId, 4);
    map.Set("condition", TextOrNil(Condition));
    map.Set("type", TextOrNil(Type));
    map.Set("trace", TextOrNil(StackTrace));
    return {std::move(map)};
}

std::string ReportText(const platform::Value& batch) { return Redacted(batch, 0).ToString(); }

}  // namespace game

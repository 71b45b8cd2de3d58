/*
 * Packs the two report calls and makes the redacted text of a batch. Redacted rebuilds the value
 * tree recursively and leaves its input as it was, so the batch itself can still be used after
 * ReportText.
 */
#include "api/ReportRecords.h"

#include <array>
#include <string_view>

namespace game {

namespace {

constexpr int kMaxDepth = 64;

bool IsRedactedKey(const platform::ValueKey& key) {
    // Text keys are compared whole and exactly; keys of other kinds do not match.
    static constexpr std::array<std::string_view, 4> kKeys{"email", "token", "receipt", "password"};
    if (!key.IsString()) return false;
    for (std::string_view k : kKeys)
        if (key.String() == k) return true;
    return false;
}

platform::Value Redacted(const platform::Value& v, int depth) {
    // Bounds the recursion, and so the stack: the top value has depth 0, and a value at depth 65
    // is replaced by the marker.
    if (depth > kMaxDepth) return platform::Value("<too deep>");
    if (const auto* array = v.GetArray()) {
        platform::ValueArray out;
        out.reserve(array->size());
        for (const auto& e : *array) out.push_back(Redacted(e, depth + 1));
        return platform::Value(std::move(out));
    }
    if (const auto* map = v.GetMap()) {
        platform::ValueMap out;
        // A matching key hides its whole value, maps and arrays included, without descending into
        // it.
        for (const auto& [key, value] : *map)
            out.Set(key, IsRedactedKey(key) ? platform::Value("<redacted>") : Redacted(value, depth + 1));
        return platform::Value(std::move(out));
    }
    return v;
}

}  // namespace

ApiBatch ErrorReportRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId).TextOrNil("request", ApiRequest).TextOrNil("response", ApiResponse);
    return batch;
}

ApiBatch StackTraceReportRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId)
        .TextOrNil("condition", Condition)
        .TextOrNil("type", Type)
        .TextOrNil("trace", StackTrace);
    return batch;
}

std::string ReportText(const platform::Value& batch) { return Redacted(batch, 0).ToString(); }

}  // namespace game

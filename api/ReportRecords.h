// The diagnostic report calls: "011004" (an API batch that failed) and "011005" (an error or
// exception written to the engine log). Absent texts go out as nil.
#pragma once

#include <optional>
#include <string>

#include "api/ApiRecordBase.h"

namespace game {

class ErrorReportRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "011004";
    std::optional<std::string> ApiRequest;
    std::optional<std::string> ApiResponse;

    ApiBatch packed() const override;
};

class StackTraceReportRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "011005";
    std::optional<std::string> Condition;
    std::optional<std::string> Type;  // "error" or "exception"
    std::optional<std::string> StackTrace;

    ApiBatch packed() const override;
};

// The batch as readable text for a report, with the values of "email", "token", "receipt"
// and "password" keys (at any depth) replaced by "<redacted>".
std::string ReportText(const platform::Value& batch);

}  // namespace game

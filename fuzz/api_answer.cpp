// Fuzz target: a batch answer as the server sends it. The first byte picks the X-Status header
// (missing, one of the known codes, or text), the rest is the body. Decoding, the user-status
// check and the report text must never crash or over-read.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "api/NetworkManager.h"
#include "api/ReportRecords.h"
#include "api/UserStatusRecords.h"
#include "data/UserProfileRecord.h"
#include "fuzz/FuzzTarget.h"
#include "platform/log/Log.h"

SORVANE_FUZZ_TARGET(api_answer) {
    static const bool quiet = (platform::log::Log::SetLevel(platform::log::Level::Off), true);
    (void)quiet;
    if (size == 0) return;
    static const char* const kStatus[] = {"1", "1", "1", "2", "3", "4", "100", "7", "-1", "x", "", " 1"};
    std::optional<std::string> status;
    if (data[0] < sizeof kStatus / sizeof kStatus[0]) status = kStatus[data[0]];
    const auto decoded =
        game::NetworkManager::DecodeBatchAnswer(status, std::span<const std::uint8_t>(data + 1, size - 1));
    SORVANE_FUZZ_CHECK(decoded.Failure.empty() || decoded.Status == 0);
    if (decoded.Status != 1) return;
    const platform::formats::MsgPackView answer = decoded.Answer.Root();
    (void)game::UserStatusResponse::Check(answer);
    if (const auto entry = answer.Find("050001")) (void)game::UserProfileRecord::Unpack(*entry);
    SORVANE_FUZZ_CHECK(!game::ReportText(answer.ToValue()).empty());
}

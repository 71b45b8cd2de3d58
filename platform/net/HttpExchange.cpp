/*
 * Holds the table of bounds for the exchange kinds and answers what a caller asks of an exchange
 * while it runs and after it ends. HttpRequest::Limits starts from the table's current entry, so a
 * change made through TransferLimits::Of reaches later calls. Byte counts come from the shared
 * atomic counters while m_transfer is set, and otherwise from the exchange's own copies.
 */
#include "platform/net/HttpExchange.h"

#include <algorithm>
#include <iterator>

#include "platform/core/StaticRegistry.h"
#include "platform/net/ExchangeCompletion.h"

namespace platform::net {

namespace {

constexpr ExchangeKind kKinds[] = {ExchangeKind::Api, ExchangeKind::Token, ExchangeKind::Download,
                                   ExchangeKind::FileDownload};

// Indexed by the kind's value, in the enumeration's order.
TransferLimits* Table() {
    static TransferLimits table[] = {TransferLimits::Default(kKinds[0]), TransferLimits::Default(kKinds[1]),
                                     TransferLimits::Default(kKinds[2]), TransferLimits::Default(kKinds[3])};
    // A new kind needs an entry in both lists, at the index of its value.
    static_assert(std::size(table) == std::size(kKinds));
    return table;
}

PF_STATIC_RESET(TransferLimits_Reset, [] {
    for (ExchangeKind kind : kKinds) TransferLimits::Of(kind) = TransferLimits::Default(kind);
});

}  // namespace

TransferLimits TransferLimits::Default(ExchangeKind kind) {
    // A server that accepted and sends nothing fails a call within the low-speed time; a file
    // may take long on a slow link as long as its bytes keep coming.
    switch (kind) {
        case ExchangeKind::Api: return {MaxApiAnswerBytes, 1, 20, 60};
        case ExchangeKind::Token: return {MaxTokenAnswerBytes, 1, 15, 30};
        case ExchangeKind::Download: return {MaxDownloadBytes, 1024, 30, 300};
        // A body of the full 512 MiB must average about 298,000 bytes a second to fit into 1800
        // seconds.
        case ExchangeKind::FileDownload: return {MaxFileDownloadBytes, 1024, 30, 1800};
    }
    return {MaxApiAnswerBytes, 1, 20, 60};
}

// The index is not checked, so the kind must be one of the enumerators.
TransferLimits& TransferLimits::Of(ExchangeKind kind) { return Table()[static_cast<std::size_t>(kind)]; }

TransferLimits HttpRequest::Limits() const {
    TransferLimits limits = TransferLimits::Of(Kind);
    // A request can only tighten the bound: for a Download 10 MiB gives 10 MiB, while 100 MiB
    // stays at 64 MiB.
    if (MaxBodyBytes > 0) limits.MaxBodyBytes = std::min(limits.MaxBodyBytes, MaxBodyBytes);
    return limits;
}

std::int64_t HttpExchange::ExpectedBytes() const {
    return m_transfer ? m_transfer->Expected.load() : m_expected;
}

std::int64_t HttpExchange::ReceivedBytes() const {
    return m_transfer ? m_transfer->Received.load() : m_received;
}

float HttpExchange::Progress() const {
    if (Done) return 1.0f;
    const std::int64_t expected = ExpectedBytes();
    // Covers the unknown length, -1, and an announced length of 0, which would otherwise be a
    // divisor.
    if (expected <= 0) return 0.0f;
    // The cap holds when more bytes arrive than were announced; 50 of 200 bytes give 0.25.
    return std::min(1.0f,
                    static_cast<float>(static_cast<double>(ReceivedBytes()) / static_cast<double>(expected)));
}

std::optional<std::string> HttpExchange::Header(std::string_view name) const {
    const std::string key = ExchangeCompletion::Lower(name);
    std::optional<std::string> found;
    // The loop has no early exit, so a later match overwrites an earlier one.
    for (const auto& [k, v] : ResponseHeaders)
        if (k == key) found = v;
    return found;
}

}  // namespace platform::net

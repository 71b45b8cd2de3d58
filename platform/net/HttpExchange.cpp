#include "platform/net/HttpExchange.h"

#include <algorithm>

#include "platform/net/ExchangeCompletion.h"

namespace platform::net {

std::int64_t HttpExchange::ExpectedBytes() const {
    return m_transfer ? m_transfer->Expected.load() : m_expected;
}

std::int64_t HttpExchange::ReceivedBytes() const {
    return m_transfer ? m_transfer->Received.load() : m_received;
}

float HttpExchange::Progress() const {
    if (Done) return 1.0f;
    const std::int64_t expected = ExpectedBytes();
    if (expected <= 0) return 0.0f;
    return std::min(1.0f,
                    static_cast<float>(static_cast<double>(ReceivedBytes()) / static_cast<double>(expected)));
}

std::optional<std::string> HttpExchange::Header(std::string_view name) const {
    const std::string key = ExchangeCompletion::Lower(name);
    std::optional<std::string> found;
    for (const auto& [k, v] : ResponseHeaders)
        if (k == key) found = v;
    return found;
}

}  // namespace platform::net

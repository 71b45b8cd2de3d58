// Secret: holds a token, password, customer key or receipt. Formatting it (fmt, and so every
// log line) prints "<redacted>"; only Reveal() gives the text, for the one call that sends it.
#pragma once

#include <fmt/format.h>

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class Secret {
public:
    Secret() = default;
    explicit Secret(std::string value) : m_value(std::move(value)) {}

    const std::string& Reveal() const { return m_value; }
    bool Empty() const { return m_value.empty(); }

    friend bool operator==(const Secret& a, const Secret& b) { return a.m_value == b.m_value; }
    // Streams (test failure output included) see the same redaction.
    friend std::ostream& operator<<(std::ostream& os, const Secret&) { return os << "<redacted>"; }

private:
    std::string m_value;
};

}  // namespace platform

template <>
struct fmt::formatter<platform::Secret> : fmt::formatter<std::string_view> {
    template <class FormatContext>
    auto format(const platform::Secret&, FormatContext& ctx) const {
        return fmt::formatter<std::string_view>::format("<redacted>", ctx);
    }
};

// OptionalTextView: a text view that may be unset, in 16 bytes where std::optional<std::string_view>
// takes 24. The text fields of parsed commands use it; it reads like that optional.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace game {

class OptionalTextView {
public:
    constexpr OptionalTextView() = default;
    constexpr OptionalTextView(std::nullopt_t) {}
    // Set, also when empty: an empty view without storage is kept as a static empty text.
    constexpr OptionalTextView(std::string_view text)
        : m_text(text.data() ? text : std::string_view("", 0)) {}
    constexpr OptionalTextView(const char* text) : OptionalTextView(std::string_view(text)) {}
    OptionalTextView(const std::string& text) : OptionalTextView(std::string_view(text)) {}
    // A view of a temporary string would dangle at once.
    OptionalTextView(std::string&&) = delete;

    constexpr bool has_value() const { return m_text.data() != nullptr; }
    constexpr explicit operator bool() const { return has_value(); }
    // Only when set, as with std::optional.
    constexpr std::string_view operator*() const { return m_text; }
    constexpr const std::string_view* operator->() const { return &m_text; }
    constexpr std::string_view value_or(std::string_view fallback) const {
        return has_value() ? m_text : fallback;
    }
    void reset() { m_text = {}; }

    friend constexpr bool operator==(const OptionalTextView& a, const OptionalTextView& b) {
        return a.has_value() == b.has_value() && a.m_text == b.m_text;
    }
    friend constexpr bool operator==(const OptionalTextView& a, std::string_view b) {
        return a.has_value() && a.m_text == b;
    }
    friend constexpr bool operator==(const OptionalTextView& a, const char* b) {
        return a == std::string_view(b);
    }
    friend bool operator==(const OptionalTextView& a, const std::string& b) {
        return a == std::string_view(b);
    }
    friend constexpr bool operator==(const OptionalTextView& a, std::nullopt_t) { return !a.has_value(); }
    // For test failure messages: the text in quotes, or "(unset)".
    friend std::ostream& operator<<(std::ostream& out, const OptionalTextView& text) {
        return text ? out << '"' << *text << '"' : out << "(unset)";
    }

private:
    std::string_view m_text;  // unset while its data is null
};

}  // namespace game

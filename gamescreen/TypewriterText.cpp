#include "gamescreen/TypewriterText.h"

#include <algorithm>

#include "platform/core/Text.h"

namespace game {

namespace {

bool IsWhiteSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

void TypewriterText::SetText(const std::string& text) {
    m_plain = platform::Text::ToUtf16(text);
    m_tags.clear();
    std::size_t search = 0;
    for (;;) {
        const std::size_t open = m_plain.find(TagOpener, search);
        if (open == std::u16string::npos) break;
        const std::size_t close = m_plain.find(TagCloser, open + 1);
        if (close == std::u16string::npos) break;
        const std::size_t length = close - open + 1;
        const auto position = static_cast<std::int32_t>(open);
        if (open + 1 < m_plain.size() && m_plain[open + 1] == ClosingMark) {
            // A closing tag closes the latest tag that is still open, whatever its name.
            auto it = std::find_if(m_tags.rbegin(), m_tags.rend(),
                                   [](const RichTextTag& t) { return t.CloseIndex < 0; });
            if (it == m_tags.rend()) {
                search = close + 1;  // stray: stays as visible text
                continue;
            }
            it->CloseIndex = position;
            it->CloseTag = m_plain.substr(open, length);
        } else {
            m_tags.push_back(RichTextTag{position, -1, m_plain.substr(open, length), {}});
        }
        m_plain.erase(open, length);
        search = open;
    }
}

void TypewriterText::Clear() {
    m_plain.clear();
    m_tags.clear();
}

std::string TypewriterText::PlainText() const { return platform::Text::ToUtf8(m_plain); }

std::string TypewriterText::GetVisibleText(std::optional<std::int32_t> count) const {
    const auto length = static_cast<std::int32_t>(m_plain.size());
    const std::int32_t n = count.value_or(length);
    if (n < 1) return {};
    std::int32_t k = std::min(n, length);
    // Never show half of a surrogate pair; the pair goes to the hidden rest of the word.
    if (k < length && IsHighSurrogate(m_plain[static_cast<std::size_t>(k - 1)])) --k;

    // Rebuilt in plain-text order with a stack of open tags, so nested tags nest again: at each
    // position the tags ending there close (innermost first), then the tags starting there open.
    std::u16string out;
    std::vector<std::size_t> open;  // indices into m_tags, innermost last
    auto closeAt = [&](const RichTextTag& t) { return t.CloseIndex >= 0 ? std::min(t.CloseIndex, k) : -1; };
    for (std::int32_t p = 0; p <= k; ++p) {
        for (std::size_t i = open.size(); i-- > 0;) {
            const RichTextTag& t = m_tags[open[i]];
            if (closeAt(t) != p) continue;
            out += t.CloseTag;
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (p < k) {
            for (std::size_t i = 0; i < m_tags.size(); ++i) {
                const RichTextTag& t = m_tags[i];
                if (t.OpenIndex != p) continue;
                out += t.OpenTag;
                if (closeAt(t) == p)
                    out += t.CloseTag;
                else
                    open.push_back(i);
            }
            out += m_plain[static_cast<std::size_t>(p)];
        }
    }
    if (n >= length) return platform::Text::ToUtf8(out);
    const auto cut = static_cast<std::size_t>(k);
    if ((cut > 0 && IsWhiteSpace(m_plain[cut - 1])) || IsWhiteSpace(m_plain[cut]))
        return platform::Text::ToUtf8(out);
    std::size_t end = cut;
    while (end < m_plain.size() && !IsWhiteSpace(m_plain[end])) ++end;
    std::string result = platform::Text::ToUtf8(out);
    result += HiddenOpen;
    result += platform::Text::ToUtf8(m_plain.substr(cut, end - cut));
    result += HiddenClose;
    return result;
}

}  // namespace game

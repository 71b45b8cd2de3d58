// Fuzz target: any text through the rich-text reader. It must never crash or hang, and the
// spans keep their invariants: none empty, no two neighbours with the same style, sizes in
// range, and their text is the input with some tags taken out (a subsequence of it).
#include <string>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "platform/ui/RichText.h"

SORVANE_FUZZ_TARGET(rich_text) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto spans = platform::ui::RichText::Parse(text);
    std::size_t at = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const auto& span = spans[i];
        SORVANE_FUZZ_CHECK(!span.Text.empty());
        if (i > 0) SORVANE_FUZZ_CHECK(!spans[i - 1].SameStyle(span));
        if (span.Size) SORVANE_FUZZ_CHECK(*span.Size >= 1 && *span.Size <= platform::ui::RichText::MaxSize);
        for (char c : span.Text) {
            at = text.find(c, at);
            SORVANE_FUZZ_CHECK(at != std::string_view::npos);
            ++at;
        }
    }
    // Text with no '<' comes back whole, as one span.
    if (text.find('<') == std::string_view::npos && !text.empty()) {
        SORVANE_FUZZ_CHECK(spans.size() == 1 && spans[0].Text == text);
    }
}

/*
 * Measures text through an installed measurer, or by a fixed-advance estimate when there is none,
 * and strips rich text tags. Measure takes its text literally, so callers with rich text pass it
 * through PlainText first.
 */
#include "platform/render/TextMetrics.h"

#include <algorithm>
#include <array>

#include "platform/core/StaticRegistry.h"

namespace platform::render {

namespace {
// One shared slot, created on first use and emptied again by the static reset below.
std::shared_ptr<ITextMeasurer>& Installed() {
    static std::shared_ptr<ITextMeasurer> m;
    return m;
}
PF_STATIC_RESET(TextMetricsMeasurer, [] { Installed().reset(); });
}  // namespace

glm::vec2 TextMetrics::Measure(std::string_view font, int pixelSize, FontStyle style, std::string_view text,
                               float lineSpacing) {
    if (auto& m = Installed()) return m->Measure(font, pixelSize, style, text, lineSpacing);
    return FixedAdvance(pixelSize, text, lineSpacing);
}

void TextMetrics::SetMeasurer(std::shared_ptr<ITextMeasurer> measurer) { Installed() = std::move(measurer); }

glm::vec2 TextMetrics::FixedAdvance(int pixelSize, std::string_view text, float lineSpacing) {
    if (text.empty()) return {0.0f, 0.0f};
    int lines = 1, column = 0, widest = 0;
    for (unsigned char c : text) {
        if (c == '\n') {
            ++lines;
            column = 0;
            continue;
        }
        if ((c & 0xC0) == 0x80) continue;  // UTF-8 continuation byte: same character
        // Counts code points, not bytes: a two-byte "é" advances the column once.
        widest = std::max(widest, ++column);
    }
    float size = static_cast<float>(pixelSize);
    // "abc\nde" at size 16 and spacing 1.5 gives 3 * 16 * 0.5 = 24 wide and 16 + 16 * 1.5 = 40
    // high. A trailing newline counts as another line.
    return {widest * size * 0.5f, size + (lines - 1) * size * lineSpacing};
}

std::string TextMetrics::PlainText(std::string_view text) {
    static constexpr std::array<std::string_view, 6> kTags = {"b", "i", "color", "size", "material", "quad"};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                if (!tag.empty() && tag.front() == '/') tag.remove_prefix(1);
                // Cuts attributes off, so "color=red" compares as "color". The match is
                // case-sensitive.
                const std::string_view tagName = tag.substr(0, tag.find_first_of("= "));
                if (std::find(kTags.begin(), kTags.end(), tagName) != kTags.end()) {
                    // The loop's own increment then steps past the '>'.
                    i = close;
                    continue;
                }
            }
        }
        // For an unknown tag just the '<' is copied and scanning resumes right after it, so
        // "1<2<b>" still loses its <b> and becomes "1<2".
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace platform::render

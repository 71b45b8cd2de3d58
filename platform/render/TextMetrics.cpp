#include "platform/render/TextMetrics.h"

#include <algorithm>

#include "platform/core/StaticRegistry.h"

namespace platform::render {

namespace {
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

bool TextMetrics::HasMeasurer() { return Installed() != nullptr; }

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
        widest = std::max(widest, ++column);
    }
    float size = static_cast<float>(pixelSize);
    return {widest * size * 0.5f, size + (lines - 1) * size * lineSpacing};
}

}  // namespace platform::render

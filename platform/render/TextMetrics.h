// TextMetrics: how big a text is in font pixels, for text meshes' bounds. The window's font
// code installs a measurer built on its glyph metrics; without one a fixed-advance fallback
// is used (the null backend, tests): every character advances half the font size and lines
// are one font size apart, times the line spacing.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/render/DrawList.h"

namespace platform::render {

class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;
    // Width of the widest line and height of all lines (split at '\n'), in pixels.
    virtual glm::vec2 Measure(std::string_view font, int pixelSize, FontStyle style, std::string_view text,
                              float lineSpacing) = 0;
};

class TextMetrics {
public:
    static glm::vec2 Measure(std::string_view font, int pixelSize, FontStyle style, std::string_view text,
                             float lineSpacing);
    // Null restores the fallback.
    static void SetMeasurer(std::shared_ptr<ITextMeasurer> measurer);
    static glm::vec2 FixedAdvance(int pixelSize, std::string_view text, float lineSpacing);
    // What a rich text run draws: the text without its <b>, <i>, <color>, <size>, <material>
    // and <quad> tags (opening and closing); anything else between '<' and '>' stays.
    static std::string PlainText(std::string_view richText);
};

}  // namespace platform::render

// TextLayout: places a (rich) text in a rectangle: spans from RichText, word wrap at white
// space (and between CJK characters, which have no spaces; a word wider than the rectangle
// breaks between its characters, but stays whole under best fit, which shrinks it), hard
// breaks at '\n', vertical truncation, the nine anchors and best fit. Each line holds styled
// runs; each run becomes one quad with a plain text run for the backend. Coordinates: x from
// the rectangle's left edge, y down from its top edge, in canvas units (one unit = one font
// pixel).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Color.h"
#include "platform/render/DrawList.h"
#include "platform/scene/FieldTraits.h"

namespace platform::ui {

class Font;

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
PF_ENUM_NAMES(HorizontalWrapMode, Wrap, Overflow)
PF_ENUM_NAMES(VerticalWrapMode, Truncate, Overflow)

struct TextLayoutSettings {
    int FontSize = 14;
    render::FontStyle Style = render::FontStyle::Normal;
    bool RichText = true;
    float LineSpacing = 1.0f;
    render::TextAnchor Alignment = render::TextAnchor::UpperLeft;
    HorizontalWrapMode HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode VerticalOverflow = VerticalWrapMode::Truncate;
    glm::vec2 Extents{0.0f};  // the rectangle's size; wrapping and truncation use it
    render::Color32 Color{255, 255, 255, 255};  // of runs without a colour tag
    // Best fit: the largest size in [min, max] whose layout fits the rectangle.
    bool BestFit = false;
    int BestFitMin = 10;
    int BestFitMax = 40;
};

struct TextLayoutRun {
    std::string Text;  // plain, no tags
    render::FontStyle Style = render::FontStyle::Normal;
    int Size = 0;
    render::Color32 Color;
    float X = 0;       // left edge
    float Y = 0;       // top edge (the line's top plus the baseline offset of a smaller size)
    float Width = 0;   // advances plus kerning
    float Height = 0;  // the run's own line height
    // Its characters: code points of the plain text (tags removed), from FirstChar on.
    int FirstChar = 0;
    int CharCount = 0;
};

struct TextLayoutLine {
    std::string Text;  // plain text of the line (no tags, no breaking white space)
    std::vector<TextLayoutRun> Runs;
    float X = 0, Y = 0;  // left and top edges
    float Width = 0, Height = 0;
    float Ascent = 0;    // baseline, below Y
    // As in TextLayoutRun; the white space a wrap drops and the '\n' fall between lines.
    int FirstChar = 0;
    int CharCount = 0;
};

struct TextLayout {
    std::vector<TextLayoutLine> Lines;  // the lines shown (after truncation)
    glm::vec2 Size{0.0f};               // of the lines shown: widest line, block height
    int FontSize = 0;                   // the size used (best fit picks it)
    int TotalLines = 0;                 // before truncation
    bool Fits = true;                   // nothing truncated and nothing wider than the rectangle

    static TextLayout Build(const Font& font, std::string_view text, const TextLayoutSettings& settings);
};

}  // namespace platform::ui

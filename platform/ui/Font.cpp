/*
 * Keeps one shared Font per name and answers measuring questions from the face of the requested
 * size and style. Each metric asks Face first and falls back to fixed arithmetic when that returns
 * null, so callers get numbers either way. Whole texts are measured by running the real layout.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <map>

#include "platform/core/StaticRegistry.h"
#include "platform/ui/TextLayout.h"

namespace platform::ui {

namespace {
// The transparent comparator lets Get look up a string_view without building a string first.
std::map<std::string, std::shared_ptr<const Font>, std::less<>>& Fonts() {
    static std::map<std::string, std::shared_ptr<const Font>, std::less<>> fonts;
    return fonts;
}
// Clearing drops only the map's references: a Font still held elsewhere lives on, and the next Get
// of its name makes another object.
PF_STATIC_RESET(UiFont_Reset, [] { Fonts().clear(); });
}  // namespace

std::shared_ptr<const Font> Font::Get(std::string_view name) {
    auto& fonts = Fonts();
    if (auto it = fonts.find(name); it != fonts.end()) return it->second;
    auto font = std::make_shared<const Font>(std::string(name));
    fonts.emplace(std::string(name), font);
    return font;
}

std::shared_ptr<const render::FontFace> Font::Face(int size, render::FontStyle style) const {
    auto face = render::FontFace::Load(m_name, size, style);
    return face.Ok() ? *face : nullptr;
}

int Font::GetAdvance(char32_t codePoint, int size, render::FontStyle style) const {
    if (size <= 0) return 0;
    if (auto face = Face(size, style)) return face->Advance(codePoint);
    // Control characters take no width; the half is rounded down, so size 15 advances 7.
    return codePoint < 0x20 ? 0 : size / 2;
}

int Font::GetKerning(char32_t left, char32_t right, int size, render::FontStyle style) const {
    if (size <= 0) return 0;
    if (auto face = Face(size, style)) return face->Kerning(left, right);
    return 0;
}

render::FontLineMetrics Font::GetLineMetrics(int size, render::FontStyle style) const {
    if (size <= 0) return {};
    // Subtracting the rounded fifth keeps both parts adding up to the size: 24 gives 20, 4 and 24.
    if (auto face = Face(size, style)) return face->Metrics();
    // The fixed-advance stand-in: one size per line, a fifth of it below the baseline.
    return {size - size / 5, size / 5, size};
}

glm::vec2 Font::MeasureRichText(std::string_view text, int size, render::FontStyle style, float lineSpacing,
                                bool rich) const {
    TextLayoutSettings settings;
    settings.FontSize = size;
    settings.Style = style;
    settings.LineSpacing = lineSpacing;
    settings.RichText = rich;
    settings.HorizontalOverflow = HorizontalWrapMode::Overflow;
    settings.VerticalOverflow = VerticalWrapMode::Overflow;
    TextLayout layout = TextLayout::Build(*this, text, settings);
    return layout.Size;
}

}  // namespace platform::ui

// Font: a UI font by name (as fonts.json lists it; empty: the default font) over the
// SDL2_ttf faces of render/FontFace, at any pixel size and style. Text graphics measure and
// lay out through it. When no face can be loaded (no font files installed) it measures with
// the fixed advance of TextMetrics: half the size per character, one size per line, so
// layout still works and stays deterministic.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/render/DrawList.h"
#include "platform/render/FontFace.h"

namespace platform::ui {

class Font {
public:
    // The shared font of a name (created on first use; faces load on demand).
    static std::shared_ptr<const Font> Get(std::string_view name = {});

    explicit Font(std::string name) : m_name(std::move(name)) {}

    const std::string& Name() const { return m_name; }
    // The face at a size and style; null when it cannot be loaded (logged by FontFace).
    std::shared_ptr<const render::FontFace> Face(int size, render::FontStyle style) const;

    int GetAdvance(char32_t codePoint, int size, render::FontStyle style) const;
    int GetKerning(char32_t left, char32_t right, int size, render::FontStyle style) const;
    render::FontLineMetrics GetLineMetrics(int size, render::FontStyle style) const;
    // The size of a text laid out without wrapping (lines split at '\n'); with `rich` its
    // tags are read (see RichText) and not measured.
    glm::vec2 MeasureRichText(std::string_view text, int size, render::FontStyle style, float lineSpacing = 1.0f,
                              bool rich = true) const;

private:
    std::string m_name;
};

}  // namespace platform::ui

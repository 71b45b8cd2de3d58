// FontFace: one font at one pixel size and style, read through SDL2_ttf. Font names map to
// font files in the "fonts" resource (resources/fonts.json); glyphs the font lacks come from
// the fallback chain listed there (DejaVu Sans, then IPA Gothic). A style without its own
// file is synthesised from the regular file. Works headless: no video subsystem is needed.
//
// fonts.json:
//   { "default": "DejaVu Sans",
//     "fallback": ["DejaVu Sans", "IPA Gothic"],
//     "fonts": { "DejaVu Sans": { "regular": "/usr/share/...ttf", "bold": "...", "italic": "...",
//                                 "boldItalic": "..." } } }
// A relative file path is a resource path. An unknown font name, or a font whose file cannot
// be opened, logs once and uses the default font; only when that fails too does Load fail.
//
// Opened files are cached per (file, size, style) and faces per (name, size, style); both
// caches and the configuration are dropped by ClearCache (and the static reset). A face
// keeps its fonts open while it is held.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Result.h"
#include "platform/render/DrawList.h"
#include "platform/render/TextMetrics.h"

namespace platform::render {

// In pixels; Descent is positive (below the baseline).
struct FontLineMetrics {
    int Ascent = 0;
    int Descent = 0;
    int LineHeight = 0;  // distance from one baseline to the next at line spacing 1
};

// A rasterised text: white pixels whose alpha is the glyph coverage, so a vertex colour tints
// it. Rows run top to bottom, 4 bytes per pixel (R, G, B, A).
struct TextBitmap {
    int Width = 0;
    int Height = 0;
    int Baseline = 0;  // rows from the top edge to the first line's baseline
    std::vector<std::uint8_t> Rgba;
};

class FontFace {
public:
    static constexpr int MaxPixelSize = 1024;
    static constexpr int MaxBitmapSide = 8192;
    static constexpr const char* ConfigResource = "fonts";

    // The face of a font name (empty: the default font) at a pixel size (1..MaxPixelSize).
    static Result<std::shared_ptr<const FontFace>> Load(std::string_view name, int pixelSize,
                                                        FontStyle style = FontStyle::Normal);
    // The configured default font name; empty when fonts.json cannot be read.
    static std::string DefaultName();
    // Forgets the configuration and every cached face and file (faces still held stay usable).
    static void ClearCache();

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The name the face was loaded for, after the fallback to the default font.
    const std::string& Name() const { return m_name; }
    int PixelSize() const { return m_pixelSize; }
    FontStyle Style() const { return m_style; }
    // Of the face's own font (not the fallbacks).
    const FontLineMetrics& Metrics() const { return m_metrics; }
    int Ascent() const { return m_metrics.Ascent; }
    int Descent() const { return m_metrics.Descent; }
    int LineHeight() const { return m_metrics.LineHeight; }

    // Some font of the chain draws this code point.
    bool HasGlyph(char32_t codePoint) const;
    // Horizontal advance in pixels, from the first font of the chain that has the glyph (the
    // face's own missing-glyph box when none has it); 0 for control characters.
    int Advance(char32_t codePoint) const;
    // Kerning between two neighbours in pixels; 0 when they come from different fonts.
    int Kerning(char32_t left, char32_t right) const;
    // Width of one line of UTF-8 text (advances plus kerning; control characters count 0).
    int MeasureWidth(std::string_view utf8) const;
    // Size of a block whose lines are split at '\n': the widest line, and LineHeight for the
    // first line plus LineHeight * lineSpacing for each further line. Empty text: {0, 0}.
    glm::ivec2 Measure(std::string_view utf8, float lineSpacing = 1.0f) const;

    // Draws the text (lines split at '\n', each aligned inside the widest one) into a bitmap
    // of at least Measure's size. Empty text gives a 0-wide bitmap one line high. Fails when
    // the bitmap would be wider or taller than MaxBitmapSide.
    Result<TextBitmap> Rasterize(std::string_view utf8, TextAlignment alignment = TextAlignment::Left,
                                 float lineSpacing = 1.0f) const;

    struct Impl;

private:
    explicit FontFace(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
    std::string m_name;
    int m_pixelSize = 0;
    FontStyle m_style = FontStyle::Normal;
    FontLineMetrics m_metrics;
};

// A TextMetrics measurer on FontFace (install with TextMetrics::SetMeasurer). A font that
// cannot be loaded measures with the fixed-advance fallback.
class FontFaceMeasurer : public ITextMeasurer {
public:
    glm::vec2 Measure(std::string_view font, int pixelSize, FontStyle style, std::string_view text,
                      float lineSpacing) override;
};

}  // namespace platform::render

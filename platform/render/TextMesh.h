// TextMesh: text drawn in world space at its object's transform (canvas text nodes). It is
// its own renderer. Size: ten font pixels make one local unit at CharacterSize 1; the text
// is measured through TextMetrics and placed by its anchor. The backend draws the glyphs
// into the command's quad.
#pragma once

#include <string>

#include "platform/render/Renderer.h"

namespace platform::render {

class TextMesh : public Renderer {
    PF_COMPONENT(TextMesh, Renderer)
public:
    // Template fields "Text", "Font", "FontSize", "FontStyle", "CharacterSize", "LineSpacing",
    // "Anchor", "Alignment", "RichText", "Color".
    static void Describe(scene::Schema<TextMesh>& s);
    static constexpr int DefaultFontSize = 16;  // used for a font size of 0

    const std::string& Text() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    // Font name as fonts.json lists it; empty: the default font.
    const std::string& Font() const { return m_font; }
    void SetFont(std::string font) { m_font = std::move(font); }
    int FontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size < 0 ? 0 : size; }
    render::FontStyle GetFontStyle() const { return m_style; }
    void SetFontStyle(render::FontStyle style) { m_style = style; }
    float CharacterSize() const { return m_characterSize; }
    void SetCharacterSize(float size) { m_characterSize = size; }
    float LineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float spacing) { m_lineSpacing = spacing; }
    TextAnchor Anchor() const { return m_anchor; }
    void SetAnchor(TextAnchor anchor) { m_anchor = anchor; }
    TextAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TextAlignment alignment) { m_alignment = alignment; }
    bool RichText() const { return m_richText; }
    void SetRichText(bool rich) { m_richText = rich; }
    render::Color GetColor() const { return m_color; }
    void SetColor(const render::Color& color) { m_color = color; }

    // The text's rectangle in local units (z extent 0); empty text: zero size at the anchor.
    render::Bounds LocalBounds() const;
    render::Bounds Bounds() const override;
    void Collect(RendererOutput& out) override;
    const char* DefaultShader() const override { return "UI/Default"; }

private:
    int PixelSize() const { return m_fontSize > 0 ? m_fontSize : DefaultFontSize; }
    glm::vec2 MeasuredPixels() const;
    render::Bounds LocalBounds(glm::vec2 measuredPixels) const;

    std::string m_text;
    std::string m_font;
    int m_fontSize = 0;
    render::FontStyle m_style = render::FontStyle::Normal;
    float m_characterSize = 1.0f;
    float m_lineSpacing = 1.0f;
    TextAnchor m_anchor = TextAnchor::UpperLeft;
    TextAlignment m_alignment = TextAlignment::Left;
    bool m_richText = true;
    render::Color m_color = render::Color::White();
};

}  // namespace platform::render

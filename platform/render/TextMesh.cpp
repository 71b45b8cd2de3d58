/*
 * Measures a text, places its rectangle around the anchor and emits one quad carrying a text run
 * for the backend to draw. Bounds and Collect both go through LocalBounds, so culling box and
 * drawn quad agree. Sizes pass from font pixels to local units there, and then through the
 * object's transform to world space.
 */
#include "platform/render/TextMesh.h"

#include <array>

#include "platform/render/TextMetrics.h"
#include "platform/scene/GameObject.h"

namespace platform::render {

void TextMesh::Describe(scene::Schema<TextMesh>& s) {
    s.Field("Text", &TextMesh::Text, &TextMesh::SetText)
        .Field("Font", &TextMesh::Font, &TextMesh::SetFont)
        .Field("FontSize", &TextMesh::FontSize, &TextMesh::SetFontSize)
        .Field("FontStyle", &TextMesh::GetFontStyle, &TextMesh::SetFontStyle)
        .Field("CharacterSize", &TextMesh::CharacterSize, &TextMesh::SetCharacterSize)
        .Field("LineSpacing", &TextMesh::LineSpacing, &TextMesh::SetLineSpacing)
        .Field("Anchor", &TextMesh::Anchor, &TextMesh::SetAnchor)
        .Field("Alignment", &TextMesh::Alignment, &TextMesh::SetAlignment)
        .Field("RichText", &TextMesh::RichText, &TextMesh::SetRichText)
        .Field("Color", &TextMesh::GetColor, &TextMesh::SetColor);
}

namespace {
constexpr float kPixelsPerUnit = 10.0f;
}

glm::vec2 TextMesh::MeasuredPixels() const {
    // The backend draws a rich text without its tags; measure what it draws.
    return TextMetrics::Measure(m_font, PixelSize(), m_style,
                                m_richText ? TextMetrics::PlainText(m_text) : m_text, m_lineSpacing);
}

render::Bounds TextMesh::LocalBounds() const { return LocalBounds(MeasuredPixels()); }

// Twenty measured pixels at CharacterSize 1 make two local units. The anchor value is taken as a
// row-by-row index from upper left, three per row, so the enumerators must keep that order. Value
// 5 gives column 2 (fx 1) and row 1 (fy 0.5): a 4 x 2 text then spans x -4..0 and y -1..1.
render::Bounds TextMesh::LocalBounds(glm::vec2 measuredPixels) const {
    glm::vec2 size = measuredPixels * (m_characterSize / kPixelsPerUnit);
    int a = static_cast<int>(m_anchor);
    float fx = (a % 3) * 0.5f;        // left, centre, right
    // The integer division picks the row; 1 - row / 2 is used because local y points up.
    float fy = 1.0f - (a / 3) * 0.5f;  // upper, middle, lower
    glm::vec2 mn(-fx * size.x, -fy * size.y);
    return render::Bounds::FromMinMax(glm::vec3(mn, 0.0f), glm::vec3(mn + size, 0.0f));
}

render::Bounds TextMesh::Bounds() const { return LocalBounds().Transformed(GetTransform().LocalToWorldMatrix()); }

void TextMesh::Collect(RendererOutput& out) {
    // Tests the raw text, so a string made of nothing but tags still emits a command.
    if (m_text.empty()) return;
    auto run = std::make_shared<TextRun>();
    run->Text = m_text;
    run->Font = m_font;
    run->FontSize = PixelSize();
    run->Style = m_style;
    run->Alignment = m_alignment;
    run->LineSpacing = m_lineSpacing;
    run->RichText = m_richText;
    // The run gets the raw text with its RichText flag, while this size is taken without the tags.
    // Measuring once and passing the result on keeps the run and the quad on the same size.
    run->MeasuredSize = MeasuredPixels();
    const render::Bounds local = LocalBounds(run->MeasuredSize);
    const glm::vec3 mn = local.min(), mx = local.max();
    const glm::mat4 m = GetTransform().LocalToWorldMatrix();
    const Color32 c = m_color.ToColor32();
    auto world = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    std::array<Vertex, 4> v = {{
        {world(mn.x, mn.y), {0, 0}, c},
        {world(mn.x, mx.y), {0, 1}, c},
        {world(mx.x, mx.y), {1, 1}, c},
        {world(mx.x, mn.y), {1, 0}, c},
    }};
    static constexpr std::array<std::uint32_t, 6> kQuad = {0, 1, 2, 2, 3, 0};
    // No texture goes with the quad; its 0..1 coordinates just span the text rectangle, and the
    // run says what to draw there.
    out.Add(DrawMaterial(), nullptr, v, kQuad, BlendMode::Alpha, std::move(run));
}

}  // namespace platform::render

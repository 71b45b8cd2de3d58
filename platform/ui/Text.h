// Text: the UI text graphic. Lays out Content in its rect with the font (TextLayout: word
// wrap, truncation, anchors, best fit, rich-text tags) and builds one quad per styled run,
// each with a plain TextRun (no tags; colour in the vertex colours) for the backend to draw
// into it. The quads come in run order; a mesh modifier that copies the quads (shadows,
// outlines) keeps that order, so quad q draws RunForQuad(q). A colour tag's alpha is
// multiplied by the graphic colour's alpha.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/scene/FieldTraits.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ITextContent.h"
#include "platform/ui/TextLayout.h"

namespace platform::scene {
template <class T>
class Schema;
}

namespace platform::ui {

class Text : public Graphic, public ITextContent {
    PF_COMPONENT(Text, Graphic)
public:
    Text() = default;
    static void Describe(scene::Schema<Text>& s);

    // ITextContent: the content as it stands (tags included).
    std::string GetTextContent() const override { return m_content; }
    void SetTextContent(const std::string& text) override { SetContent(text); }

    const std::string& Content() const { return m_content; }
    void SetContent(const std::string& content);
    // Font name as fonts.json lists it; empty: the default font.
    const std::string& Font() const { return m_font; }
    void SetFont(const std::string& font);
    int FontSize() const { return m_fontSize; }
    void SetFontSize(int size);  // 0 or less draws nothing
    render::FontStyle GetFontStyle() const { return m_fontStyle; }
    void SetFontStyle(render::FontStyle style);
    render::TextAnchor Alignment() const { return m_alignment; }
    void SetAlignment(render::TextAnchor anchor);
    bool RichText() const { return m_richText; }
    void SetRichText(bool on);
    bool ResizeTextForBestFit() const { return m_bestFit; }
    void SetResizeTextForBestFit(bool on);
    int ResizeTextMinSize() const { return m_bestFitMin; }
    void SetResizeTextMinSize(int size);
    int ResizeTextMaxSize() const { return m_bestFitMax; }
    void SetResizeTextMaxSize(int size);
    float LineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float spacing);
    HorizontalWrapMode HorizontalOverflow() const { return m_horizontal; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode VerticalOverflow() const { return m_vertical; }
    void SetVerticalOverflow(VerticalWrapMode mode);

    // The layout for the current rect and settings (computed now).
    TextLayout ComputeLayout() const;
    // The layout of the last mesh build (lines, runs, the size best fit chose).
    const TextLayout& Layout() const { return m_layout; }
    // Width of the text on one line per hard break, at FontSize; height when wrapped to the
    // rect's width (all lines, nothing truncated).
    float PreferredWidth() const;
    float PreferredHeight() const;

    // The plain runs of the last build, one per quad of OnPopulateMesh (white space only
    // runs have none).
    const std::vector<std::shared_ptr<const render::TextRun>>& Runs() const { return m_runs; }
    // The run quad q of the mesh draws; null when there are no runs.
    std::shared_ptr<const render::TextRun> RunForQuad(int quad) const;
    // One run: the graphic's command draws it; with more, each quad is its own command.
    void DecorateDraw(render::DrawCmd& cmd) const override;
    bool DrawsPerQuad() const override { return m_runs.size() > 1; }
    void DecorateQuadDraw(render::DrawCmd& cmd, int quad) const override { cmd.Text = RunForQuad(quad); }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    TextLayoutSettings Settings() const;

    std::string m_content;
    std::string m_font;
    int m_fontSize = 14;
    render::FontStyle m_fontStyle = render::FontStyle::Normal;
    render::TextAnchor m_alignment = render::TextAnchor::UpperLeft;
    bool m_richText = true;
    bool m_bestFit = false;
    int m_bestFitMin = 10;
    int m_bestFitMax = 40;
    float m_lineSpacing = 1.0f;
    HorizontalWrapMode m_horizontal = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_vertical = VerticalWrapMode::Truncate;

    TextLayout m_layout;
    std::vector<std::shared_ptr<const render::TextRun>> m_runs;
};

}  // namespace platform::ui

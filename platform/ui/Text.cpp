#include "platform/ui/Text.h"

#include <algorithm>
#include <limits>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/Font.h"

namespace platform::ui {

void Text::Describe(scene::Schema<Text>& s) {
    s.Field("Content", &Text::Content, &Text::SetContent)
        .Field("Font", &Text::Font, &Text::SetFont)
        .Field("FontSize", &Text::FontSize, &Text::SetFontSize)
        .Field("FontStyle", &Text::GetFontStyle, &Text::SetFontStyle)
        .Field("Alignment", &Text::Alignment, &Text::SetAlignment)
        .Field("RichText", &Text::RichText, &Text::SetRichText)
        .Field("ResizeTextForBestFit", &Text::ResizeTextForBestFit, &Text::SetResizeTextForBestFit)
        .Field("ResizeTextMinSize", &Text::ResizeTextMinSize, &Text::SetResizeTextMinSize)
        .Field("ResizeTextMaxSize", &Text::ResizeTextMaxSize, &Text::SetResizeTextMaxSize)
        .Field("LineSpacing", &Text::LineSpacing, &Text::SetLineSpacing)
        .Field("HorizontalOverflow", &Text::HorizontalOverflow, &Text::SetHorizontalOverflow)
        .Field("VerticalOverflow", &Text::VerticalOverflow, &Text::SetVerticalOverflow);
}

void Text::SetContent(const std::string& content) { Change(m_content, content); }
void Text::SetFont(const std::string& font) { Change(m_font, font); }
void Text::SetFontSize(int size) { Change(m_fontSize, size); }
void Text::SetFontStyle(render::FontStyle style) { Change(m_fontStyle, style); }
void Text::SetAlignment(render::TextAnchor anchor) { Change(m_alignment, anchor); }
void Text::SetRichText(bool on) { Change(m_richText, on); }
void Text::SetResizeTextForBestFit(bool on) { Change(m_bestFit, on); }
void Text::SetResizeTextMinSize(int size) { Change(m_bestFitMin, size); }
void Text::SetResizeTextMaxSize(int size) { Change(m_bestFitMax, size); }
void Text::SetLineSpacing(float spacing) { Change(m_lineSpacing, spacing); }
void Text::SetHorizontalOverflow(HorizontalWrapMode mode) { Change(m_horizontal, mode); }
void Text::SetVerticalOverflow(VerticalWrapMode mode) { Change(m_vertical, mode); }

TextLayoutSettings Text::Settings() const {
    TextLayoutSettings s;
    s.FontSize = m_fontSize;
    s.Style = m_fontStyle;
    s.RichText = m_richText;
    s.LineSpacing = m_lineSpacing;
    s.Alignment = m_alignment;
    s.HorizontalOverflow = m_horizontal;
    s.VerticalOverflow = m_vertical;
    if (auto* rt = GetRectTransform()) {
        const scene::Rect r = rt->GetRect();
        s.Extents = {r.width, r.height};
    }
    s.Color = m_color.ToColor32();
    s.BestFit = m_bestFit;
    s.BestFitMin = m_bestFitMin;
    s.BestFitMax = m_bestFitMax;
    return s;
}

TextLayout Text::ComputeLayout() const { return TextLayout::Build(*ui::Font::Get(m_font), m_content, Settings()); }

float Text::PreferredWidth() const {
    TextLayoutSettings s = Settings();
    s.BestFit = false;
    s.HorizontalOverflow = HorizontalWrapMode::Overflow;
    s.VerticalOverflow = VerticalWrapMode::Overflow;
    return TextLayout::Build(*ui::Font::Get(m_font), m_content, s).Size.x;
}

float Text::PreferredHeight() const {
    TextLayoutSettings s = Settings();
    s.BestFit = false;
    s.VerticalOverflow = VerticalWrapMode::Overflow;
    return TextLayout::Build(*ui::Font::Get(m_font), m_content, s).Size.y;
}

std::shared_ptr<const render::TextRun> Text::RunForQuad(int quad) const {
    if (m_runs.empty() || quad < 0) return nullptr;
    return m_runs[static_cast<std::size_t>(quad) % m_runs.size()];
}

void Text::DecorateDraw(render::DrawCmd& cmd) const {
    if (m_runs.size() == 1) cmd.Text = m_runs.front();
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    m_layout = ComputeLayout();
    m_runs.clear();
    scene::Rect r;
    if (auto* rt = GetRectTransform()) r = rt->GetRect();
    for (const auto& line : m_layout.Lines) {
        for (const auto& run : line.Runs) {
            if (std::all_of(run.Text.begin(), run.Text.end(), [](char c) { return c == ' ' || c == '\t'; }))
                continue;
            auto textRun = std::make_shared<render::TextRun>();
            textRun->Text = run.Text;
            textRun->Font = m_font;
            textRun->FontSize = run.Size;
            textRun->Style = run.Style;
            textRun->MeasuredSize = {run.Width, run.Height};
            m_runs.push_back(std::move(textRun));
            const float left = r.xMin() + run.X, right = left + run.Width;
            const float top = r.yMax() - run.Y, bottom = top - run.Height;
            const render::Color32 c = run.Color;
            vh.AddUIVertexQuad({UIVertex{{left, bottom, 0}, c, {0, 0}}, UIVertex{{left, top, 0}, c, {0, 1}},
                                UIVertex{{right, top, 0}, c, {1, 1}}, UIVertex{{right, bottom, 0}, c, {1, 0}}});
        }
    }
}

}  // namespace platform::ui

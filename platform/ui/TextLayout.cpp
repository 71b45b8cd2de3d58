#include "platform/ui/TextLayout.h"

#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/core/Text.h"
#include "platform/render/FontFace.h"
#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"

namespace platform::ui {

namespace {

constexpr float kEpsilon = 0.01f;
// Summed advances below this share of the width limit fit without asking the face for the
// drawn width (which differs from them by about one per cent on long lines).
constexpr float kCloseToLimit = 0.95f;

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0xA0; }

// Scripts written without spaces: a line may break before or after any of their characters.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

struct SpanStyle {
    render::FontStyle Style;
    int Size;
    render::Color32 Color;
};

struct Item {
    char32_t Cp;
    int Span;
    int Char;  // index among the plain text's characters
};

// Advances, kerning and line metrics through the font, with faces looked up once per
// (size, style).
class Metrics {
public:
    explicit Metrics(const Font& font) : m_font(font) {}

    int Advance(char32_t cp, const SpanStyle& s) {
        if (auto* face = FaceOf(s)) return face->Advance(cp);
        return m_font.GetAdvance(cp, s.Size, s.Style);
    }
    int Kerning(char32_t a, char32_t b, const SpanStyle& s) {
        if (auto* face = FaceOf(s)) return face->Kerning(a, b);
        return 0;
    }
    // The drawn width of a run of one style: the face's own layout of it, which can be a few
    // pixels wider on a long run than the sum of its rounded advances.
    float RunWidth(const std::string& utf8, float advances, const SpanStyle& s) {
        if (auto* face = FaceOf(s)) return static_cast<float>(face->MeasureWidth(utf8));
        return advances;
    }
    render::FontLineMetrics Line(const SpanStyle& s) {
        if (auto* face = FaceOf(s)) return face->Metrics();
        return m_font.GetLineMetrics(s.Size, s.Style);
    }

private:
    const render::FontFace* FaceOf(const SpanStyle& s) {
        auto key = std::pair{s.Size, static_cast<int>(s.Style)};
        auto it = m_faces.find(key);
        if (it == m_faces.end()) it = m_faces.emplace(key, m_font.Face(s.Size, s.Style)).first;
        return it->second.get();
    }

    const Font& m_font;
    std::map<std::pair<int, int>, std::shared_ptr<const render::FontFace>> m_faces;
};

struct Parsed {
    std::vector<RichSpan> Spans;
    std::vector<Item> Items;
};

Parsed Parse(std::string_view text, bool rich) {
    Parsed p;
    std::string clean = Text::IsValidUtf8(text) ? std::string(text) : Text::SanitizeUtf8(text);
    if (rich) {
        p.Spans = RichText::Parse(clean);
    } else if (!clean.empty()) {
        RichSpan span;
        span.Text = clean;
        p.Spans.push_back(std::move(span));
    }
    int index = 0;
    for (std::size_t s = 0; s < p.Spans.size(); ++s) {
        const std::string& t = p.Spans[s].Text;
        for (auto it = t.begin(); it != t.end();) {
            char32_t cp = utf8::unchecked::next(it);
            if (cp == U'\r') {
                ++index;
                continue;
            }
            p.Items.push_back(Item{cp, static_cast<int>(s), index++});
        }
    }
    return p;
}

class Builder {
public:
    Builder(const Font& font, const Parsed& parsed, const TextLayoutSettings& settings, int size)
        : m_metrics(font), m_parsed(parsed), m_settings(settings), m_size(size) {
        for (const auto& span : parsed.Spans) {
            int spanSize = span.Size ? std::clamp(*span.Size, 1, render::FontFace::MaxPixelSize) : size;
            render::Color32 color = settings.Color;
            if (span.Color) {
                color = *span.Color;
                color.a = static_cast<std::uint8_t>((color.a * settings.Color.a + 127) / 255);
            }
            m_styles.push_back(SpanStyle{span.StyleOver(settings.Style), spanSize, color});
        }
    }

    TextLayout Run() {
        TextLayout layout;
        layout.FontSize = m_size;
        const bool wrap = m_settings.HorizontalOverflow == HorizontalWrapMode::Wrap;
        const float limit = m_settings.Extents.x;
        const auto& items = m_parsed.Items;

        // Lines as [first, last) ranges of items.
        std::vector<std::pair<std::size_t, std::size_t>> ranges;
        std::size_t paraStart = 0;
        for (std::size_t i = 0; i <= items.size(); ++i) {
            if (i < items.size() && items[i].Cp != U'\n') continue;
            BreakParagraph(paraStart, i, wrap, limit, ranges);
            paraStart = i + 1;
        }

        // Place the lines.
        float y = 0;
        std::vector<TextLayoutLine> lines;
        for (auto [a, b] : ranges) lines.push_back(MakeLine(a, b));
        for (std::size_t li = 0; li < lines.size(); ++li) {
            lines[li].Y = y;
            y += lines[li].Height * (li + 1 < lines.size() ? m_settings.LineSpacing : 1.0f);
        }
        layout.TotalLines = static_cast<int>(lines.size());
        const bool truncate = m_settings.VerticalOverflow == VerticalWrapMode::Truncate;
        for (auto& line : lines) {
            if (truncate && line.Y + line.Height > m_settings.Extents.y + kEpsilon) break;
            layout.Lines.push_back(std::move(line));
        }
        float height = layout.Lines.empty() ? 0.0f : layout.Lines.back().Y + layout.Lines.back().Height;
        float width = 0;
        for (const auto& line : layout.Lines) width = std::max(width, line.Width);
        layout.Size = {width, height};
        layout.Fits = static_cast<int>(layout.Lines.size()) == layout.TotalLines &&
                      width <= m_settings.Extents.x + kEpsilon && height <= m_settings.Extents.y + kEpsilon;

        // Anchor the block and align each line.
        const int anchor = static_cast<int>(m_settings.Alignment);
        const float h = static_cast<float>(anchor % 3) * 0.5f;  // left, centre, right
        const float v = static_cast<float>(anchor / 3) * 0.5f;  // upper, middle, lower
        const float top = (m_settings.Extents.y - height) * v;
        for (auto& line : layout.Lines) {
            line.X = (m_settings.Extents.x - line.Width) * h;
            line.Y += top;
            for (auto& run : line.Runs) {
                run.X += line.X;
                run.Y += line.Y;
            }
        }
        return layout;
    }

private:
    int Pen(std::size_t i, std::size_t lineStart) {
        const Item& it = m_parsed.Items[i];
        const SpanStyle& s = m_styles[static_cast<std::size_t>(it.Span)];
        int w = m_metrics.Advance(it.Cp, s);
        if (i > lineStart && m_parsed.Items[i - 1].Span == it.Span)
            w += m_metrics.Kerning(m_parsed.Items[i - 1].Cp, it.Cp, s);
        return w;
    }

    float Width(std::size_t a, std::size_t b) {
        float w = 0;
        for (std::size_t i = a; i < b; ++i) w += static_cast<float>(Pen(i, a));
        return w;
    }

    // The drawn width of items [a, b): each span's run as the face lays it out.
    float DrawnWidth(std::size_t a, std::size_t b) {
        const auto& items = m_parsed.Items;
        float w = 0;
        for (std::size_t i = a; i < b;) {
            std::size_t j = i;
            std::string text;
            while (j < b && items[j].Span == items[i].Span)
                utf8::unchecked::append(items[j++].Cp, std::back_inserter(text));
            w += m_metrics.RunWidth(text, Width(i, j), m_styles[static_cast<std::size_t>(items[i].Span)]);
            i = j;
        }
        return w;
    }

    // Whether items [a, b) fit the limit; the summed advances decide, unless they come close
    // to it, where the drawn width does.
    bool Fits(std::size_t a, std::size_t b, float advances, float limit) {
        if (advances > limit + kEpsilon) return false;
        if (advances < limit * kCloseToLimit) return true;
        return DrawnWidth(a, b) <= limit + kEpsilon;
    }

    void BreakParagraph(std::size_t start, std::size_t end, bool wrap, float limit,
                        std::vector<std::pair<std::size_t, std::size_t>>& out) {
        const auto& items = m_parsed.Items;
        if (!wrap) {
            out.emplace_back(start, end);
            return;
        }
        std::size_t lineStart = start;
        float width = 0;
        std::size_t breakAt = 0;  // a line may end before this item; none while not past lineStart
        for (std::size_t i = start; i < end; ++i) {
            char32_t c = items[i].Cp;
            if (i > lineStart) {
                char32_t prev = items[i - 1].Cp;
                if (!IsSpace(c) && (IsSpace(prev) || IsCjk(prev) || IsCjk(c))) breakAt = i;
            }
            float w = static_cast<float>(Pen(i, lineStart));
            if (IsSpace(c) || i == lineStart || Fits(lineStart, i + 1, width + w, limit)) {
                width += w;
                continue;
            }
            // Too wide: end the line at the last break. A line without one is a single word
            // (CJK characters are breaks of their own) that does not fit on a line by itself.
            // Under best fit it stays whole and runs past the edge, which shrinks the size until
            // it fits (Fits reports it when even the smallest does not); otherwise it breaks
            // between its characters, so that it stays inside the rectangle.
            if (breakAt <= lineStart && m_settings.BestFit) {
                width += w;
                continue;
            }
            const std::size_t cut = breakAt > lineStart ? breakAt : i;
            std::size_t lineEnd = cut;
            while (lineEnd > lineStart && IsSpace(items[lineEnd - 1].Cp)) --lineEnd;
            out.emplace_back(lineStart, lineEnd);
            lineStart = cut;
            breakAt = 0;
            width = Width(lineStart, i + 1);
            // A word carried over that is itself too wide breaks between its characters, but
            // under best fit.
            while (!m_settings.BestFit && !Fits(lineStart, i + 1, width, limit) && i > lineStart) {
                std::size_t k = lineStart + 1;
                while (k < i && Fits(lineStart, k + 1, Width(lineStart, k + 1), limit)) ++k;
                out.emplace_back(lineStart, k);
                lineStart = k;
                width = Width(lineStart, i + 1);
            }
        }
        out.emplace_back(lineStart, end);
    }

    TextLayoutLine MakeLine(std::size_t a, std::size_t b) {
        const auto& items = m_parsed.Items;
        TextLayoutLine line;
        float ascent = 0, descent = 0;
        float x = 0;
        for (std::size_t i = a; i < b;) {
            std::size_t j = i;
            while (j < b && items[j].Span == items[i].Span) ++j;
            const SpanStyle& s = m_styles[static_cast<std::size_t>(items[i].Span)];
            TextLayoutRun run;
            for (std::size_t k = i; k < j; ++k)
                utf8::unchecked::append(items[k].Cp, std::back_inserter(run.Text));
            run.Style = s.Style;
            run.Size = s.Size;
            run.Color = s.Color;
            run.X = x;
            run.Width = m_metrics.RunWidth(run.Text, Width(i, j), s);
            auto m = m_metrics.Line(s);
            run.Height = static_cast<float>(m.LineHeight);
            run.Y = static_cast<float>(m.Ascent);  // for now: the run's ascent
            run.FirstChar = items[i].Char;
            run.CharCount = items[j - 1].Char - items[i].Char + 1;
            ascent = std::max(ascent, static_cast<float>(m.Ascent));
            descent = std::max(descent, static_cast<float>(m.LineHeight - m.Ascent));
            x += run.Width;
            line.Text += run.Text;
            line.Runs.push_back(std::move(run));
            i = j;
        }
        if (line.Runs.empty()) {
            auto m = m_metrics.Line(SpanStyle{m_settings.Style, m_size, m_settings.Color});
            ascent = static_cast<float>(m.Ascent);
            descent = static_cast<float>(m.LineHeight - m.Ascent);
            line.FirstChar = a < items.size() ? items[a].Char : (items.empty() ? 0 : items.back().Char + 1);
        } else {
            line.FirstChar = line.Runs.front().FirstChar;
            line.CharCount = items[b - 1].Char - line.FirstChar + 1;
        }
        for (auto& run : line.Runs) run.Y = ascent - run.Y;  // baseline-aligned offset below the line's top
        line.Width = x;
        line.Ascent = ascent;
        line.Height = ascent + descent;
        return line;
    }

    Metrics m_metrics;
    const Parsed& m_parsed;
    const TextLayoutSettings& m_settings;
    int m_size;
    std::vector<SpanStyle> m_styles;
};

}  // namespace

TextLayout TextLayout::Build(const Font& font, std::string_view text, const TextLayoutSettings& settings) {
    if (settings.FontSize <= 0 && !settings.BestFit) return TextLayout{};
    Parsed parsed = Parse(text, settings.RichText);
    auto at = [&](int size, const TextLayoutSettings& s) { return Builder(font, parsed, s, size).Run(); };
    const int maxSize = render::FontFace::MaxPixelSize;
    if (!settings.BestFit) return at(std::min(settings.FontSize, maxSize), settings);

    // Best fit: the largest size that fits, found by halving; the smallest when none fits.
    int lo = std::clamp(settings.BestFitMin, 1, maxSize);
    int hi = std::clamp(settings.BestFitMax, lo, maxSize);
    TextLayoutSettings probe = settings;
    probe.VerticalOverflow = VerticalWrapMode::Overflow;
    int best = lo;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        if (at(mid, probe).Fits) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return at(best, settings);
}

}  // namespace platform::ui

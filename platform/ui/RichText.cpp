/*
 * Turns tagged text into runs of one style in a single left-to-right pass. Parse hands the text
 * after each '<' to ReadTag; a tag it knows first flushes the characters gathered so far, then
 * changes the style state, so a run carries the style in force when its characters were read.
 * Whatever ReadTag refuses stays in the text. StripTags is built on Parse, so both agree on what
 * counts as a tag. Nothing is kept between calls.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/core/Text.h"
#include "platform/scene/FieldTraits.h"

namespace platform::ui {

namespace {

struct NamedColor {
    std::string_view Name;
    render::Color32 Value;
};

// The array size must match the number of entries: a larger one would add entries with an empty
// name, and ParseColor would then accept an empty value as a colour.
constexpr std::array<NamedColor, 22> kNamedColors{{
    {"aqua", {0, 255, 255, 255}},     {"black", {0, 0, 0, 255}},         {"blue", {0, 0, 255, 255}},
    {"brown", {165, 42, 42, 255}},    {"cyan", {0, 255, 255, 255}},      {"darkblue", {0, 0, 160, 255}},
    {"fuchsia", {255, 0, 255, 255}},  {"green", {0, 128, 0, 255}},       {"grey", {128, 128, 128, 255}},
    {"gray", {128, 128, 128, 255}},   {"lightblue", {173, 216, 230, 255}}, {"lime", {0, 255, 0, 255}},
    {"magenta", {255, 0, 255, 255}},  {"maroon", {128, 0, 0, 255}},      {"navy", {0, 0, 128, 255}},
    {"olive", {128, 128, 0, 255}},    {"orange", {255, 165, 0, 255}},    {"purple", {128, 0, 128, 255}},
    {"red", {255, 0, 0, 255}},        {"silver", {192, 192, 192, 255}},  {"teal", {0, 128, 128, 255}},
    {"white", {255, 255, 255, 255}},
}};

enum class Kind { Bold, Italic, Color, Size };

// An opening Color tag must have color set, as Parse dereferences it unchecked; an opening Size
// tag must carry a positive size.
struct Tag {
    Kind kind;
    bool closing = false;
    std::optional<render::Color32> color{};
    int size = 0;
};

Tag Open(Kind kind) { return Tag{kind, false, std::nullopt, 0}; }
Tag Close(Kind kind) { return Tag{kind, true, std::nullopt, 0}; }

// The tag between '<' and '>' (exclusive), if it is one the reader knows.
std::optional<Tag> ReadTag(std::string_view body) {
    if (body == "b") return Open(Kind::Bold);
    if (body == "i") return Open(Kind::Italic);
    if (body == "/b") return Close(Kind::Bold);
    if (body == "/i") return Close(Kind::Italic);
    if (body == "/color") return Close(Kind::Color);
    if (body == "/size") return Close(Kind::Size);
    // The value is compared as written, without trimming, quotes or case folding, so "color=Red"
    // is refused and stays visible text.
    if (body.starts_with("color=")) {
        auto color = RichText::ParseColor(body.substr(6));
        if (!color) return std::nullopt;
        Tag t{Kind::Color};
        t.color = color;
        return t;
    }
    if (body.starts_with("size=")) {
        std::string_view value = body.substr(5);
        // Nine digits at most keep the number within a 32-bit int (999999999 fits), and the digit
        // check below refuses signs and spaces.
        if (value.empty() || value.size() > 9) return std::nullopt;
        for (char c : value)
            if (c < '0' || c > '9') return std::nullopt;
        auto n = Text::ParseInt(value);
        if (!n || *n <= 0) return std::nullopt;
        Tag t{Kind::Size};
        t.size = std::min(*n, RichText::MaxSize);
        return t;
    }
    return std::nullopt;
}

}  // namespace

// A span can only add to the base: a bold span over an Italic base gives BoldAndItalic, and a
// plain span keeps the base as it is.
render::FontStyle RichSpan::StyleOver(render::FontStyle base) const {
    bool bold = Bold || base == render::FontStyle::Bold || base == render::FontStyle::BoldAndItalic;
    bool italic = Italic || base == render::FontStyle::Italic || base == render::FontStyle::BoldAndItalic;
    if (bold && italic) return render::FontStyle::BoldAndItalic;
    if (bold) return render::FontStyle::Bold;
    if (italic) return render::FontStyle::Italic;
    return render::FontStyle::Normal;
}

std::optional<render::Color32> RichText::ParseColor(std::string_view value) {
    // A value starting with '#' is settled here and does not fall through to the names.
    if (!value.empty() && value.front() == '#') {
        auto rgba = scene::field_detail::ParseHexColor(std::string(value));
        if (!rgba) return std::nullopt;
        return render::Color32{(*rgba)[0], (*rgba)[1], (*rgba)[2], (*rgba)[3]};
    }
    for (const auto& named : kNamedColors)
        if (named.Name == value) return named.Value;
    return std::nullopt;
}

std::vector<RichSpan> RichText::Parse(std::string_view text) {
    std::vector<RichSpan> spans;
    // Bold and italic need only a nesting depth, while colour and size need stacks, since closing
    // a tag must bring back the value outside it.
    int bold = 0, italic = 0;
    std::vector<render::Color32> colors;
    std::vector<int> sizes;
    std::string pending;

    auto flush = [&] {
        if (pending.empty()) return;
        RichSpan span;
        span.Bold = bold > 0;
        span.Italic = italic > 0;
        if (!colors.empty()) span.Color = colors.back();
        if (!sizes.empty()) span.Size = sizes.back();
        // Tags that change nothing leave no seam: "a<b></b>b" ends as one span "ab".
        if (!spans.empty() && spans.back().SameStyle(span)) {
            spans.back().Text += pending;
        } else {
            span.Text = std::move(pending);
            spans.push_back(std::move(span));
        }
        pending.clear();
    };
    auto onTag = [&](const Tag& tag) {
        switch (tag.kind) {
            // The floor of 0 keeps a stray closing tag from cancelling a later opening one.
            case Kind::Bold: bold = tag.closing ? std::max(0, bold - 1) : bold + 1; break;
            case Kind::Italic: italic = tag.closing ? std::max(0, italic - 1) : italic + 1; break;
            case Kind::Color:
                if (!tag.closing) {
                    colors.push_back(*tag.color);
                } else if (!colors.empty()) {
                    colors.pop_back();
                }
                break;
            case Kind::Size:
                if (!tag.closing) {
                    sizes.push_back(tag.size);
                } else if (!sizes.empty()) {
                    sizes.pop_back();
                }
                break;
        }
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            // A tag ends at the first '>' unless another '<' comes first (then this '<' is text).
            std::size_t nextOpen = text.find('<', i + 1);
            // Cutting at the next '<' keeps "1 < 2 <b>" right: the first '<' sees only " 2 ",
            // finds no '>' and stays text, and the <b> is still read.
            std::string_view inside = text.substr(i + 1, nextOpen == std::string_view::npos ? std::string_view::npos
                                                                                            : nextOpen - i - 1);
            std::size_t close = inside.find('>');
            if (close != std::string_view::npos) {
                if (auto tag = ReadTag(inside.substr(0, close))) {
                    // Must come before onTag, or the text in front of the tag would take the new
                    // style.
                    flush();
                    onTag(*tag);
                    // close counts from the character after '<', so 2 more covers both brackets:
                    // "<b>" has close 1 and moves 3.
                    i += close + 2;
                    continue;
                }
            }
        }
        pending += text[i];
        ++i;
    }
    flush();
    return spans;
}

std::string RichText::StripTags(std::string_view text) {
    std::string out;
    for (const auto& span : Parse(text)) out += span.Text;
    return out;
}

}  // namespace platform::ui

// RichText: the tolerant reader of the tags a rich text may carry: <color=#RRGGBB>,
// <color=#RRGGBBAA>, <color=name>, <b>, <i> and <size=n>, each closed by its own </color>,
// </b>, </i> or </size>. Tags nest per kind (a closing tag ends the latest open tag of its
// kind). Anything else between '<' and '>' (an unknown tag, a bad colour, a size that is not
// a positive whole number) is plain text and drawn as written; an unclosed tag runs to the
// end; a closing tag with nothing open is dropped. Never fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/DrawList.h"

namespace platform::ui {

// A piece of text with one style. Unset colour and size: the text's own.
struct RichSpan {
    std::string Text;
    bool Bold = false;
    bool Italic = false;
    std::optional<render::Color32> Color;
    std::optional<int> Size;

    // The text's base style with this span's bold and italic added.
    render::FontStyle StyleOver(render::FontStyle base) const;
    bool SameStyle(const RichSpan& other) const {
        return Bold == other.Bold && Italic == other.Italic && Color == other.Color && Size == other.Size;
    }
};

class RichText {
public:
    // Spans in text order; neighbours with the same style are merged; no span is empty.
    static std::vector<RichSpan> Parse(std::string_view text);
    // The text without the tags Parse reads.
    static std::string StripTags(std::string_view text);
    // A colour name ("red", "white", "grey", ...; lower case) or "#RRGGBB[AA]".
    static std::optional<render::Color32> ParseColor(std::string_view value);
    // The largest size a <size> tag may give; larger values are clamped to it.
    static constexpr int MaxSize = 1024;
};

}  // namespace platform::ui

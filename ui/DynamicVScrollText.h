// DynamicVScrollText: a long text shown as a vertical list of word-wrapped lines, of which only
// the rows in view exist (DynamicScrollTextItem is its row). The story pages that show a whole
// text in one scroll area use it; the wrap is also what the text-wrap benchmark measures.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/RecyclingListView.h"

namespace game {

class DynamicVScrollText : public platform::ui::RecyclingListView {
    PF_COMPONENT(DynamicVScrollText, platform::ui::RecyclingListView)
public:
    // The text of each row.
    std::vector<std::string> lines;
    // The last text given to Load.
    std::string m_text;

    // Vertical rows as tall as the row prototype's rect; without a row template or factory the
    // rows are copies of the prototype.
    void Awake() override;

    // Wraps the text at the view's characters per line and shows its lines.
    void Load(const std::string& text);
    // Shows these lines as they are.
    void Load(std::vector<std::string> given);

    // The characters per line: the view's width / 1.5 (cut to an integer), divided (integer
    // division) by the advance of "T" in the font, size and style of the row prototype's first
    // text. Measured once, then kept; a view too narrow or unmeasurable (no prototype text, no
    // width yet) counts 1, so that every character still shows, and is measured again later.
    int CharactersPerLine();

    // The lines of a text at most `perLine` characters (code points) long: white space before a
    // line is skipped, a line breaks at white space (never across a line break) and keeps the
    // longest run that ends before white space or the end of the text. A word longer than a line
    // is cut into runs of `perLine` characters, so no character is lost; white space alone
    // makes no line. perLine below 1 counts as 1.
    static std::vector<std::string> WrapLines(std::string_view text, int perLine);

private:
    int m_charsPerLine = 0;  // 0 until measured
    bool m_warnedNarrow = false;
};

}  // namespace game

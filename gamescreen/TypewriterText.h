// TypewriterText: a rich-text message split once into its plain text and its tag pairs, so
// that a typing animation can show any count of characters with every started tag put back
// and closed at the cut. The rest of the word being typed follows in a transparent span, so the
// word keeps its line while it is typed. Used by the dialogue log's bubbles and the single text
// box; positions count UTF-16 units of the tag-free text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct RichTextTag {
    std::int32_t OpenIndex = 0;    // plain-text position of the opening tag
    std::int32_t CloseIndex = -1;  // plain-text position of its closing tag; -1: never closed
    std::u16string OpenTag;        // as written, brackets included ("<b>")
    std::u16string CloseTag;       // empty while CloseIndex is -1
};

class TypewriterText {
public:
    static constexpr char16_t TagOpener = u'<';
    static constexpr char16_t TagCloser = u'>';
    static constexpr char16_t ClosingMark = u'/';
    static constexpr const char* HiddenOpen = "<color=#00000000>";
    static constexpr const char* HiddenClose = "</color>";

    TypewriterText() = default;
    explicit TypewriterText(const std::string& text) { SetText(text); }

    // Parses a new message, replacing the previous one.
    void SetText(const std::string& text);
    void Clear();

    // Typing steps of the message: the length of PlainText.
    std::int32_t VisibleLength() const { return static_cast<std::int32_t>(m_plain.size()); }
    // The text to show for `count` plain characters (none: all of them), UTF-8. Tags that
    // opened before the cut are put back, properly nested, and those still open are closed at
    // it; a tag opening at or after the cut is left out.
    std::string GetVisibleText(std::optional<std::int32_t> count = std::nullopt) const;

    std::string PlainText() const;
    const std::vector<RichTextTag>& Tags() const { return m_tags; }

private:
    std::u16string m_plain;
    std::vector<RichTextTag> m_tags;
};

}  // namespace game

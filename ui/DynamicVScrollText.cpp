/*
 * Turns a text into rows for the recycling list it derives from. Awake gives the list its row
 * height and, when no row template exists, a factory that copies the prototype. Loading a text
 * measures how many characters fit, wraps the text into `lines`, then passes their count to the
 * list; `lines` is filled first, so the count matches stored rows. The measurement and the row
 * height both come from the row prototype.
 */
#include "ui/DynamicVScrollText.h"

#include <utf8.h>

#include "platform/core/Text.h"
#include "platform/log/Log.h"
#include "platform/scene/Clone.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"

namespace game {

using platform::log::Log;

namespace {

// A line never holds these: they end it like white space, and a line cannot run across them.
bool IsLineBreak(char32_t c) {
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// The white space a line breaks at: the line breaks, tab, and the Unicode space separators.
bool IsWhiteSpace(char32_t c) {
    return c == U' ' || c == U'\t' || IsLineBreak(c) || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

// Without a prototype it returns early, leaving both the row height and the factory unset. A row
// template stops it after the height is set, so the template keeps the job of making rows.
void DynamicVScrollText::Awake() {
    RecyclingListView::Awake();
    SetHorizontal(false);
    SetVertical(true);
    platform::scene::RectTransform* prototype = RowPrototype();
    if (!prototype) {
        Log::Error("DynamicVScrollText '{}' has no row prototype: its rows have no size",
                   GetGameObject().Name());
        return;
    }
    SetRowSize(prototype->Size().y);
    if (RowTemplate()) return;
    platform::Ref<platform::scene::RectTransform> source(prototype);
    // The factory is stored and runs later, so it holds a Ref and its own copy of the name instead
    // of a raw pointer. The Ref is tested on each call, and a prototype that is gone yields null,
    // as does a failed copy.
    SetRowFactory([source, name = GetGameObject().Name()](
                      platform::scene::Transform& content) -> platform::scene::GameObject* {
        if (!source) return nullptr;
        auto copy = platform::scene::CloneTree(source->GetGameObject(), &content);
        if (!copy) {
            Log::Error("DynamicVScrollText '{}': the row prototype does not copy: {}", name, copy.Message());
            return nullptr;
        }
        return copy.Value().Get();
    });
}

int DynamicVScrollText::CharactersPerLine() {
    if (m_charsPerLine > 0) return m_charsPerLine;
    int advance = 0;
    if (platform::scene::RectTransform* prototype = RowPrototype()) {
        auto texts = prototype->GetGameObject().GetComponentsInChildren<platform::ui::Text>(true);
        if (!texts.empty()) {
            const platform::ui::Text& text = *texts.front();
            advance =
                platform::ui::Font::Get(text.Font())->GetAdvance(U'T', text.FontSize(), text.GetFontStyle());
        }
    }
    platform::scene::RectTransform* view = GetTransform().AsRect();
    // With a view 600 wide and an advance of 20, width becomes 400 and a line takes 20 characters.
    // A missing view gives 0 and ends in the fallback of one character.
    const int width = view ? static_cast<int>(view->GetRect().width / 1.5f) : 0;
    const int perLine = advance > 0 ? width / advance : 0;
    if (perLine >= 1) {
        m_charsPerLine = perLine;
        return m_charsPerLine;
    }
    // Not kept: a view measured before it has its width measures again on the next load.
    if (!m_warnedNarrow) {
        // The flag limits the warning to one per component, since an unsuccessful measurement is
        // repeated on the next call.
        m_warnedNarrow = true;
        Log::Warning(
            "DynamicVScrollText '{}': no character fits a line (width {}, advance of T {}); one a line",
            GetGameObject().Name(), width, advance);
    }
    return 1;
}

void DynamicVScrollText::Load(const std::string& text) {
    m_text = text;
    const int perLine = CharactersPerLine();
    lines = WrapLines(text, perLine);
    Log::Info("Your story has {} lines for {} cxline", lines.size(), perLine);
    SetItemCount(static_cast<int>(lines.size()));
}

// Skips wrapping and measuring; `m_text` keeps what the other overload last stored.
void DynamicVScrollText::Load(std::vector<std::string> given) {
    lines = std::move(given);
    SetItemCount(static_cast<int>(lines.size()));
}

// Greedy wrap: "hello big world" at 9 gives "hello big" and "world"; at 8 the limit falls inside
// "big", so the walk goes back to the space after "hello" and gives three lines.
std::vector<std::string> DynamicVScrollText::WrapLines(std::string_view text, int perLine) {
    if (perLine < 1) perLine = 1;
    // Declared outside the if because `text` may point into it for the rest of the function. The
    // unchecked utf8 calls below do no validation, so the input must be valid UTF-8 before the
    // walk starts.
    std::string sanitized;
    if (!platform::Text::IsValidUtf8(text)) {
        sanitized = platform::Text::SanitizeUtf8(text);
        text = sanitized;
    }
    std::vector<std::string> out;
    const char* const end = text.data() + text.size();
    const char* pos = text.data();
    while (pos != end) {
        const char* start = pos;
        // Skipping here also swallows consecutive line breaks: "a\n\nb" gives two lines, with no
        // empty one between them.
        if (IsWhiteSpace(utf8::unchecked::peek_next(pos))) {
            utf8::unchecked::next(pos);
            continue;
        }
        // Walk at most perLine characters; the last place followed by white space (or the end)
        // ends the line. Without one the run is a word longer than a line: cut it there.
        const char* cursor = start;
        const char* lineEnd = nullptr;
        int count = 0;
        while (true) {
            if (cursor == end) {
                lineEnd = cursor;
                break;
            }
            const char32_t c = utf8::unchecked::peek_next(cursor);
            // Tested before the limit, so white space right after the last allowed character still
            // ends the line there: a word of exactly perLine characters stays whole.
            if (IsWhiteSpace(c)) lineEnd = cursor;
            if (IsLineBreak(c) || count == perLine) break;
            utf8::unchecked::next(cursor);
            ++count;
        }
        // "abcdefgh" at 3 comes here twice, for "abc" and "def"; "gh" ends at the end of the text
        // instead.
        if (!lineEnd) lineEnd = cursor;
        out.emplace_back(start, lineEnd);
        // The line starts on a character that is not white space and perLine is at least 1, so
        // lineEnd lies past start and the outer loop moves on each time.
        pos = lineEnd;
    }
    return out;
}

}  // namespace game

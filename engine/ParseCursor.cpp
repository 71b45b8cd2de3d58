/*
 * Splits a script into line views and manages the text storage and argument lists that the block
 * parsers share. Views point into the copy held by Commands, so they must not outlive it.
 */
#include "engine/ParseCursor.h"

#include <functional>
#include <utility>

#include "engine/ScriptText.h"

namespace game {

// Commands is declared before m_text and so is already built when Keep runs here.
ParseCursor::ParseCursor(std::string_view script) : m_text(Commands.Keep(script)) {
    const std::string_view text = m_text;
    // A rough guess at the line count saves most regrowth of the line list.
    TextArray.reserve(text.size() / 32 + 1);
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            // The rest after the last newline is always a line: "a\n" gives "a" and "", and an
            // empty script gives one empty line.
            TextArray.push_back(text.substr(start));
            break;
        }
        TextArray.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string_view ParseCursor::Keep(std::string_view text) {
    if (text.empty()) return {};
    // std::less_equal orders pointers into unrelated buffers, which the built-in operator does not
    // guarantee.
    const std::less_equal<const char*> notAfter;
    if (notAfter(m_text.data(), text.data()) &&
        notAfter(text.data() + text.size(), m_text.data() + m_text.size()))
        return text;
    return Commands.Keep(text);
}

std::span<const std::string_view> ParseCursor::KeepArgs(std::span<const std::string_view> args) {
    const std::span<std::string_view> kept = Commands.KeepArray(args);
    for (std::string_view& arg : kept) arg = Keep(arg);
    return kept;
}

// Depth picks the list, so ArgLists must end in reverse order of creation. A reused list keeps its
// capacity.
ParseCursor::ArgList::ArgList(ParseCursor& cursor)
    : m_cursor(cursor),
      m_args(cursor.m_argDepth < cursor.m_argLists.size() ? cursor.m_argLists[cursor.m_argDepth]
                                                          : cursor.m_argLists.emplace_back()) {
    ++cursor.m_argDepth;
    m_args.clear();
}

std::string_view ParseCursor::LineAt(std::int32_t index) const {
    return HasLine(index) ? ScriptText::Trim(TextArray[static_cast<std::size_t>(index)]) : std::string_view();
}

bool ParseCursor::Fail(std::int32_t index, std::string reason) {
    // The first failure wins; callers that pass it on while unwinding cannot overwrite it.
    if (!Failure) Failure = ScriptParseFailure{index + 1, std::string(LineAt(index)), std::move(reason)};
    return false;
}

}  // namespace game

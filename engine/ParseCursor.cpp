#include "engine/ParseCursor.h"

#include <utility>

#include "engine/ScriptText.h"

namespace game {

ParseCursor::ParseCursor(std::string_view text) {
    // A rough guess at the line count saves most regrowth of the line list.
    TextArray.reserve(text.size() / 32 + 1);
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            TextArray.push_back(text.substr(start));
            break;
        }
        TextArray.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string_view ParseCursor::LineAt(std::int32_t index) const {
    return HasLine(index) ? ScriptText::Trim(TextArray[static_cast<std::size_t>(index)]) : std::string_view();
}

bool ParseCursor::Fail(std::int32_t index, std::string reason) {
    if (!Failure) Failure = ScriptParseFailure{index + 1, std::string(LineAt(index)), std::move(reason)};
    return false;
}

}  // namespace game

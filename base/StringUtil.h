// StringUtil: text helpers shared by the UI framework's name prefixes ("Btn", "Tog", "Url:")
// and the web request labels.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

class StringUtil {
public:
    // The first min(length, count) UTF-16 units of a UTF-8 text; none for a negative count
    // (logged). A supplementary character that would be split in half is left out whole.
    static std::optional<std::string> Truncate(std::string_view utf8, int count);
    // The localised text with each "{index}" (say "{0}") replaced by the value.
    static std::string WithArgument(std::string text, std::string_view index, const std::string& value);
};

}  // namespace game

// InputValidator: the player-name check of the name-input screens (length in UTF-16 units,
// accepted Unicode blocks only) and random identifiers for the analytics record store.
#pragma once

#include <string>
#include <string_view>

namespace game {

class InputValidator {
public:
    // Valid when 1 <= length <= maxLength (UTF-16 units) and every character is accepted.
    static bool IsValidName(std::string_view utf8, int maxLength);
    static bool IsValidName(std::u16string_view text, int maxLength);
    // `count` characters drawn uniformly from a-z and 0-9; empty for a count below 1.
    static std::string RandomAlphanumeric(int count);
};

}  // namespace game

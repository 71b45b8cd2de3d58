// UnicodeRangeTable: the font Unicode-range block table (bits 0 to 122) and the per-character
// test behind player-name validation. InputValidator::IsValidName is its caller.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

struct UnicodeRange {
    std::string Name;
    int Bit = 0;
    int StartRange = 0;
    int EndRange = 0;      // inclusive
    bool Invalid = false;  // characters of this block are refused

    // "{start}-{end} : {name}", the ends as eight lower-case hexadecimal digits.
    std::string ToString() const;
};

class UnicodeRangeTable {
public:
    // Built on the first character test; never unloaded.
    static std::vector<UnicodeRange> Ranges;
    static bool IsLoaded;
    // The refused blocks, in this order.
    static const std::vector<std::string> InvalidBlockNames;

    // True when no UTF-16 unit of the text is refused.
    static bool ValidateString(std::u16string_view text, bool debug);
    static bool ValidateString(std::string_view utf8, bool debug);
    // The first row holding the unit's code point, or null. The pointer stays valid until the
    // next LoadRanges.
    static const UnicodeRange* getCharUnicodeRange(char16_t unit, bool debug);
    // A lone surrogate unit has no code point of its own and reads as U+FFFD.
    static int GetCodePoint(char16_t unit);
    // Rebuilds the table; each named block (first row of that name) is marked refused.
    static void LoadRanges(const std::vector<std::string>* invalidNames);
};

}  // namespace game

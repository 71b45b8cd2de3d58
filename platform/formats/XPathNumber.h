// XPathNumber: evaluates an arithmetic expression the way XPath's number() does, over an
// empty "<r/>" document ("1 + 2 * 3", "10 div 4", "5 mod 3"). Used by script expressions.
#pragma once

#include <string_view>

namespace platform::formats {

struct XPathNumber {
    // NaN for a syntax error or a value that is no number; never throws.
    static double Evaluate(std::string_view expr);
};

}  // namespace platform::formats

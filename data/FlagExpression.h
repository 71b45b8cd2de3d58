// FlagExpression: the number-expression language of scenario flags once every flag name has been
// replaced by its value. ScenarioFlagSet::Compute and Eval run on it; nothing else should.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace game {

class FlagExpression {
public:
    // Longer texts are refused as syntax errors, so a hostile script cannot make one condition
    // cost unbounded time or memory.
    static constexpr std::size_t MaxLength = 4096;

    // The value of a flag-free expression in double precision; none on a syntax error. A value
    // can still be NaN, from 0 / 0 or x % 0.
    // Operators, loosest first: "=" "!=", "<" "<=" ">" ">=", "+" "-", "*" "/" "%" (also spelled
    // "div" and "mod"), unary "-". A comparison counts as 1 or 0 in arithmetic; compared with
    // "=" or "!=" against another value, truth values are compared, as XPath 1.0 does.
    static std::optional<double> Evaluate(std::string_view text, std::size_t maxLength = MaxLength);
};

}  // namespace game

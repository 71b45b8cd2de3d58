// An operator-precedence evaluator with explicit stacks: parenthesis depth costs heap, not
// call stack, so nesting is bounded only by the text length.
#include "data/FlagExpression.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace game {
namespace {

// Neg is the prefix minus, kept apart from Sub because it takes one operand and binds tighter.
// LParen is a marker on the operator stack that shows where a group began; it is not applied.
enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Add, Sub, Mul, Div, Mod, Neg, LParen };

// A higher number binds tighter. In "1 + 2 < 4 = 1" the sum is taken first (3), then the
// comparison (true), then the equality, which gives true.
int Precedence(Op op) {
    switch (op) {
        case Op::Eq:
        case Op::Ne:
            return 1;
        case Op::Lt:
        case Op::Le:
        case Op::Gt:
        case Op::Ge:
            return 2;
        case Op::Add:
        case Op::Sub:
            return 3;
        case Op::Mul:
        case Op::Div:
        case Op::Mod:
            return 4;
        case Op::Neg:
            return 5;
        case Op::LParen:
            return 0;
    }
    return 0;
}

// A value is a number or the truth value of a comparison.
struct Val {
    double Number = 0;
    // Changes how equality compares the value; results of arithmetic leave it false.
    bool IsBool = false;

    double AsNumber() const { return Number; }
    bool AsBool() const { return IsBool ? Number != 0 : (Number != 0 && !std::isnan(Number)); }
};

Val Bool(bool b) {
    return Val{b ? 1.0 : 0.0, true};
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Holds operands and pending operators on two stacks. Evaluate pushes onto both; ReduceWhile takes
// operators off and lets Apply replace their operands with the result.
class Machine {
public:
    bool Apply(Op op) {
        if (op == Op::Neg) {
            if (m_values.empty()) return false;
            // The result is a plain number even for a truth value: "-(1 < 2)" is -1.
            m_values.back() = Val{-m_values.back().AsNumber(), false};
            return true;
        }
        if (m_values.size() < 2) return false;
        // The right operand was pushed last, so it comes off first; swapping the two would turn "5
        // - 3" into -2.
        const Val b = m_values.back();
        m_values.pop_back();
        const Val a = m_values.back();
        m_values.back() = Binary(op, a, b);
        return true;
    }

    static Val Binary(Op op, const Val& a, const Val& b) {
        const double x = a.AsNumber(), y = b.AsNumber();
        switch (op) {
            case Op::Eq:
            case Op::Ne: {
                // One truth value is enough to compare both sides as truth values: "(1 < 2) = 5"
                // is true because 5 is non-zero, while "1 = 5" is false.
                const bool equal = (a.IsBool || b.IsBool) ? a.AsBool() == b.AsBool() : x == y;
                return Bool(op == Op::Eq ? equal : !equal);
            }
            case Op::Lt:
                return Bool(x < y);
            case Op::Le:
                return Bool(x <= y);
            case Op::Gt:
                return Bool(x > y);
            case Op::Ge:
                return Bool(x >= y);
            case Op::Add:
                return Val{x + y};
            case Op::Sub:
                return Val{x - y};
            case Op::Mul:
                return Val{x * y};
            case Op::Div:
                // Division by zero is no error: it gives an infinity, or NaN for 0 / 0.
                return Val{x / y};
            case Op::Mod:
                return Val{std::fmod(x, y)};  // sign of the dividend; x % 0 is NaN
            case Op::Neg:
            case Op::LParen:
                break;
        }
        return Val{kNaN};
    }

    // Reduces while the top operator binds at least as tightly as `prec` (left association).
    bool ReduceWhile(int prec) {
        // Stopping at a parenthesis keeps an operator inside a group from applying one outside it.
        // In "8 - 3 - 2" the second minus finds the first with equal precedence and applies it, so
        // the result is 5 - 2 = 3, not 8 - 1.
        while (!m_ops.empty() && m_ops.back() != Op::LParen && Precedence(m_ops.back()) >= prec) {
            const Op top = m_ops.back();
            m_ops.pop_back();
            if (!Apply(top)) return false;
        }
        return true;
    }

    std::vector<Val> m_values;
    std::vector<Op> m_ops;
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// A "-" never continues a name: every "-" stands apart as an operator before the words are
// read, so "7 div-2" is 7 div (-2).
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.' || IsDigit(c);
}

}  // namespace

// Reads the text once from left to right. Malformed text gives nullopt, while arithmetic oddities
// still give a value, possibly infinite or NaN.
std::optional<double> FlagExpression::Evaluate(std::string_view text, std::size_t maxLength) {
    if (text.size() > maxLength) return std::nullopt;
    Machine m;
    // True wherever a value must come next: at the start, after an operator and after "(". It
    // tells a prefix minus from a subtraction and refuses "1 2" and "* 3".
    bool expectOperand = true;
    std::size_t i = 0;
    const std::size_t n = text.size();
    // Takes any infix operator. Pending operators that bind as tightly are applied before the
    // push, so in "2 * 3 + 4" the 6 is already on the value stack when the plus goes on.
    auto binary = [&](Op op) {
        if (expectOperand) return false;
        if (!m.ReduceWhile(Precedence(op))) return false;
        m.m_ops.push_back(op);
        expectOperand = true;
        return true;
    };
    while (i < n) {
        const char c = text[i];
        if (IsSpace(c)) {
            ++i;
            continue;
        }
        // A point without a digit after it does not start a number; it falls through to the word
        // case and is refused there.
        if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(text[i + 1]))) {
            if (!expectOperand) return std::nullopt;
            std::size_t j = i;
            while (j < n && IsDigit(text[j])) ++j;
            if (j < n && text[j] == '.') {
                ++j;
                while (j < n && IsDigit(text[j])) ++j;
            }
            // from_chars wants a digit before the point; ".5" and "5." are both numbers here.
            std::string digits;
            if (text[i] == '.') digits = "0";
            digits.append(text.substr(i, j - i));
            if (digits.back() == '.') digits.pop_back();
            double value = 0;
            const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            if (res.ec == std::errc::result_out_of_range) {
                // Past the double range, or below its smallest step ("0.000...1"): the latter is 0.
                const bool wholePart = digits.find_first_not_of('0') < digits.find('.');
                // In "0.00...1" the first character other than 0 is the point itself, so there is
                // no whole part and the value is 0. A long "1000..." has its 1 at index 0, before
                // any point, and becomes infinity.
                value = wholePart ? std::numeric_limits<double>::infinity() : 0.0;
            } else if (res.ec != std::errc() || res.ptr != digits.data() + digits.size()) {
                return std::nullopt;
            }
            m.m_values.push_back(Val{value});
            expectOperand = false;
            i = j;
            continue;
        }
        bool ok = true;
        switch (c) {
            case '(':
                if (!expectOperand) return std::nullopt;
                // An operand is still expected, which is why "()" is refused at the closing
                // parenthesis.
                m.m_ops.push_back(Op::LParen);
                ++i;
                continue;
            case ')':
                if (expectOperand) return std::nullopt;
                // Applies the whole group down to its "("; an empty stack afterwards means that
                // the ")" has no partner. The group's value then counts as an operand, so
                // expectOperand stays false.
                if (!m.ReduceWhile(0)) return std::nullopt;
                if (m.m_ops.empty() || m.m_ops.back() != Op::LParen) return std::nullopt;
                m.m_ops.pop_back();
                ++i;
                continue;
            case '-':
                if (expectOperand) {
                    // Reducing here would apply an operator whose right operand has not been read.
                    // In "2 * -3" the multiplication waits, and the negation is applied first
                    // because 5 beats 4.
                    m.m_ops.push_back(Op::Neg);  // prefix: nothing to reduce yet
                } else {
                    ok = binary(Op::Sub);
                }
                ++i;
                break;
            case '+':
                ok = binary(Op::Add);
                ++i;
                break;
            case '*':
                ok = binary(Op::Mul);
                ++i;
                break;
            case '/':
                ok = binary(Op::Div);
                ++i;
                break;
            case '%':
                ok = binary(Op::Mod);
                ++i;
                break;
            case '=':
                // Equality is a single "="; in "==" the second one arrives where an operand is
                // expected and is refused.
                ok = binary(Op::Eq);
                ++i;
                break;
            case '!':
                if (i + 1 >= n || text[i + 1] != '=') return std::nullopt;
                ok = binary(Op::Ne);
                i += 2;
                break;
            case '<':
            case '>': {
                const bool orEqual = i + 1 < n && text[i + 1] == '=';
                const Op op = c == '<' ? (orEqual ? Op::Le : Op::Lt) : (orEqual ? Op::Ge : Op::Gt);
                ok = binary(op);
                i += orEqual ? 2 : 1;
                break;
            }
            default: {
                // The operator words of the underlying notation; any other name is an error.
                std::size_t j = i;
                while (j < n && IsNameChar(text[j])) ++j;
                // The whole word must match, so "div2" is refused. An unknown character such as
                // "$" gives an empty word and is refused too, so the loop cannot stall on it.
                const std::string_view word = text.substr(i, j - i);
                if (word == "div") {
                    ok = binary(Op::Div);
                } else if (word == "mod") {
                    ok = binary(Op::Mod);
                } else {
                    return std::nullopt;
                }
                i = j;
                break;
            }
        }
        if (!ok) return std::nullopt;
    }
    if (expectOperand) return std::nullopt;  // empty text or a dangling operator
    if (!m.ReduceWhile(0)) return std::nullopt;
    if (!m.m_ops.empty() || m.m_values.size() != 1) return std::nullopt;  // an unclosed "("
    // A truth value comes out as 1 or 0: "3 > 2" gives 1.
    return m.m_values.back().AsNumber();
}

}  // namespace game

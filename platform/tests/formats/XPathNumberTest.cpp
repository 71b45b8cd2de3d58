/*
 * Evaluates short XPath expressions and expects exact numbers for good ones, NaN for malformed or
 * non-numeric ones, and infinity for a division by zero.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/formats/XPathNumber.h"

using platform::formats::XPathNumber;

TEST(XPathNumber, EvaluatesArithmeticAndGivesNaNOnErrors) {
    struct Case {
        const char* expr;
        double value;
    };
    const Case cases[] = {{"1 + 2 * 3", 7}, {"10 div 4", 2.5}, {"7 mod 3", 1},   {"-(2 - 5)", 3},
                          {"'12'", 12},     {"1 = 1", 1},      {"floor(2.7)", 2}};
    for (const auto& c : cases) EXPECT_EQ(XPathNumber::Evaluate(c.expr), c.value) << c.expr;
    const char* bad[] = {"", "1 +", "(1", "1) + (2", "abc(", "'x'", "1 2", "nosuch()"};
    for (const char* expr : bad) EXPECT_TRUE(std::isnan(XPathNumber::Evaluate(expr))) << expr;
    // The explicit length of 4 keeps the embedded NUL in the view; a plain literal would end at
    // "1" and evaluate.
    EXPECT_TRUE(std::isnan(XPathNumber::Evaluate(std::string_view("1\0+1", 4))));
    EXPECT_TRUE(std::isinf(XPathNumber::Evaluate("1 div 0")));
}

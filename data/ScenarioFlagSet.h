// ScenarioFlagSet: the scenario flags of a save — named numbers that scripts set and test, and
// named texts that the character layer keeps — with the expression evaluator over the numbers.
// Save records hold three of them; the game manager, the engine and group play read and write them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class ScenarioFlagSet {
public:
    ScenarioFlagSet() = default;
    // A set belongs to the record that holds it; Clone is the one way to copy it.
    ScenarioFlagSet(const ScenarioFlagSet&) = delete;
    ScenarioFlagSet& operator=(const ScenarioFlagSet&) = delete;
    ScenarioFlagSet(ScenarioFlagSet&&) = default;
    ScenarioFlagSet& operator=(ScenarioFlagSet&&) = default;

    // Names are case-sensitive; expressions see only the numeric flags.
    std::map<std::string, float, std::less<>> NumericFlags;
    // Not written by ToJson, so not kept in save files.
    std::map<std::string, std::string, std::less<>> StringFlags;

    // 0 for an empty or absent name.
    float GetValue(std::string_view name) const;
    // Replaces every flag name by its value and computes; 0 when the result is not a number.
    float Eval(std::string_view expression) const;
    // A flag-free expression; NaN on a syntax error (or a text longer than 4,096 characters).
    static float Compute(std::string_view expression);
    // "||" counts as "+", "&&" as "*", "==" as "="; true when the value is above 0.
    bool EvalCondition(std::string_view condition) const;
    // "name = expression", "name++" or "name--"; false when the text is none of them, or when
    // the name is not UTF-8 text (it could not be saved).
    bool Execute(std::string_view statement);

    // "name=value" with "." as decimal separator and no trailing zeros.
    static std::string FormatAssignment(std::string_view name, float value);
    static std::string FormatAssignment(std::string_view name, bool value);
    // The decimal text that expressions use for a value: no exponent, "." separator, shortest
    // form that reads back as the same float. Infinities and NaN get parenthesised expressions
    // that compute to them, so they survive a FormatAssignment / Execute round trip.
    static std::string FormatNumber(float value);

    void Clear();
    // Removes from both dictionaries every name that begins with the prefix.
    void Clear(std::string_view prefix);
    ScenarioFlagSet Clone() const;

    // The numeric flags as one JSON object; the empty text when there is none. An infinity is
    // written as 1e39 (or -1e39), which reads back as the same infinity.
    std::string ToJson() const;
    // Replaces the numeric flags by those of the text; an empty or unreadable text gives none.
    // String flags are untouched.
    void FromJson(std::string_view json);

private:
    std::string Substitute(std::string_view expression) const;
};

}  // namespace game

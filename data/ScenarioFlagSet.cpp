// Flag storage and the textual steps of evaluation: name substitution, the condition mapping and
// the statement forms. The number language itself is FlagExpression.
#include "data/ScenarioFlagSet.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "data/FlagExpression.h"
#include "platform/core/Text.h"
#include "platform/formats/Json.h"
#include "platform/log/Log.h"

namespace game {
namespace {

// Rounded to the nearest float, as the JSON reader does: a flag at FLT_MAX, written out as its
// shortest text 3.4028235e38 (a little above FLT_MAX), reads back as FLT_MAX, not infinity.
using platform::formats::NarrowToFloat;

// Plain ASCII ranges keep the answer independent of the locale and well defined for negative char
// values. Bytes of other UTF-8 letters are no name characters, so Substitute copies them through
// unchanged.
bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9');
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view TrimEnd(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return TrimEnd(s);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    // Goes left to right and does not look at replaced text again, so "|||" with "||" to "+" gives
    // "+|". `from` must not be empty: find would then hit at pos each time and the loop would not
    // end.
    for (std::size_t hit; (hit = text.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
        out.append(text, pos, hit - pos);
        out.append(to);
    }
    out.append(text, pos);
    return out;
}

// A name that is not UTF-8 text would come back from the save file under another name.
bool NameSurvivesSaving(std::string_view name) {
    if (platform::Text::IsValidUtf8(name)) return true;
    platform::log::Log::Warning("Flag name is not UTF-8 text; the statement is not run");
    return false;
}

template <class Map>
void EraseWithPrefix(Map& map, std::string_view prefix) {
    // The names are copied first and erased afterwards, because erasing inside the range-for would
    // invalidate the iterator it stands on. An empty prefix matches every name.
    std::vector<std::string> names;
    for (const auto& entry : map) {
        if (std::string_view(entry.first).starts_with(prefix)) names.push_back(entry.first);
    }
    for (const auto& name : names) map.erase(name);
}

}  // namespace

// A flag that was never set reads as 0, so expressions may use it and "++" on it gives 1.
float ScenarioFlagSet::GetValue(std::string_view name) const {
    if (name.empty()) return 0.0f;
    const auto it = NumericFlags.find(name);
    return it == NumericFlags.end() ? 0.0f : it->second;
}

std::string ScenarioFlagSet::FormatNumber(float value) {
    // These values have no digits to print, so they are written as divisions. The brackets keep
    // the division one operand wherever the name stood, as in 2*(1/0).
    if (std::isnan(value)) return "(0/0)";
    if (std::isinf(value)) return value > 0 ? "(1/0)" : "(-1/0)";
    char buf[64];
    // Fixed notation matters because an exponent's letter would be taken for a flag name when the
    // text goes through Substitute again: with no flag e, "1e+20" would become "10+20". The buffer
    // is large enough: FLT_MAX takes 39 digits, and the tiniest values stay near 50 characters.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

// Makes a single pass and does not scan inserted values again. With a = 1.5 and b1 unset, "a+b1*2"
// becomes "1.5+0*2".
std::string ScenarioFlagSet::Substitute(std::string_view expression) const {
    std::string out;
    out.reserve(expression.size());
    std::size_t i = 0;
    while (i < expression.size()) {
        if (!IsNameStart(expression[i])) {
            out.push_back(expression[i++]);
            continue;
        }
        std::size_t j = i + 1;
        while (j < expression.size() && IsNameChar(expression[j])) ++j;
        out += FormatNumber(GetValue(expression.substr(i, j - i)));
        i = j;
    }
    return out;
}

// Takes numbers only, as no flag names are substituted. An invalid text gives NaN, which a caller
// can tell from a real 0; Eval turns both cases into 0.
float ScenarioFlagSet::Compute(std::string_view expression) {
    const auto value = FlagExpression::Evaluate(expression);
    return value ? NarrowToFloat(*value) : std::numeric_limits<float>::quiet_NaN();
}

float ScenarioFlagSet::Eval(std::string_view expression) const {
    if (expression.size() > FlagExpression::MaxLength) {
        platform::log::Log::Warning("Flag expression of {} characters is longer than {}; it counts as 0",
                                    expression.size(), FlagExpression::MaxLength);
        return 0.0f;
    }
    // Values are longer than names, so the substituted text may outgrow the bound checked above.
    const std::string substituted = Substitute(expression);
    const auto value = FlagExpression::Evaluate(substituted, std::string::npos);
    if (!value) {
        platform::log::Log::Warning("Flag expression is not valid: \"{}\"", expression);
        return 0.0f;
    }
    const float result = NarrowToFloat(*value);
    // A result such as 0/0 counts as 0, so an assignment does not store NaN. Infinities pass
    // through.
    return std::isnan(result) ? 0.0f : result;
}

bool ScenarioFlagSet::EvalCondition(std::string_view condition) const {
    // The bound holds for the text as written: the mapping below shortens it.
    if (condition.size() > FlagExpression::MaxLength) {
        platform::log::Log::Warning("Flag condition of {} characters is longer than {}; it is false",
                                    condition.size(), FlagExpression::MaxLength);
        return false;
    }
    std::string text(condition);
    // Or becomes a sum and and becomes a product, and a total above 0 is true. With a = 1 and b =
    // 0, "a||b" is evaluated as "1+0", giving 1 and true, while "a&&b" is "1*0", giving 0 and
    // false.
    text = ReplaceAll(text, "||", "+");
    text = ReplaceAll(text, "&&", "*");
    text = ReplaceAll(text, "==", "=");
    return Eval(text) > 0.0f;
}

bool ScenarioFlagSet::Execute(std::string_view statement) {
    if (statement.empty()) return false;
    if (statement.size() > FlagExpression::MaxLength) {
        platform::log::Log::Warning("Flag statement of {} characters is longer than {}; not run",
                                    statement.size(), FlagExpression::MaxLength);
        return false;
    }
    const std::size_t eq = statement.find('=');
    if (eq != std::string_view::npos && eq >= 1) {
        const std::string_view name = Trim(statement.substr(0, eq));
        if (name.empty() || !NameSurvivesSaving(name)) return false;
        // The right side is evaluated before the flag is stored, so it sees the old value: with
        // score at 4, "score = score + 1" stores 5. An invalid right side counts as 0 and is
        // stored as that.
        const float value = Eval(statement.substr(eq + 1));
        NumericFlags.insert_or_assign(std::string(name), value);
        return true;
    }
    const std::string_view text = Trim(statement);
    const bool inc = text.ends_with("++");
    if (!inc && !text.ends_with("--")) return false;
    const std::string_view name = TrimEnd(text.substr(0, text.size() - 2));
    if (name.empty() || !NameSurvivesSaving(name)) return false;
    // Float steps of 1 are exact up to 16777216; from there "++" rounds back to the same value.
    const float value = GetValue(name) + (inc ? 1.0f : -1.0f);
    NumericFlags.insert_or_assign(std::string(name), value);
    return true;
}

std::string ScenarioFlagSet::FormatAssignment(std::string_view name, float value) {
    // The result has the form Execute accepts: "score" and 2.5 give "score=2.5", which sets the
    // same value when run.
    std::string out(name);
    out += '=';
    out += FormatNumber(value);
    return out;
}

std::string ScenarioFlagSet::FormatAssignment(std::string_view name, bool value) {
    return FormatAssignment(name, value ? 1.0f : 0.0f);
}

void ScenarioFlagSet::Clear() {
    NumericFlags.clear();
    StringFlags.clear();
}

void ScenarioFlagSet::Clear(std::string_view prefix) {
    EraseWithPrefix(NumericFlags, prefix);
    EraseWithPrefix(StringFlags, prefix);
}

ScenarioFlagSet ScenarioFlagSet::Clone() const {
    ScenarioFlagSet copy;
    // Both maps are copied by name here and emptied by name in Clear, so a further map in the set
    // has to be added in each place.
    copy.NumericFlags = NumericFlags;
    copy.StringFlags = StringFlags;
    return copy;
}

std::string ScenarioFlagSet::ToJson() const {
    // An empty set is saved as an empty text, not as "{}", and FromJson reads that back as an
    // empty set. Only the numeric flags are written.
    if (NumericFlags.empty()) return {};
    platform::formats::JsonValue object = platform::formats::JsonValue::object();
    for (const auto& [name, value] : NumericFlags) {
        // JSON has no infinity; a number beyond the float range reads back as one.
        object[name] = std::isinf(value) ? platform::formats::JsonValue(value > 0 ? 1e39 : -1e39)
                                         : platform::formats::Json::ToValue(value);
    }
    return platform::formats::Json::Dump(object);
}

void ScenarioFlagSet::FromJson(std::string_view json) {
    // Cleared before parsing, so loading replaces the numeric flags instead of merging, and a text
    // that does not parse leaves none of the old ones. The string flags stay.
    NumericFlags.clear();
    if (json.empty()) return;
    auto parsed = platform::formats::Json::Parse(json);
    if (!parsed || !parsed->is_object()) {
        platform::log::Log::Warning("Scenario flags are not a JSON object; the set is left empty: {}",
                                    parsed ? std::string("not an object") : parsed.Message());
        return;
    }
    for (auto it = parsed->begin(); it != parsed->end(); ++it) {
        // One member that is not a number (an infinity is written as null) must not cost the
        // player every other flag of the save.
        if (!it.value().is_number()) {
            platform::log::Log::Warning("Scenario flag \"{}\" is not a number; it is left out", it.key());
            continue;
        }
        NumericFlags.insert_or_assign(it.key(), NarrowToFloat(it.value().get<double>()));
    }
}

}  // namespace game

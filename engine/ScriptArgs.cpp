/*
 * Looks up an argument of one script line by name and turns its text into a string, a list or a
 * typed value. The other readers all go through Text, so a name that is absent and one without a
 * value look alike to them: empty. The strict readers write to out only after a successful read
 * and otherwise return what the cursor's Fail gives.
 */
#include "engine/ScriptArgs.h"

#include <fmt/format.h>

#include "engine/ScenarioScriptParserV1.h"
#include "engine/ScriptText.h"

namespace game {

std::string_view ScriptArgs::Text(std::string_view name) const {
    return ScenarioScriptParserV1::LastNamedValue(m_args, name);
}

std::optional<std::string> ScriptArgs::OptionalText(std::string_view name) const {
    const std::string_view value = Text(name);
    if (value.empty()) return std::nullopt;
    return std::string(value);
}

std::optional<std::vector<std::string>> ScriptArgs::List(std::string_view name) const {
    const std::string_view value = Text(name);
    if (value.empty()) return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Runs once more after the last comma, so n commas give n + 1 parts: "a, ,b" becomes "a", "",
    // "b", and "a," becomes "a", "".
    while (true) {
        const std::size_t comma = value.find(',', start);
        parts.emplace_back(ScriptText::Trim(
            value.substr(start, comma == std::string_view::npos ? value.npos : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return parts;
}

bool ScriptArgs::StrictFloat(std::string_view name, float& out) const {
    const std::string_view value = Text(name);
    // An absent value counts as success, so the caller sets its default in out before the call.
    if (value.empty()) return true;
    const auto read = ScriptText::ReadFloat(value);
    if (!read) return m_cursor.Fail(m_line, fmt::format("\"{}\" is not a number for \"{}\"", value, name));
    out = *read;
    return true;
}

bool ScriptArgs::StrictInt(std::string_view name, std::int32_t& out) const {
    const std::string_view value = Text(name);
    if (value.empty()) return true;
    const auto read = ScriptText::ReadInt(value);
    if (!read) return m_cursor.Fail(m_line, fmt::format("\"{}\" is not an integer for \"{}\"", value, name));
    out = *read;
    return true;
}

bool ScriptArgs::StrictBool(std::string_view name, bool& out) const {
    const std::string_view value = Text(name);
    if (value.empty()) return true;
    const auto read = ScriptText::ReadBool(value);
    if (!read)
        return m_cursor.Fail(m_line, fmt::format("\"{}\" is not true or false for \"{}\"", value, name));
    out = *read;
    return true;
}

}  // namespace game

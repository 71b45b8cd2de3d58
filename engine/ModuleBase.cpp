/*
 * Turns script argument texts into numbers, flags and a map of named texts. The scalar readers
 * treat an unset text and an unreadable one alike, so a caller cannot tell either from the
 * default. ParseNamedArgs leaves its values as text, which those readers can then convert.
 */
#include "engine/ModuleBase.h"

#include "platform/core/Text.h"

namespace game {

using platform::Text;

float ModuleArgs::ParseFloatArg(const std::optional<std::string>& text, float defaultValue) {
    if (!text) return defaultValue;
    return Text::ParseFloat(*text).value_or(defaultValue);
}

int ModuleArgs::ParseIntArg(const std::optional<std::string>& text, int defaultValue) {
    if (!text) return defaultValue;
    return Text::ParseInt(*text).value_or(defaultValue);
}

bool ModuleArgs::ParseBoolArg(const std::optional<std::string>& text, bool defaultValue) {
    if (!text) return defaultValue;
    std::string_view t = Text::Trim(*text);
    if (Text::EqualsIgnoreCase(t, "true")) return true;
    if (Text::EqualsIgnoreCase(t, "false")) return false;
    // Other spellings such as "1" or "yes" are not flags and end here.
    return defaultValue;
}

// With names {"p", "q"}, the arguments "a", "x: 5", "b" give p=a, x=5, q=b: a keyed argument uses
// up no positional name.
std::map<std::string, std::string> ModuleArgs::ParseNamedArgs(
    const std::vector<std::string>& args, int startIndex, const std::vector<std::string>& positionalNames) {
    std::map<std::string, std::string> out;
    std::size_t nextName = 0;
    for (std::size_t i = startIndex < 0 ? 0 : static_cast<std::size_t>(startIndex); i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::size_t colon = arg.find(':');
        // Only the first colon splits, so a value may hold more of them. A leading colon leaves no
        // key, and the argument counts as bare.
        if (colon != std::string::npos && colon > 0) {
            std::string_view key(arg.data(), colon);
            while (!key.empty() &&
                   (key.back() == ' ' || key.back() == '\t' || key.back() == '\r' || key.back() == '\n'))
                key.remove_suffix(1);
            while (!key.empty() && key.back() == '"') key.remove_suffix(1);
            std::string_view value(arg.data() + colon + 1, arg.size() - colon - 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t' ||
                                      value.front() == '\r' || value.front() == '\n'))
                value.remove_prefix(1);
            while (!value.empty() && value.front() == '"') value.remove_prefix(1);
            // A repeated key keeps its last value; bare arguments beyond the positional names are
            // dropped.
            out[std::string(key)] = std::string(value);
        } else if (nextName < positionalNames.size()) {
            out[positionalNames[nextName++]] = arg;
        }
    }
    return out;
}

}  // namespace game

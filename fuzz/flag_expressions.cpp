// Fuzz target: any text as scenario-flag expressions, conditions and statements. The first line
// seeds the flags as JSON; every further line is evaluated, tested as a condition and run as a
// statement. Nothing may crash, Eval never gives NaN, and a refused statement changes nothing.
#include <cmath>
#include <string>
#include <string_view>

#include "data/ScenarioFlagSet.h"
#include "fuzz/FuzzTarget.h"
#include "platform/log/Log.h"

SORVANE_FUZZ_TARGET(flag_expressions) {
    static const bool quiet = (platform::log::Log::SetLevel(platform::log::Level::Off), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);

    game::ScenarioFlagSet flags;
    const std::size_t firstBreak = text.find('\n');
    flags.FromJson(text.substr(0, firstBreak));
    if (firstBreak == std::string_view::npos) return;
    text.remove_prefix(firstBreak + 1);

    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        const float value = flags.Eval(line);
        SORVANE_FUZZ_CHECK(!std::isnan(value));
        const float computed = game::ScenarioFlagSet::Compute(line);
        (void)computed;
        (void)flags.EvalCondition(line);

        const auto before = flags.NumericFlags;
        if (!flags.Execute(line)) SORVANE_FUZZ_CHECK(flags.NumericFlags == before);

        // Flags survive their JSON form.
        game::ScenarioFlagSet back;
        back.FromJson(flags.ToJson());
        for (const auto& [name, v] : flags.NumericFlags) {
            if (std::isnan(v)) continue;
            const auto it = back.NumericFlags.find(name);
            SORVANE_FUZZ_CHECK(it != back.NumericFlags.end() && it->second == v);
        }
    }
}

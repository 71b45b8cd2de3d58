#include "data/RecordConverters.h"

#include "platform/formats/RecordTable.h"

namespace game {

platform::Status FlagSetJsonText::Set(ScenarioFlagSet& out, const platform::Value& v) {
    std::string text;
    if (auto st = platform::formats::WireTraits<std::string>::Set(text, v); !st) return st;
    out.FromJson(text);
    return {};
}

platform::Value FlagSetJsonText::Get(const ScenarioFlagSet& in) { return platform::Value(in.ToJson()); }

platform::Status FlagSetAnyText::Set(ScenarioFlagSet& out, const platform::Value& v) {
    out.FromJson(v.IsString() ? v.AsString() : v.IsNil() ? std::string() : v.ToString());
    return {};
}

}  // namespace game

// Wire converters for the save records' keys whose form is the game's own: scenario flag sets
// sent as the JSON text of their numeric flags. Used in the records' Describe tables
// (platform/formats/RecordTable.h).
#pragma once

#include "data/ScenarioFlagSet.h"
#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace game {

// A string of JSON text; nil reads as none, any other kind is an error.
struct FlagSetJsonText {
    static platform::Status Set(ScenarioFlagSet& out, const platform::Value& v);
    static platform::Value Get(const ScenarioFlagSet& in);
};

// Whatever the server sends is taken in its text form (nil as none); it never fails.
struct FlagSetAnyText {
    static platform::Status Set(ScenarioFlagSet& out, const platform::Value& v);
    static platform::Value Get(const ScenarioFlagSet& in) { return FlagSetJsonText::Get(in); }
};

}  // namespace game

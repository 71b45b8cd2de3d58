// ScriptCommandJson: a parsed script command as the authoring tool reads it, its class name and
// its fields by name. Commands another command points at (a block's end, a choice's options) are
// written as their ids. Used by the command bridge's "ParseScript".
#pragma once

#include <string>
#include <string_view>

#include "platform/formats/Json.h"

namespace game {

class ScenarioCommand;

class ScriptCommandJson {
public:
    // The command's class ("MessageCommand", "ChoiceStartCommand" ...); "ScenarioCommand" for a
    // class this writer does not know.
    static std::string_view ClassName(const ScenarioCommand& command);
    // The command's fields as one object, "Id" first; a command of an unknown class gives its
    // id and its text form under "Text".
    static platform::formats::JsonValue Fields(const ScenarioCommand& command);
};

}  // namespace game

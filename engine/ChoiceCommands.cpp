#include "engine/ChoiceCommands.h"

namespace game {

std::string ChoiceStartCommand::ToString() const { return Prefix() + "CHOICE START"; }

std::string ChoiceItemCommand::ToString() const {
    return Prefix() + "CHOICE : " + Text + " " + "KEY : " + ProductKey;
}

std::string ChoiceEndCommand::ToString() const {
    return Prefix() + "CHOICE END" + (EndScreenClear ? "(CLEAR)" : "");
}

std::string ChoiceRestartCommand::ToString() const { return Prefix() + "CHOICE RESTART"; }

}  // namespace game

#include "engine/ConditionCommands.h"

namespace game {

std::string ConditionStartCommand::ToString() const { return Prefix() + "CONDITION START"; }

std::string ConditionCommand::ToString() const {
    return Prefix() + "CONDITION : exp:" + Exp + ", chara:" + Character + " ";
}

std::string ConditionEndCommand::ToString() const {
    return Prefix() + "CONDITION END" + (EndScreenClear ? "(CLEAR)" : "");
}

}  // namespace game

/*
 * Prints the if/else commands as text and moves the running story into a branch once it is taken.
 */
#include "engine/ConditionCommands.h"

#include "engine/RunningStory.h"

namespace game {

std::string ConditionStartCommand::ToString() const { return Prefix() + "CONDITION START"; }

std::string ConditionCommand::ToString() const {
    return Prefix() + "CONDITION : exp:" + Exp + ", chara:" + Character + " ";
}

std::string ConditionEndCommand::ToString() const {
    return Prefix() + "CONDITION END" + (EndScreenClear ? "(CLEAR)" : "");
}

}  // namespace game

namespace game {

void ConditionCommand::ApplyToEngine(CommandEngine* engine) {
    if (!engine) return;
    // A branch with id 4 continues at 5, the command right after it. Without a running story
    // nothing happens.
    if (RunningStory* story = RunningStory::Current()) story->JumpCommand(Id + 1);
}

}  // namespace game

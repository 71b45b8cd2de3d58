/*
 * Turns the choice commands into readable text and moves the running story past a picked option.
 */
#include "engine/ChoiceCommands.h"

#include "engine/RunningStory.h"

namespace game {

std::string ChoiceStartCommand::ToString() const { return Prefix() + "CHOICE START"; }

std::string ChoiceItemCommand::ToString() const {
    return Prefix().append("CHOICE : ").append(Text).append(" KEY : ").append(ProductKey);
}

std::string ChoiceEndCommand::ToString() const {
    return Prefix() + "CHOICE END" + (EndScreenClear ? "(CLEAR)" : "");
}

std::string ChoiceRestartCommand::ToString() const { return Prefix() + "CHOICE RESTART"; }

}  // namespace game

namespace game {

void ChoiceItemCommand::ApplyToEngine(CommandEngine* engine) {
    if (!engine) return;
    RunningStory* story = RunningStory::Current();
    if (!story) return;
    // An option without an End is saved as well. The jump enters the option's own body: picking
    // option 7 continues at 8.
    if (!End || !End->NoSync) story->SaveGame(true);
    story->JumpCommand(Id + 1);
}

}  // namespace game

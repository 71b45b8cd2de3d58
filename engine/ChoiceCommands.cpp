#include "engine/ChoiceCommands.h"

#include "app/GameManager.h"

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

namespace game {

void ChoiceItemCommand::ApplyToEngine(CommandEngine* engine) {
    if (!engine) return;
    auto* gm = GameManager::Instance();
    if (!gm) return;
    if (!End || !End->NoSync) gm->SaveGame(true);
    gm->JumpCommand(Id + 1);
}

}  // namespace game

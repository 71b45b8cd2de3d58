/*
 * Gives commands a default text and an action doing nothing.
 */
#include "engine/ScenarioCommand.h"

namespace game {

std::string ScenarioCommand::ToString() const { return "ScenarioCommand " + std::to_string(Id); }

void ScenarioCommand::ApplyToEngine(CommandEngine*) {}

}  // namespace game

// Group play's component classes in the type registry, so templates and scenes can name them,
// and the group manager as the runner's room state. Called by RegisterAll (app/GameTypes.h).
#pragma once

namespace game {

void RegisterGroupPlayTypes();

}  // namespace game

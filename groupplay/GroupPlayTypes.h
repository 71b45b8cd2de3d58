// Group play's component classes in the type registry, so templates and scenes can name them.
// Called by RegisterAll (app/GameTypes.h).
#pragma once

namespace game {

void RegisterGroupPlayTypes();

}  // namespace game

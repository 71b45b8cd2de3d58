// RegisterBaseTypes: the component classes of the game's bottom folder in the type registry.
// Called by RegisterAll (app/GameTypes.h).
#pragma once

namespace game {

void RegisterBaseTypes();

}  // namespace game

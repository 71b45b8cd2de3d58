// The component types of the in-game screen, registered with the type registry by RegisterAll.
#pragma once

namespace game {

void RegisterGameScreenTypes();

}  // namespace game

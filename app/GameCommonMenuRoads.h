// GameCommonMenuRoads: the game shell's answer to what the in-game menu asks (CommonMenuRoads):
// the game manager, the in-game UI manager, the scene manager, the app manager and the chat
// launcher. BootGame installs it.
#pragma once

namespace game {

// Makes CommonMenuRoads::Current the game shell's roads; the same every time it runs.
void InstallCommonMenuRoads();

}  // namespace game

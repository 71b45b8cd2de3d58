// GameDebugRoads: the game shell's answer to what the developer tools ask (DebugRoads): the
// scene manager's login reload and matching end, the game manager's saves, the loaded drama's
// serial and its files' cache paths. BootGame installs it.
#pragma once

namespace game {

// Makes DebugRoads::Current the game shell's roads; the same every time it runs.
void InstallDebugRoads();

}  // namespace game

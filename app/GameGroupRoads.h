// GameGroupRoads: the game shell's answer to what the matching pages, the lobby and the avatar
// pages ask (GroupRoads): the scene manager, the app manager, the game manager, the game header
// and the chat launcher. BootGame installs it.
#pragma once

namespace game {

// Makes GroupRoads::Current the game shell's roads; the same every time it runs.
void InstallGroupRoads();

}  // namespace game

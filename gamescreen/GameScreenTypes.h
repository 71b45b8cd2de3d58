// The component types of the in-game screen, registered with the type registry by RegisterAll,
// which also makes the in-game UI the runner's story screen (GameUIStoryScreen).
#pragma once

namespace game {

void RegisterGameScreenTypes();

}  // namespace game

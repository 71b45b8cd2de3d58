// The canvas scene graph's component classes in the type registry, so the game scene and
// templates can name them. Called by RegisterAll (app/GameTypes.h).
#pragma once

namespace game {

void RegisterCanvasTypes();

}  // namespace game

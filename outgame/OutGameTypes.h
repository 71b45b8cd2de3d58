// RegisterOutGameTypes: the out-game screens and modals in the type registry, so templates and
// scenes can name them. Called by RegisterAll (app/GameTypes.h).
#pragma once

namespace game {

void RegisterOutGameTypes();

}  // namespace game

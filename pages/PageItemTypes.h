// The story pages, their items (event countdown, lives row, time-is-up notice, choice buttons)
// and the parts they show in the type registry, so templates can name them. Called by
// RegisterAll (app/GameTypes.h).
#pragma once

namespace game {

void RegisterPageItemTypes();

}  // namespace game

// RegisterDevToolsTypes: the developer tools' components, registered with the scene's type
// registry by the game's type registration.
#pragma once

namespace game {

void RegisterDevToolsTypes();

}  // namespace game

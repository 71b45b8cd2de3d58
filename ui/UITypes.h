// RegisterUITypes: the UI framework's component classes in the type registry, so templates
// and scenes can name them.
#pragma once

namespace game {

void RegisterUITypes();

}  // namespace game

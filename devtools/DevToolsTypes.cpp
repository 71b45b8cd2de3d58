#include "devtools/DevToolsTypes.h"

#include "platform/scene/TypeInfo.h"

// Debug manager.
#include "devtools/DebugManager.h"

// In-game debug overlays.

namespace game {

void RegisterDevToolsTypes() {
    // Debug manager.
    platform::scene::TypeRegistry::Register<DebugManager>();

    // In-game debug overlays.
}

}  // namespace game

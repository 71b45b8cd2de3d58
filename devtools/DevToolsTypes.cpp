#include "devtools/DevToolsTypes.h"

#include "platform/scene/TypeInfo.h"

// Debug manager.
#include "devtools/DebugManager.h"
#include "devtools/DebugMenuModal.h"

// In-game debug overlays.

namespace game {

void RegisterDevToolsTypes() {
    // Debug manager.
    platform::scene::TypeRegistry::Register<DebugManager>();
    platform::scene::TypeRegistry::Register<DebugMenuModal>();

    // In-game debug overlays.
}

}  // namespace game

#include "devtools/DevToolsTypes.h"

#include "platform/scene/TypeInfo.h"

// Debug manager.
#include "devtools/DebugManager.h"
#include "devtools/DebugMenuModal.h"

// In-game debug overlays.
#include "devtools/GameSettingUI.h"
#include "devtools/InGameDebugUI.h"
#include "devtools/InGameSettingsDebugUI.h"

namespace game {

void RegisterDevToolsTypes() {
    // Debug manager.
    platform::scene::TypeRegistry::Register<DebugManager>();
    platform::scene::TypeRegistry::Register<DebugMenuModal>();

    // In-game debug overlays.
    platform::scene::TypeRegistry::Register<GameSettingUI>();
    platform::scene::TypeRegistry::Register<InGameSettingsDebugUI>();
    platform::scene::TypeRegistry::Register<InGameDebugUI>();
}

}  // namespace game

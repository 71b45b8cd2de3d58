#include "devtools/DevToolsTypes.h"

#include "platform/scene/TypeInfo.h"

// Debug manager.
#include "devtools/DebugManager.h"
#include "devtools/DebugMenuModal.h"

// In-game debug overlays.
#include "devtools/GameSettingUI.h"
#include "devtools/InGameDebugUI.h"
#include "devtools/InGameSettingsDebugUI.h"

// Authoring-tool bridge.
#include "base/EditorInteractManager.h"

// Authoring-tool link and announcer.
#include "devtools/TCPServer.h"

// Realtime debug views and test scene.

// Image download test scene.

namespace game {

void RegisterDevToolsTypes() {
    // Debug manager.
    platform::scene::TypeRegistry::Register<DebugManager>();
    platform::scene::TypeRegistry::Register<DebugMenuModal>();

    // In-game debug overlays.
    platform::scene::TypeRegistry::Register<GameSettingUI>();
    platform::scene::TypeRegistry::Register<InGameSettingsDebugUI>();
    platform::scene::TypeRegistry::Register<InGameDebugUI>();

    // Authoring-tool bridge.
    platform::scene::TypeRegistry::Register<EditorInteractManager>();

    // Authoring-tool link and announcer.
    platform::scene::TypeRegistry::Register<TCPServer>();

    // Realtime debug views and test scene.

    // Image download test scene.
}

}  // namespace game

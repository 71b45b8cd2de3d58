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
#include "devtools/RealtimeDebugLogView.h"
#include "devtools/RealtimeDebugMatchingLogView.h"
#include "devtools/RealtimeDebugMenuView.h"
#include "devtools/RealtimeDebugStatusView.h"
#include "devtools/RealtimeTestClient.h"
#include "devtools/RealtimeTestScene.h"

// Image download test scene.
#include "devtools/BackToImagesTest.h"
#include "devtools/ImageTestGame.h"
#include "devtools/PlayerController.h"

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
    platform::scene::TypeRegistry::Register<RealtimeDebugStatusView>();
    platform::scene::TypeRegistry::Register<RealtimeDebugMenuView>();
    platform::scene::TypeRegistry::Register<RealtimeDebugLogView>();
    platform::scene::TypeRegistry::Register<RealtimeDebugMatchingLogView>();
    platform::scene::TypeRegistry::Register<RealtimeTestClient>();
    platform::scene::TypeRegistry::Register<RealtimeTestScene>();

    // Image download test scene.
    platform::scene::TypeRegistry::Register<ImageTestGame>();
    platform::scene::TypeRegistry::Register<BackToImagesTest>();
    platform::scene::TypeRegistry::Register<PlayerController>();
}

}  // namespace game

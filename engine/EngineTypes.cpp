/*
 * Enters the command engine, the scene state manager and the scene modules into the platform's
 * type registry, one Register call per type. RegisterEngineTypes keeps no state of its own.
 */
#include "engine/EngineTypes.h"

#include "engine/BackgroundModule.h"
#include "engine/CameraModule.h"
#include "engine/CanvasModule.h"
#include "engine/CharacterModule.h"
#include "engine/CommandEngine.h"
#include "engine/CommonModule.h"
#include "engine/SceneStateManager.h"
#include "engine/SoundModule.h"
#include "engine/UIModule.h"
#include "platform/scene/TypeInfo.h"

namespace game {

void RegisterEngineTypes() {
    using platform::scene::TypeRegistry;
    // The type is passed only as a template argument, so a further module needs its own line here.
    TypeRegistry::Register<CommandEngine>();
    TypeRegistry::Register<SceneStateManager>();
    TypeRegistry::Register<BackgroundModule>();
    TypeRegistry::Register<CameraModule>();
    TypeRegistry::Register<CanvasModule>();
    TypeRegistry::Register<SoundModule>();
    TypeRegistry::Register<CharacterModule>();
    TypeRegistry::Register<UIModule>();
    TypeRegistry::Register<CommonModule>();
    TypeRegistry::Register<SteamModule>();
}

}  // namespace game

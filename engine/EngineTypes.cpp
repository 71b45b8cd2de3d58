#include "engine/EngineTypes.h"

#include "engine/BackgroundModule.h"
#include "engine/CameraModule.h"
#include "engine/CanvasModule.h"
#include "engine/CharacterModule.h"
#include "engine/CommandEngine.h"
#include "engine/SceneStateManager.h"
#include "engine/SoundModule.h"
#include "platform/scene/TypeInfo.h"

namespace game {

void RegisterEngineTypes() {
    using platform::scene::TypeRegistry;
    TypeRegistry::Register<CommandEngine>();
    TypeRegistry::Register<SceneStateManager>();
    TypeRegistry::Register<BackgroundModule>();
    TypeRegistry::Register<CameraModule>();
    TypeRegistry::Register<CanvasModule>();
    TypeRegistry::Register<CharacterModule>();
    TypeRegistry::Register<SoundModule>();
}

}  // namespace game

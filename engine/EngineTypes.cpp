#include "engine/EngineTypes.h"

#include "engine/CharacterModule.h"
#include "engine/CommandEngine.h"
#include "engine/SceneStateManager.h"
#include "platform/scene/TypeInfo.h"

namespace game {

void RegisterEngineTypes() {
    using platform::scene::TypeRegistry;
    TypeRegistry::Register<CommandEngine>();
    TypeRegistry::Register<SceneStateManager>();
    TypeRegistry::Register<CharacterModule>();
}

}  // namespace game

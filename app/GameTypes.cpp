#include "app/GameTypes.h"

#include "app/GameManager.h"
#include "data/DataTypes.h"
#include "engine/EngineTypes.h"
#include "groupplay/GroupPlayTypes.h"
#include "platform/scene/TypeInfo.h"

namespace game {

void RegisterAll() {
    platform::scene::TypeRegistry::Register<GameManager>();
    RegisterEngineTypes();
    RegisterDataTypes();
    RegisterGroupPlayTypes();
}

}  // namespace game

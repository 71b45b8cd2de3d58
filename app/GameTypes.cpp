#include "app/GameTypes.h"

#include "app/GameManager.h"
#include "canvas/CanvasTypes.h"
#include "data/DataTypes.h"
#include "engine/EngineTypes.h"
#include "groupplay/GroupPlayTypes.h"
#include "platform/scene/TypeInfo.h"

namespace game {

void RegisterAll() {
    platform::scene::TypeRegistry::Register<GameManager>();
    RegisterEngineTypes();
    RegisterCanvasTypes();
    RegisterDataTypes();
    RegisterGroupPlayTypes();
}

}  // namespace game

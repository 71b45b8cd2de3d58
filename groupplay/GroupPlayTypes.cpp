#include "groupplay/GroupPlayTypes.h"

#include "groupplay/GroupScenarioManager.h"
#include "platform/scene/TypeInfo.h"

namespace game {

void RegisterGroupPlayTypes() { platform::scene::TypeRegistry::Register<GroupScenarioManager>(); }

}  // namespace game

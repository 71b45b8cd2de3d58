#include "groupplay/GroupPlayTypes.h"

#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/ModalPresent.h"
#include "platform/scene/TypeInfo.h"

namespace game {

void RegisterGroupPlayTypes() {
    platform::scene::TypeRegistry::Register<GroupScenarioManager>();
    platform::scene::TypeRegistry::Register<GroupScenarioPlaybackController>();
    platform::scene::TypeRegistry::Register<ModalPresent>();
    // The runner reads the room state through it.
    GroupRoomState::SetFinder([]() -> GroupRoomState* { return GroupScenarioManager::Instance(); });
}

}  // namespace game

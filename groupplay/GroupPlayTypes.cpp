/*
 * Registers group play's component types in the type registry and links the runner's room state to
 * the group manager, all in one call.
 */
#include "groupplay/GroupPlayTypes.h"

#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/ModalPresent.h"
#include "groupplay/PresentAssetItem.h"
#include "groupplay/PresentPickerItem.h"
#include "groupplay/PresentSendingAnimItem.h"
#include "platform/scene/TypeInfo.h"

namespace game {

// The room state is handed over as a finder and not as a pointer, so the manager need not exist
// yet when this runs.
void RegisterGroupPlayTypes() {
    platform::scene::TypeRegistry::Register<GroupScenarioManager>();
    platform::scene::TypeRegistry::Register<GroupScenarioPlaybackController>();
    platform::scene::TypeRegistry::Register<ModalPresent>();
    platform::scene::TypeRegistry::Register<PresentAssetItem>();
    platform::scene::TypeRegistry::Register<PresentPickerItem>();
    platform::scene::TypeRegistry::Register<PresentPickerDrag>();
    platform::scene::TypeRegistry::Register<PresentSendingAnimItem>();
    // The runner reads the room state through it.
    GroupRoomState::SetFinder([]() -> GroupRoomState* { return GroupScenarioManager::Instance(); });
}

}  // namespace game

/*
 * Passes the group scenario manager's identity on to the implementer's SetIdentity.
 */
#include "outgame/GroupRoads.h"

#include "groupplay/GroupScenarioManager.h"

namespace game {

bool GroupRoads::TakeRoomIdentity() {
    const GroupScenarioManager* group = GroupScenarioManager::Instance();
    const std::optional<GroupScenarioIdentity> identity =
        group ? group->GetGroupScenarioIdentity() : std::nullopt;
    // A null manager and an absent identity both arrive here as nullopt.
    if (!identity) return false;
    SetIdentity(*identity);
    return true;
}

}  // namespace game

// GroupScenarioManager: the manager of group play (connect, create, join and leave a room).
// Other subsystems ask it whether a room connection is live and whether group play keeps
// automatic advance on.
#pragma once

#include <string>

#include "app/ManagerSingleton.h"

namespace game {

class GroupScenarioManager : public ManagerSingleton<GroupScenarioManager> {
    PF_COMPONENT(GroupScenarioManager, ManagerSingleton<GroupScenarioManager>)
public:
    // On during group play: automatic advance stays enabled.
    bool IsEnabledAutoMode = false;

    // A realtime client exists and is not idle.
    virtual bool IsConnected() const;
    // The name of the joined room ("<kind>_<room id>"); empty while no room is joined.
    virtual std::string JoinedRoomName() const;
};

}  // namespace game

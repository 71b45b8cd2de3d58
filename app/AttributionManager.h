// AttributionManager: reports marketing events (first start of the installation and the like)
// to the attribution service. The desktop has no attribution service; there the events go to
// the log. Created by the global scene manager when it starts.
#pragma once

#include <map>
#include <string>

#include "api/TrackingEventNames.h"
#include "base/ManagerSingleton.h"

namespace game {

class AttributionManager : public ManagerSingleton<AttributionManager> {
    PF_COMPONENT(AttributionManager, ManagerSingleton<AttributionManager>)
public:
    // The live manager; without one, a new object named after the class carries it, under the
    // object "Managers" when that exists.
    static AttributionManager* Instantiate();

    void SendFirstPlay() { SendEvent(TrackingEventNames::FirstPlayGame, {}); }

private:
    void SendEvent(const std::string& name, const std::map<std::string, std::string>& parameters);
};

}  // namespace game

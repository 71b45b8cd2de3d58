#include "groupplay/GroupScenarioManager.h"

namespace game {

// No realtime client exists until room connections are built, so never connected.
bool GroupScenarioManager::IsConnected() const { return false; }

}  // namespace game

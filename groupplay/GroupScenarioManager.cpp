#include "groupplay/GroupScenarioManager.h"

namespace game {

// No realtime client exists until room connections are built, so never connected.
bool GroupScenarioManager::IsConnected() const { return false; }

// Likewise no room can be joined yet.
std::string GroupScenarioManager::JoinedRoomName() const { return {}; }

}  // namespace game

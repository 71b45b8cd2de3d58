#include "groupplay/GroupScenarioManager.h"

namespace game {

bool GroupScenarioManager::IsConnected() const {
    return m_client && m_client->State() != RealtimeClientState::Disconnected;
}

std::string GroupScenarioManager::JoinedRoomName() const {
    const RealtimeRoom* room = m_client ? m_client->Room() : nullptr;
    return room ? room->Name : std::string();
}

void GroupScenarioManager::Update() {
    if (m_client) m_client->Service();
}

}  // namespace game

// GroupScenarioManager: the manager of group play (connect, create, join and leave a room).
// Other subsystems ask it whether a room connection is live and whether group play keeps
// automatic advance on; the runner asks it as the room state of engine/GroupPlay.h.
#pragma once

#include <memory>
#include <string>

#include "base/ManagerSingleton.h"
#include "engine/GroupPlay.h"
#include "groupplay/RealtimeSession.h"

namespace game {

class GroupScenarioManager : public ManagerSingleton<GroupScenarioManager>, public GroupRoomState {
    PF_COMPONENT(GroupScenarioManager, ManagerSingleton<GroupScenarioManager>)
public:
    // On during group play: automatic advance stays enabled.
    bool IsEnabledAutoMode = false;

    // A realtime client exists and is not idle.
    bool IsConnected() const override;
    // Connected and the local player is the room's master client.
    bool IsConnectedAndHost() const { return IsConnected() && IsHost(); }
    // The local player is the room's master client.
    bool IsHost() const override { return m_client && m_client->IsLocalPlayerHost(); }
    bool KeepsAutoMode() const override { return IsEnabledAutoMode; }
    // The realtime client has joined a room.
    bool IsJoinedRoom() const { return m_client && m_client->State() == RealtimeClientState::JoinedRoom; }
    // The name of the joined room ("<kind>_<room id>"); empty while no room is joined.
    std::string JoinedRoomName() const override;

    // The realtime connection; null while group play is not connected.
    RealtimeSession* Client() const { return m_client.get(); }
    void SetClient(std::unique_ptr<RealtimeSession> client) { m_client = std::move(client); }
    // The connection's send tick.
    void Update() override;

private:
    std::unique_ptr<RealtimeSession> m_client;
};

}  // namespace game

// GroupScenarioManager: the manager of group play (connect, create, join and leave a room).
// Other subsystems ask it whether a room connection is live and whether group play keeps
// automatic advance on; the runner asks it as the room state of engine/GroupPlay.h.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/ManagerSingleton.h"
#include "engine/GroupPlay.h"
#include "groupplay/RealtimeSession.h"
#include "platform/routine/Routine.h"

namespace game {

class ScenarioFlagSet;

class GroupScenarioManager : public ManagerSingleton<GroupScenarioManager>, public GroupRoomState {
    PF_COMPONENT(GroupScenarioManager, ManagerSingleton<GroupScenarioManager>)
public:
    // On during group play: automatic advance stays enabled.
    bool IsEnabledAutoMode = false;

    // A realtime client exists, was initialized and is not idle.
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
    // The connection's frame step (RealtimeSession::UpdateSession).
    void Update() override;

    // Leaves the joined room, over the frames that takes; exactly one of the callbacks runs
    // once (either may be empty). With isNotify the room is first told the matching ended
    // (room property "me"), and the leave waits until that went out and a second more. Up to
    // LeaveRoomAttempts attempts, LeaveRoomRetryDelay seconds apart; a client not in a room but
    // connected to the master counts as left after LeaveRoomRefusedWait seconds. An idle client
    // (or none) fails once its attempt is over; so does a leave the service leaves unanswered
    // for LeaveRoomAnswerWait seconds in each of the attempts.
    void LeaveRoom(bool isNotify, std::function<void()> onSuccess, std::function<void()> onFailed);
    static constexpr int LeaveRoomAttempts = 3;
    static constexpr double LeaveRoomRetryDelay = 5.0;
    static constexpr double LeaveRoomRefusedWait = 3.0;
    static constexpr double LeaveRoomNoticeWait = 1.0;
    static constexpr double LeaveRoomAnswerWait = 5.0;

    // The nickname (matching identifier) of the first other room player whose nickname is not
    // the local player's; a player away from the room counts. Empty without a client, a room or
    // such a player.
    std::string GetPartnerNickname() const;

    // Records the numeric flags of both sets on the local player ("name=value" assignments) and
    // sends them to the partner (event 10); with clearAll every room player's flags are
    // cleared first. Nothing without a client; only the clearing without a local player.
    void SetPlayersFlags(const ScenarioFlagSet& endFlags, const ScenarioFlagSet& chapterFlags, bool clearAll);

private:
    platform::routine::Routine CoLeaveRoom(bool isNotify, std::function<void()> onSuccess,
                                           std::function<void()> onFailed);

    std::unique_ptr<RealtimeSession> m_client;
};

}  // namespace game

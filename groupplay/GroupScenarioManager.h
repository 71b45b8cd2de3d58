// GroupScenarioManager: the manager of group play (connect, create, join and leave a room).
// Other subsystems ask it whether a room connection is live and whether group play keeps
// automatic advance on; the runner asks it as the room state of engine/GroupPlay.h. It owns the
// one realtime session and the one voice-chat client; the voice channel of a room is always
// named like the room.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "api/ApiRecordBase.h"
#include "base/ManagerSingleton.h"
#include "engine/GroupPlay.h"
#include "groupplay/RealtimeSession.h"
#include "platform/routine/Routine.h"

namespace game {

class ScenarioFlagSet;
class VoiceChatClient;

class GroupScenarioManager : public ManagerSingleton<GroupScenarioManager>, public GroupRoomState {
    PF_COMPONENT(GroupScenarioManager, ManagerSingleton<GroupScenarioManager>)
public:
    GroupScenarioManager();
    ~GroupScenarioManager() override;

    // On during group play: automatic advance stays enabled.
    bool IsEnabledAutoMode = false;
    // Called with the new id when the realtime client reports another user id than last seen.
    std::function<void(const std::string&)> OnDidChangeRealtimeUserId;

    // Stores the ids, makes a new realtime session for the user and nickname (the matching
    // identifier; the client ends Idle) and, when voice chat is enabled, a voice-chat client for
    // voiceAppId. A session or voice client made before is dropped (and disconnects).
    void Initialize(const std::string& appId, const std::string& userId, const std::string& nickName,
                    const std::string& voiceAppId);
    // A realtime session exists.
    bool IsInitialized() const { return m_client != nullptr; }
    // Not in solo play and the user data allows voice chat.
    bool IsVoiceChatEnabled() const;

    const std::string& RealtimeAppId() const { return m_realtimeAppId; }
    // The realtime user id as last seen.
    const std::string& UserId() const { return m_userId; }
    const std::string& NickName() const { return m_nickName; }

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
    std::vector<PlayerChapterFlags> RoomPlayersChapterFlags() const override;

    // The realtime connection; null while group play is not connected.
    RealtimeSession* Client() const { return m_client.get(); }
    void SetClient(std::unique_ptr<RealtimeSession> client);
    // The voice-chat client; null while voice chat is not set up.
    VoiceChatClient* VoiceClient() const { return m_voiceClient.get(); }
    // Drops the session and the voice-chat client. The dropped realtime client disconnects as
    // it goes: no connection is left open, the service lets the player go from its room (kept
    // for a rejoin only for the room's player time-to-live) and the partner sees it leave.
    void DeleteClient();

    // The voice client's frame step; the connection's (RealtimeSession::UpdateSession), then the
    // user-id watch.
    void Update() override;
    // Releases the voice engine.
    void OnApplicationQuit() override;

    // Each routine runs over the frames it takes and calls exactly one of its callbacks once
    // (either may be empty); they report failure only through onFailed.
    // Connects to the master server; fails at once when the client is not Idle, and at the
    // first state that is neither connecting nor connected (a disconnection or a retry).
    void StartConnection(std::function<void()> onSuccess, std::function<void()> onFailed);
    // Creates the two-seat room; on success (one frame after it was joined) the voice channel
    // of the room's name is asked for first, when voice chat is on. A name in use fails with the
    // service's code in the client's LatestErrorData.
    void CreateRoom(const std::string& roomName, std::function<void()> onSuccess,
                    std::function<void()> onFailed);
    // Joins the room; on success the voice channel of the room's name is asked for first.
    void JoinRoom(const std::string& roomName, std::function<void()> onSuccess,
                  std::function<void()> onFailed);

    // Leaves the joined room, over the frames that takes; exactly one of the callbacks runs
    // once (either may be empty). With isNotify the room is first told the matching ended
    // (room property "me"), and the leave waits until that went out and a second more. Up to
    // LeaveRoomAttempts attempts, LeaveRoomRetryDelay seconds apart; a client not in a room but
    // connected to the master counts as left after LeaveRoomRefusedWait seconds. An idle client
    // (or none) fails once its attempt is over; so does a leave the service leaves unanswered
    // for LeaveRoomAnswerWait seconds in each of the attempts. On success the voice channel is
    // left before onSuccess runs.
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

    // The player's identity in the room: the player id of the room property "pi" (-1 until the
    // host stored it) and the partner's matching identifier; none without a session or room.
    std::optional<GroupScenarioIdentity> GetGroupScenarioIdentity() const;

    // Records the numeric flags of both sets on the local player ("name=value" assignments) and
    // sends them to the partner (event 10); with clearAll every room player's flags are
    // cleared first. Nothing without a client; only the clearing without a local player.
    void SetPlayersFlags(const ScenarioFlagSet& endFlags, const ScenarioFlagSet& chapterFlags, bool clearAll);

private:
    platform::routine::Routine CoConnection(std::function<void()> onSuccess, std::function<void()> onFailed);
    // Creates (or joins) the room, waits for the client to be in it, then joins the voice channel.
    platform::routine::Routine CoEnterRoom(std::string roomName, bool create, std::function<void()> onSuccess,
                                           std::function<void()> onFailed);
    platform::routine::Routine CoLeaveRoom(bool isNotify, std::function<void()> onSuccess,
                                           std::function<void()> onFailed);

    std::string m_realtimeAppId;
    std::string m_userId;
    std::string m_nickName;
    std::unique_ptr<RealtimeSession> m_client;
    std::unique_ptr<VoiceChatClient> m_voiceClient;
};

}  // namespace game

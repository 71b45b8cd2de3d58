// RealtimeClient: the game's connection to the realtime room service, one explicit state machine
// (RealtimeClientState) advanced once per frame. The owner calls Service (dispatch incoming
// commands every 10 ms, send outgoing ones every 100 ms) and then UpdateState (the current
// state's step, then the queued errors), in that order, each frame. The service client's
// notifications only set flags and fill buffers; UpdateState hands what arrived to the Listener
// in a fixed order. A lost connection is retried MaxRetry times, RetryIntervalMs apart.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/IntervalTimer.h"
#include "platform/core/Value.h"
#include "platform/realtime/IServiceClient.h"

namespace game {

enum class RealtimeClientState {
    None = 0,
    Idle = 1,
    Disconnected = 2,
    StartConnectMasterServer = 3,
    ConnectingMasterServer = 4,
    ConnectedMasterServer = 5,
    StartRetryConnectMasterServer = 6,
    RetryConnectingMasterServer = 7,
    StartJoinLobby = 8,
    StartLeaveLobby = 9,
    JoiningLobby = 10,
    JoinedLobby = 11,
    LeavingLobby = 12,
    StartCreateRoom = 13,
    StartJoinRoom = 14,
    StartLeaveRoom = 15,
    JoiningRoom = 16,
    JoinedRoom = 17,
    LeavingRoom = 18,
    StartRetryJoinRoom = 19,
    RetryJoiningRoom = 20,
};
const char* RealtimeClientStateName(RealtimeClientState state);

enum class RealtimeErrorKind {
    None = 0,
    Disconnected = 1,
    RetryFailed = 2,
    CreateRoomFailed = 3,
    JoinRoomFailed = 4,
    JoinRoomFailedByRetry = 5,
};

struct RealtimeErrorData {
    RealtimeErrorKind Error = RealtimeErrorKind::None;
    int Code = 0;
    std::string Message;
};

// What the client hands over in UpdateState. Every operation does nothing by default.
class RealtimeClientListener {
public:
    virtual ~RealtimeClientListener() = default;
    virtual void OnDidConnectMasterServer() {}
    virtual void OnDidJoinLobby() {}
    virtual void OnDidLeaveLobby() {}
    virtual void OnDidJoinRoom(const platform::realtime::RoomInfo& /*room*/) {}
    virtual void OnDidLeaveRoom() {}
    virtual void OnDidEnterPlayer(const platform::realtime::PlayerInfo& /*player*/) {}
    virtual void OnDidLeavePlayer(const platform::realtime::PlayerInfo& /*player*/) {}
    // A string-keyed map of the changes.
    virtual void OnDidUpdateRoomProperties(const platform::Value& /*changes*/) {}
    virtual void OnDidUpdatePlayerProperties(int /*actorNumber*/, const platform::Value& /*changes*/) {}
    // A byte-keyed map (keys 1..255).
    virtual void OnDidReceiveEvent(int /*senderActorNumber*/, std::uint8_t /*code*/,
                                   const platform::Value& /*payload*/) {}
    virtual void OnDidOccurError(RealtimeErrorKind /*kind*/, int /*code*/, const std::string& /*message*/) {}
};

class RealtimeClient : private platform::realtime::ServiceCallbacks {
public:
    // Makes the service client Initialize uses. Tests and the desktop program set it (a loopback
    // hub's client, the room server's address); with none set, Initialize makes a
    // NetServiceClient for ServiceAddress.
    using ServiceFactory = std::function<std::unique_ptr<platform::realtime::IServiceClient>()>;
    static inline ServiceFactory Factory;
    // "tcp://127.0.0.1:PORT": the room server the default service client connects to; empty
    // when none was given (connecting then fails and the retries run out).
    static inline std::string ServiceAddress;

    static constexpr int DefaultMaxRetry = 3;
    static constexpr int IncomingIntervalMs = 10;
    static constexpr int OutgoingIntervalMs = 100;
    static constexpr int RetryIntervalMs = 3000;
    static constexpr int DisconnectTimeoutMs = 30000;
    static constexpr int PlayerTtlMs = 30000;
    static constexpr int EmptyRoomTtlMs = 300000;

    RealtimeClient();
    ~RealtimeClient() override;
    RealtimeClient(const RealtimeClient&) = delete;
    RealtimeClient& operator=(const RealtimeClient&) = delete;

    RealtimeClientListener* Listener = nullptr;

    const std::string& Region() const { return m_region; }
    const std::string& AppId() const { return m_appId; }
    const std::string& AppVersion() const { return m_appVersion; }
    RealtimeClientState State() const { return m_state; }
    // The most recently queued error; reset when an operation is accepted.
    const RealtimeErrorData& LatestErrorData() const { return m_latestError; }
    const std::vector<platform::realtime::RoomListEntry>& RoomList() const { return m_roomList; }
    int RetryCount() const { return m_retryCount; }
    int MaxRetry() const { return m_maxRetry; }

    // Refused (false) when the region is empty.
    bool Initialize(const std::string& region, const std::string& userId, const std::string& nickName);
    void SetUser(const std::string& userId, const std::string& nickName);
    // Each returns false, changing nothing, when refused (see the state table).
    bool Connect(const std::string& appId, const std::string& appVersion);
    bool JoinLobby();
    bool LeaveLobby();
    // Properties: string-keyed maps; empty or nil room properties send none.
    bool CreateRoom(const std::string& roomName, int maxPlayers, const platform::Value& roomProperties,
                    const platform::Value& playerProperties);
    bool JoinRoom(const std::string& roomName, const platform::Value& playerProperties);
    bool RejoinRoom(const std::string& roomName);
    bool LeaveRoom();
    void Disconnect();
    // Payload: a byte-keyed map, not empty; code at most 199; only in JoinedRoom.
    bool RaiseEvent(std::uint8_t code, const platform::Value& payload);
    bool SetPlayerCustomProperties(int actorNumber, const platform::Value& properties);
    bool SetRoomCustomProperties(const platform::Value& properties);

    // The first half of the frame step: dispatch and send, each on its own timer.
    void Service();
    // The second half: the state's step, then the queued errors to the listener.
    void UpdateState();

    std::string GetUserId() const;
    // The service client's current room; null outside one.
    const platform::realtime::RoomInfo* GetCurrentRoom() const;
    bool IsSimulationEnabled() const;

    // Resets LatestErrorData to None, 0 and an empty message (what each accepted operation does).
    void ClearLatestError();

    // Test use: the service client Initialize made; null before.
    platform::realtime::IServiceClient* ServiceClient() { return m_service.get(); }

private:
    // ---- service notifications: flags and buffers only ----
    void OnConnectedToMaster() override;
    void OnDisconnected(platform::realtime::DisconnectCause cause) override;
    void OnCreateRoomFailed(std::int32_t code, const std::string& message) override;
    void OnJoinedRoom() override;
    void OnJoinRoomFailed(std::int32_t code, const std::string& message) override;
    void OnLeftRoom() override;
    void OnJoinedLobby() override;
    void OnLeftLobby() override;
    void OnRoomListUpdate(const std::vector<platform::realtime::RoomListEntry>& entries) override;
    void OnPlayerEnteredRoom(const platform::realtime::PlayerInfo& player) override;
    void OnPlayerLeftRoom(const platform::realtime::PlayerInfo& player) override;
    void OnRoomPropertiesUpdate(const platform::Value& changes) override;
    void OnPlayerPropertiesUpdate(const platform::realtime::PlayerInfo& player,
                                  const platform::Value& changes) override;
    void OnEvent(const platform::realtime::EventData& event) override;

    // ---- UpdateState's checks and steps ----
    // Each check acts (true) only when its flag is set.
    bool CheckDisconnected();
    bool CheckConnectedMasterServer();
    bool CheckOperationFailed();
    bool CheckJoinedRoom();
    bool CheckRetryJoinFailed();
    // Connects to Region's master server; a service that is connected already counts as there.
    void ConnectMasterServer();
    // The Disconnected step: the next attempt once retryTimer elapsed, or Idle when none is left.
    void StepReconnection();
    void MergeRoomList();
    // JoinedRoom: entered and left players, room and player properties, then events.
    void DeliverRoomBuffers();
    void DeliverErrors();
    static platform::Value StringKeysOnly(const platform::Value& table);

    void BeginRoomOperation(RealtimeClientState next);
    void EnqueueError(RealtimeErrorKind kind, int code, const std::string& message);
    void RegisterCallbacks();
    void UnregisterCallbacks();

    std::string m_region;
    std::string m_appId;
    std::string m_appVersion;
    RealtimeClientState m_state = RealtimeClientState::None;
    RealtimeErrorData m_latestError;
    std::vector<platform::realtime::RoomListEntry> m_roomList;
    int m_retryCount = 0;
    int m_maxRetry = DefaultMaxRetry;

    std::unique_ptr<platform::realtime::IServiceClient> m_service;
    bool m_registered = false;

    std::string m_roomName;
    std::uint8_t m_maxPlayers = 0;
    bool m_isRejoin = false;
    std::optional<platform::Value> m_createRoomProperties;

    std::optional<IntervalTimer> m_incomingTimer;
    std::optional<IntervalTimer> m_outgoingTimer;
    std::optional<IntervalTimer> m_retryTimer;

    bool m_isOperationFailed = false;
    bool m_isDisconnected = false;
    bool m_isConnectedMasterServer = false;
    bool m_isInRoom = false;
    bool m_isInLobby = false;
    // A re-entry whose service could not rejoin by itself: join by name once connected.
    bool m_joinOnReconnect = false;

    std::vector<platform::realtime::RoomListEntry> m_roomListUpdates;
    std::vector<platform::realtime::PlayerInfo> m_enteredPlayers;
    std::vector<platform::realtime::PlayerInfo> m_leftPlayers;
    std::optional<platform::Value> m_pendingRoomProperties;
    std::optional<std::map<int, platform::Value>> m_pendingPlayerProperties;
    std::optional<std::deque<platform::realtime::EventData>> m_eventQueue;
    std::optional<std::deque<RealtimeErrorData>> m_errorQueue;
};

}  // namespace game

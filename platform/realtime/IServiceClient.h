// IServiceClient: the narrow client of the realtime room service that the game's RealtimeClient
// drives. Requests are asynchronous: an accepted request (true) is answered later by a
// notification. Notifications reach the callback targets only inside DispatchIncomingCommand, on
// the caller's (main) thread. Two forms: LoopbackServiceClient (in process, LoopbackHub.h) and
// NetServiceClient (over TCP to the room server, NetServiceClient.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/realtime/ServiceTypes.h"

namespace platform::realtime {

// A target of a service client's notifications. Every operation does nothing by default.
class ServiceCallbacks {
public:
    virtual ~ServiceCallbacks() = default;
    virtual void OnConnectedToMaster() {}
    virtual void OnDisconnected(DisconnectCause /*cause*/) {}
    virtual void OnCreatedRoom() {}
    virtual void OnCreateRoomFailed(std::int32_t /*code*/, const std::string& /*message*/) {}
    // The room is CurrentRoom(), its players included (the local one too).
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRoomFailed(std::int32_t /*code*/, const std::string& /*message*/) {}
    virtual void OnLeftRoom() {}
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}
    virtual void OnRoomListUpdate(const std::vector<RoomListEntry>& /*entries*/) {}
    virtual void OnPlayerEnteredRoom(const PlayerInfo& /*player*/) {}
    // The player left (IsInactive: it may come back within the room's player time-to-live) or
    // was removed.
    virtual void OnPlayerLeftRoom(const PlayerInfo& /*player*/) {}
    virtual void OnRoomPropertiesUpdate(const Value& /*changes*/) {}
    virtual void OnPlayerPropertiesUpdate(const PlayerInfo& /*player*/, const Value& /*changes*/) {}
    virtual void OnMasterClientSwitched(const PlayerInfo& /*newMaster*/) {}
    virtual void OnEvent(const EventData& /*event*/) {}
};

class IServiceClient {
public:
    virtual ~IServiceClient() = default;

    // ---- Connection ----
    virtual void SetUser(const std::string& userId, const std::string& nickName) = 0;
    virtual const std::string& UserId() const = 0;
    virtual const std::string& NickName() const = 0;
    virtual void SetDisconnectTimeout(int milliseconds) = 0;
    virtual void SetAppIdAndVersion(const std::string& appId, const std::string& version) = 0;
    // Answered by OnConnectedToMaster, or OnDisconnected when it fails.
    virtual bool ConnectToRegionMaster(const std::string& region) = 0;
    // Connected to the service (master or room); false once the connection is lost or closed.
    virtual bool IsConnected() const = 0;
    // Answered by OnLeftRoom (when in a room), then OnDisconnected with the cause.
    virtual void Disconnect(DisconnectCause cause = DisconnectCause::ClientDisconnect) = 0;

    // ---- Lobby and rooms ----
    virtual bool JoinLobby() = 0;
    virtual bool LeaveLobby() = 0;
    virtual bool CreateRoom(const std::string& name, const RoomOptions& options) = 0;
    virtual bool JoinRoom(const std::string& name) = 0;
    // Enters the room again as the inactive player this user was.
    virtual bool RejoinRoom(const std::string& name) = 0;
    // Only while not connected: connects again and rejoins the room last joined.
    virtual bool ReconnectAndRejoin() = 0;
    // Leaves for good (not staying inactive). Answered by OnLeftRoom, then OnConnectedToMaster.
    virtual bool LeaveRoom() = 0;

    // ---- State ----
    // The local player's properties, sent with the next create or join.
    virtual void SetLocalPlayerCustomProperties(const Value& properties) = 0;
    virtual bool SetPlayerCustomProperties(int actorNumber, const Value& properties) = 0;
    virtual bool SetRoomCustomProperties(const Value& properties) = 0;
    // Code at most MaxEventCode; to the room's other players only.
    virtual bool RaiseEvent(std::uint8_t code, const Value& content, const RaiseOptions& options = {}) = 0;

    // ---- Pumping ----
    // Handles one waiting command (raising its notifications); true while more wait.
    virtual bool DispatchIncomingCommand() = 0;
    virtual void SendOutgoingCommands() = 0;

    // ---- Reading ----
    // The joined room; null outside one.
    virtual const RoomInfo* CurrentRoom() const = 0;
    virtual void AddCallbackTarget(ServiceCallbacks* target) = 0;
    virtual void RemoveCallbackTarget(ServiceCallbacks* target) = 0;
    // The connection simulates a bad network (latency or loss); for debug views.
    virtual bool IsSimulationEnabled() const { return false; }
    // The debug views' timeout test. While on, requests wait unsent and messages unread (both go
    // once it is off), so the connection is lost (Timeout) as a dead network's is once its
    // disconnect time-out passes. It belongs to one connection: the loss, or any other end of the
    // connection, turns it off, so the next connection starts live. False (nothing changed) for
    // a client without the simulation, and for switching it on without a connection.
    virtual bool SetSimulationEnabled(bool /*on*/) { return false; }
};

}  // namespace platform::realtime

// LoopbackHub: the room service in one process, RoomCore behind an inbound queue per client, so
// dispatch and send keep their batching meaning: a client's requests reach the core only at its
// SendOutgoingCommands, and the core's messages wait in the client's queue until its
// DispatchIncomingCommand. Fault switches let tests lose connections, slow delivery, fail a join,
// swallow a client's requests and refuse connections.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/realtime/IServiceClient.h"
#include "platform/realtime/RoomCore.h"

namespace platform::realtime {

class LoopbackServiceClient;

class LoopbackHub : public std::enable_shared_from_this<LoopbackHub> {
public:
    // clockMs: the time the core's time-to-live counts on; the engine's tick (TickCount64) when
    // empty.
    static std::shared_ptr<LoopbackHub> Create(RoomCore::Settings settings = {},
                                               std::function<std::int64_t()> clockMs = {});
    ~LoopbackHub();

    // A new client of this hub; it keeps the hub alive.
    std::unique_ptr<LoopbackServiceClient> CreateClient();
    RoomCore& Core();

    // ---- Fault switches ----
    // The client's connection is lost now: it gets "room left" (when in a room), then
    // "disconnected" with the cause at its next dispatch; the core keeps its player inactive.
    void Disconnect(LoopbackServiceClient& client, DisconnectCause cause);
    // Each message waits this many more dispatch calls of its client before it is handed over.
    void SetLatencyFrames(int frames);
    // The next create or join of any client fails with this code and message.
    void FailNextJoin(std::int32_t code, std::string message);
    // While on, the client's requests are dropped at its send (the connection looks alive).
    void DropOutgoing(LoopbackServiceClient& client, bool on);
    // While on, connecting (ConnectToRegionMaster, ReconnectAndRejoin) fails: the client gets
    // "disconnected" (ConnectFailed) at its next dispatch.
    void SetUnreachable(bool on);

private:
    LoopbackHub();
    struct State;
    std::unique_ptr<State> m_state;
    friend class LoopbackServiceClient;
};

// One connection to the hub. Requests wait in its outbound queue until SendOutgoingCommands
// hands them to the core; the core's messages wait in its inbound queue, and each
// DispatchIncomingCommand hands one over: it updates CurrentRoom, then raises the callbacks.
// Operations that need a connection (or a room) return false without one. Destroying a
// connected client counts as a lost connection.
class LoopbackServiceClient : public IServiceClient {
public:
    ~LoopbackServiceClient() override;
    LoopbackServiceClient(const LoopbackServiceClient&) = delete;
    LoopbackServiceClient& operator=(const LoopbackServiceClient&) = delete;

    void SetUser(const std::string& userId, const std::string& nickName) override;
    const std::string& UserId() const override;
    const std::string& NickName() const override;
    void SetDisconnectTimeout(int milliseconds) override;
    void SetAppIdAndVersion(const std::string& appId, const std::string& version) override;
    // False while connected. The hello goes with the next send.
    bool ConnectToRegionMaster(const std::string& region) override;
    bool IsConnected() const override;
    void Disconnect(DisconnectCause cause = DisconnectCause::ClientDisconnect) override;

    bool JoinLobby() override;
    bool LeaveLobby() override;
    bool CreateRoom(const std::string& name, const RoomOptions& options) override;
    bool JoinRoom(const std::string& name) override;
    bool RejoinRoom(const std::string& name) override;
    // False while connected or before any room was asked for. Rejoins the room last joined or
    // asked for (a loss may come between a join's request and its answer).
    bool ReconnectAndRejoin() override;
    // False outside a room.
    bool LeaveRoom() override;

    void SetLocalPlayerCustomProperties(const Value& properties) override;
    // False outside a room.
    bool SetPlayerCustomProperties(int actorNumber, const Value& properties) override;
    bool SetRoomCustomProperties(const Value& properties) override;
    // False outside a room or with a code past MaxEventCode.
    bool RaiseEvent(std::uint8_t code, const Value& content, const RaiseOptions& options = {}) override;

    bool DispatchIncomingCommand() override;
    void SendOutgoingCommands() override;

    const RoomInfo* CurrentRoom() const override;
    void AddCallbackTarget(ServiceCallbacks* target) override;
    void RemoveCallbackTarget(ServiceCallbacks* target) override;
    // True while the timeout simulation is on, the hub adds latency or drops this client's
    // requests.
    bool IsSimulationEnabled() const override;
    // The timeout simulation: while on, requests wait unsent and messages undispatched (both go
    // once it is off), and once the disconnect time-out passes on the hub's clock (none when it is
    // not above 0) the connection is lost (Timeout). The loss ends it; false without a connection.
    bool SetSimulationEnabled(bool on) override;

    // For tests: the core's peer of the current connection (0 without one), the requests not yet
    // sent and the messages not yet dispatched.
    RoomCore::PeerId Peer() const;
    std::size_t OutgoingCount() const;
    std::size_t IncomingCount() const;
    int DisconnectTimeoutMs() const;

private:
    friend class LoopbackHub;
    explicit LoopbackServiceClient(std::shared_ptr<LoopbackHub> hub);
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace platform::realtime

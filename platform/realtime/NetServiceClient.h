// NetServiceClient: the IServiceClient over TCP to the room server (tools/room-server), one frame
// per request and message (FrameCodec.h). It owns no thread: asio is polled on the caller's
// thread inside DispatchIncomingCommand and SendOutgoingCommands. Requests are framed when
// made and written at the next SendOutgoingCommands; messages are read at either call and
// handed over one per DispatchIncomingCommand, keeping CurrentRoom up to date. A loss (socket
// error, the server closing, a broken frame, nothing heard within the disconnect time-out)
// reports "room left" (when in a room), then "disconnected" with its cause.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/realtime/IServiceClient.h"

namespace platform::realtime {

// Where the room server listens: a loopback host and a port.
struct ServiceEndpoint {
    std::string Host;  // "127.x.y.z" or "::1"
    std::uint16_t Port = 0;
};

// "tcp://127.0.0.1:PORT" (any 127.0.0.0/8 address) or "tcp://[::1]:PORT". Any other host, a
// missing or zero port, or another scheme is refused with the reason.
Result<ServiceEndpoint> ParseServiceAddress(std::string_view address);

class NetServiceClient : public IServiceClient {
public:
    // With no traffic for this long the client sends a Ping, so an idle connection still
    // answers (the server drops one silent for three of its heartbeats).
    static constexpr int PingIntervalMs = 1000;
    // The disconnect time-out until SetDisconnectTimeout: with nothing heard for this long (a
    // connect included) the connection counts as lost (Timeout).
    static constexpr int DefaultDisconnectTimeoutMs = 10000;

    // An address ParseServiceAddress refuses makes every ConnectToRegionMaster report
    // OnDisconnected(ConnectFailed) at the next dispatch.
    explicit NetServiceClient(std::string address);
    ~NetServiceClient() override;
    NetServiceClient(const NetServiceClient&) = delete;
    NetServiceClient& operator=(const NetServiceClient&) = delete;

    void SetUser(const std::string& userId, const std::string& nickName) override;
    const std::string& UserId() const override;
    const std::string& NickName() const override;
    void SetDisconnectTimeout(int milliseconds) override;
    void SetAppIdAndVersion(const std::string& appId, const std::string& version) override;
    // The region is not used: there is one room server per address.
    bool ConnectToRegionMaster(const std::string& region) override;
    bool IsConnected() const override;
    void Disconnect(DisconnectCause cause = DisconnectCause::ClientDisconnect) override;

    bool JoinLobby() override;
    bool LeaveLobby() override;
    bool CreateRoom(const std::string& name, const RoomOptions& options) override;
    bool JoinRoom(const std::string& name) override;
    bool RejoinRoom(const std::string& name) override;
    bool ReconnectAndRejoin() override;
    bool LeaveRoom() override;

    void SetLocalPlayerCustomProperties(const Value& properties) override;
    bool SetPlayerCustomProperties(int actorNumber, const Value& properties) override;
    bool SetRoomCustomProperties(const Value& properties) override;
    bool RaiseEvent(std::uint8_t code, const Value& content, const RaiseOptions& options = {}) override;

    bool DispatchIncomingCommand() override;
    void SendOutgoingCommands() override;

    const RoomInfo* CurrentRoom() const override;
    void AddCallbackTarget(ServiceCallbacks* target) override;
    void RemoveCallbackTarget(ServiceCallbacks* target) override;

    // ---- For tests ----
    // The connection breaks now, as a network loss would: the socket is closed without a word
    // to the server, which keeps the player inactive; reported at the next dispatch as room
    // left, then disconnected (ConnectionLost).
    void SimulateConnectionLoss();
    // While on, nothing is written or read; the disconnect time-out still runs. The connection's
    // end (lost or closed) turns it off; false without a connection.
    bool SetSimulationEnabled(bool on) override;
    bool IsSimulationEnabled() const override;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace platform::realtime

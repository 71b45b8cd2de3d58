// A service client of the in-process hub that hands every operation to the hub's client it
// holds. A test's wrapper derives from it and overrides only what it adds (recording, injected
// notifications).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/realtime/IServiceClient.h"
#include "platform/realtime/LoopbackHub.h"

namespace platform::testing {

// Passes each call of the service interface straight to the one hub client it owns and returns
// that client's answer unchanged. It keeps no state of its own, so user, room, connection and
// callback targets all live in the inner client. A derived wrapper overrides a method, does its
// extra work and calls this class's version to let the operation go on.
class ForwardingServiceClient : public realtime::IServiceClient {
public:
    // Takes sole ownership. The pointer must not be null, since every method dereferences it
    // without a check.
    explicit ForwardingServiceClient(std::unique_ptr<realtime::LoopbackServiceClient> inner)
        : m_inner(std::move(inner)) {}

    // The hub's client behind this one (for the hub's fault switches).
    realtime::LoopbackServiceClient& Loopback() { return *m_inner; }

    void SetUser(const std::string& userId, const std::string& nickName) override {
        m_inner->SetUser(userId, nickName);
    }
    // The reference comes from the inner client, so it must not be used after this wrapper is
    // destroyed.
    const std::string& UserId() const override { return m_inner->UserId(); }
    const std::string& NickName() const override { return m_inner->NickName(); }
    void SetDisconnectTimeout(int milliseconds) override { m_inner->SetDisconnectTimeout(milliseconds); }
    void SetAppIdAndVersion(const std::string& appId, const std::string& version) override {
        m_inner->SetAppIdAndVersion(appId, version);
    }
    bool ConnectToRegionMaster(const std::string& region) override {
        return m_inner->ConnectToRegionMaster(region);
    }
    bool IsConnected() const override { return m_inner->IsConnected(); }
    void Disconnect(realtime::DisconnectCause cause) override { m_inner->Disconnect(cause); }
    bool JoinLobby() override { return m_inner->JoinLobby(); }
    bool LeaveLobby() override { return m_inner->LeaveLobby(); }
    bool CreateRoom(const std::string& name, const realtime::RoomOptions& options) override {
        return m_inner->CreateRoom(name, options);
    }
    bool JoinRoom(const std::string& name) override { return m_inner->JoinRoom(name); }
    bool RejoinRoom(const std::string& name) override { return m_inner->RejoinRoom(name); }
    // Runs the inner client's own method, so an override of RejoinRoom in a derived wrapper is not
    // called from here. A wrapper that records rejoins has to override both.
    bool ReconnectAndRejoin() override { return m_inner->ReconnectAndRejoin(); }
    bool LeaveRoom() override { return m_inner->LeaveRoom(); }
    void SetLocalPlayerCustomProperties(const Value& properties) override {
        m_inner->SetLocalPlayerCustomProperties(properties);
    }
    bool SetPlayerCustomProperties(int actorNumber, const Value& properties) override {
        return m_inner->SetPlayerCustomProperties(actorNumber, properties);
    }
    bool SetRoomCustomProperties(const Value& properties) override {
        return m_inner->SetRoomCustomProperties(properties);
    }
    // An override that only records must still call this version, or the event never reaches the
    // hub's client.
    bool RaiseEvent(std::uint8_t code, const Value& content, const realtime::RaiseOptions& options) override {
        return m_inner->RaiseEvent(code, content, options);
    }
    bool DispatchIncomingCommand() override { return m_inner->DispatchIncomingCommand(); }
    void SendOutgoingCommands() override { m_inner->SendOutgoingCommands(); }
    // The pointer is the inner client's own answer; nothing is copied or kept here.
    const realtime::RoomInfo* CurrentRoom() const override { return m_inner->CurrentRoom(); }
    // Targets are registered with the inner client, not here, so its notifications do not pass
    // through this wrapper. A wrapper that injects notifications must override this to note the
    // targets itself.
    void AddCallbackTarget(realtime::ServiceCallbacks* target) override {
        m_inner->AddCallbackTarget(target);
    }
    // Must get the same pointer that was added, and an override that notes targets in
    // AddCallbackTarget needs its counterpart here.
    void RemoveCallbackTarget(realtime::ServiceCallbacks* target) override {
        m_inner->RemoveCallbackTarget(target);
    }
    bool IsSimulationEnabled() const override { return m_inner->IsSimulationEnabled(); }
    bool SetSimulationEnabled(bool on) override { return m_inner->SetSimulationEnabled(on); }

private:
    std::unique_ptr<realtime::LoopbackServiceClient> m_inner;
};

}  // namespace platform::testing

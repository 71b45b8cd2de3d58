/*
 * Holds one realtime client and, between joining and leaving, one model of the room, and passes
 * the client's room callbacks on to that model. Initialize comes first, then StartRealtimeTest,
 * with ManagedUpdate each frame to send what the room has pending and let the client work. Player,
 * property and event callbacks that arrive while there is no room change nothing.
 */
#include "devtools/RealtimeTestClient.h"

#include "devtools/RealtimeDebugStatusView.h"
#include "platform/log/Log.h"
#include "platform/scene/Schema.h"

namespace game {

using platform::log::Log;

void RealtimeTestClient::Describe(platform::scene::Schema<RealtimeTestClient>& s) {
    s.Field("appId", &RealtimeTestClient::appId);
}

RealtimeTestClient::RealtimeTestClient() = default;

// Members are destroyed in reverse order, m_room before m_client, so a callback raised while the
// client goes would touch a room already destroyed.
RealtimeTestClient::~RealtimeTestClient() {
    // The client disconnects as it goes; nothing it says then reaches a half-destroyed listener.
    if (m_client) m_client->Listener = nullptr;
}

void RealtimeTestClient::Initialize(const std::string& userId, const std::string& nickName) {
    // The old room and client end in this method, so pointers taken earlier from Room, LocalPlayer
    // or Client must be fetched again.
    m_room.reset();
    m_timeoutSimulated = false;
    m_client = std::make_unique<RealtimeClient>();
    m_client->Listener = this;
    // A failure is only logged and the client stays in place, so a non-null Client() does not show
    // that this succeeded.
    if (!m_client->Initialize(Region, userId, nickName))
        Log::Error("Realtime test: the client did not initialize");
}

bool RealtimeTestClient::StartRealtimeTest() {
    if (!m_client) return false;
    if (appId.empty()) {
        Log::Warning("Realtime test: no app id is set; the client does not connect");
        return false;
    }
    return m_client->Connect(appId, AppVersion);
}

void RealtimeTestClient::ManagedUpdate() {
    if (!m_client) return;
    // The room is dropped by OnDidLeaveRoom, not by a change of state, so it can still be held
    // outside JoinedRoom; its changes then stay pending.
    if (m_room && m_client->State() == RealtimeClientState::JoinedRoom) m_room->SendPending(*m_client);
    m_client->Service();
    m_client->UpdateState();
}

bool RealtimeTestClient::CanPlayScenario() const {
    return m_client && m_client->State() == RealtimeClientState::JoinedRoom && m_room && m_room->IsFull() &&
           m_room->RoomProperties.Status() == TestScenarioStatus::Playing;
}

bool RealtimeTestClient::SimulateTimeout(bool on) {
    platform::realtime::IServiceClient* service = m_client ? m_client->ServiceClient() : nullptr;
    if (!service || !service->SetSimulationEnabled(on)) {
        Log::Warning("Realtime test: the service connection cannot switch its timeout simulation {}",
                     on ? "on" : "off");
        return false;
    }
    // Set only after the service agreed, so a refused switch leaves the flag at its former value.
    m_timeoutSimulated = on;
    return true;
}

void RealtimeTestClient::OnDidConnectMasterServer() { Log::Info("OnDidConnectMasterServer"); }
void RealtimeTestClient::OnDidJoinLobby() { Log::Info("OnDidJoinLobby"); }
void RealtimeTestClient::OnDidLeaveLobby() { Log::Info("OnDidLeaveLobby"); }

void RealtimeTestClient::OnDidJoinRoom(const platform::realtime::RoomInfo& room) {
    Log::Info("OnDidJoinRoom");
    // The model starts without players, even the local one; they come through OnDidEnterPlayer,
    // which ignores them unless the room exists.
    m_room = std::make_unique<TestRoom>(room);
}

void RealtimeTestClient::OnDidLeaveRoom() {
    Log::Info("OnDidLeaveRoom");
    m_room.reset();
}

void RealtimeTestClient::OnDidEnterPlayer(const platform::realtime::PlayerInfo& player) {
    Log::Info("OnDidCreatePlayer: {}", player.NickName);
    if (m_room) m_room->AddPlayer(player);
}

void RealtimeTestClient::OnDidLeavePlayer(const platform::realtime::PlayerInfo& player) {
    Log::Info("OnDidRemovePlayer: {}", player.NickName);
    if (m_room) m_room->RemovePlayer(player);
}

void RealtimeTestClient::OnDidUpdateRoomProperties(const platform::Value& changes) {
    if (m_room) m_room->OnRoomPropertiesChanged(changes);
}

void RealtimeTestClient::OnDidUpdatePlayerProperties(int actorNumber, const platform::Value& changes) {
    if (m_room) m_room->OnPlayerPropertiesChanged(actorNumber, changes);
}

void RealtimeTestClient::OnDidReceiveEvent(int senderActorNumber, std::uint8_t code,
                                           const platform::Value& payload) {
    if (m_room) m_room->OnEvent(senderActorNumber, code, payload);
}

void RealtimeTestClient::OnDidOccurError(RealtimeErrorKind kind, int code, const std::string& message) {
    // Only a lost connection clears the flag; a failed join or create leaves it as it was.
    if (kind == RealtimeErrorKind::Disconnected) m_timeoutSimulated = false;
    Log::Warning("{}: code={}, message={}", RealtimeErrorKindName(kind), code, message);
}

}  // namespace game

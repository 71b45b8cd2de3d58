/*
 * Turns an asynchronous realtime service into a state machine that UpdateState advances. A request
 * such as JoinRoom only checks the state, stores its arguments and picks a Start state; the next
 * UpdateState issues the service call and later ones wait for the outcome. Service pumps the
 * connection, whose notifications merely set flags or fill buffers; UpdateState reads these and
 * makes the Listener calls. Both therefore have to be called regularly, and true from such a
 * request means accepted, not done. A lost connection leads to Disconnected, where timed retries
 * reconnect or rejoin.
 */
#include "groupplay/RealtimeClient.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <utility>

#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/realtime/NetServiceClient.h"

namespace game {

using platform::Value;
using platform::log::Log;
namespace rt = platform::realtime;

// Both are statics shared by all clients and are read in Initialize, so a change reaches a client
// only at its next Initialize.
PF_STATIC_RESET(RealtimeClient_Statics, [] {
    RealtimeClient::Factory = nullptr;
    RealtimeClient::ServiceAddress.clear();
});

namespace {

// One Service call hands over at most this many waiting commands; the rest wait for the next
// one, so a service that never runs dry cannot hold the frame.
constexpr int MaxDispatchPerService = 4096;

// Room and player properties travel with string keys only; other keys are dropped (the service
// refuses them).
Value StringKeyedTable(const Value& properties, const char* what) {
    // Properties that are no map give an empty table, so CreateRoom and JoinRoom can be called
    // without any.
    Value table = Value::Map();
    const platform::ValueMap* map = properties.GetMap();
    if (!map) return table;
    for (const auto& [key, value] : *map) {
        if (key.IsString())
            table.Set(key, value);
        else
            Log::Warning("Realtime {}: the key {} is no string; the entry is dropped", what, key.ToString());
    }
    return table;
}

// An event payload as the service carries it: byte keys 1..255. An integer key in that range
// becomes a byte key; any other key is dropped.
Value ByteKeyedTable(const Value& payload, std::uint8_t code) {
    // With the keys 1, 0 and 300 only 1 is sent. Key 0 is refused here just as PayloadKey refuses
    // it on the way in.
    Value table = Value::Map();
    for (const auto& [key, value] : payload.AsMap()) {
        if (key.IsInteger() && key.Integer() >= 1 && key.Integer() <= 255)
            table.Set(static_cast<std::uint8_t>(key.Integer()), value);
        else
            Log::Warning("Realtime event {}: the key {} is no byte; the entry is dropped", code,
                         key.ToString());
    }
    return table;
}

// A received key as an event payload key: a string parsed as a whole decimal byte, or a byte
// as it is; nothing for key 0 and every other key.
std::optional<std::uint8_t> PayloadKey(const platform::ValueKey& key) {
    // Examples: "12" and "012" give 12; "12a" stops before its end, "256" and "-1" are out of
    // range, "+5" does not parse, and "0" is refused below. An integer key that is not of the Byte
    // kind is dropped as well.
    int n = 0;
    if (key.IsString()) {
        const std::string& s = key.String();
        const char* end = s.data() + s.size();
        auto [p, ec] = std::from_chars(s.data(), end, n);
        if (s.empty() || ec != std::errc() || p != end || n < 0 || n > 255) return std::nullopt;
    } else if (key.Kind() == platform::ValueKind::Byte) {
        n = static_cast<int>(key.Integer());
    } else {
        return std::nullopt;
    }
    if (n == 0) return std::nullopt;
    return static_cast<std::uint8_t>(n);
}

// Gathers several updates into one table, so that two changes of the same key between two
// deliveries reach the listener as one entry. A value that is no map yet, such as a newly made
// entry for an actor, is replaced by an empty map first.
void MergeInto(Value& into, const Value& changes) {
    if (!into.IsMap()) into = Value::Map();
    for (const auto& [key, value] : changes.AsMap()) into.Set(key, value);
}

}  // namespace

// The names are string literals, so the pointer stays valid for good. A value outside the enum,
// for instance from a cast, falls through the switch to "Unknown".
const char* RealtimeClientStateName(RealtimeClientState state) {
    switch (state) {
        case RealtimeClientState::None: return "None";
        case RealtimeClientState::Idle: return "Idle";
        case RealtimeClientState::Disconnected: return "Disconnected";
        case RealtimeClientState::StartConnectMasterServer: return "StartConnectMasterServer";
        case RealtimeClientState::ConnectingMasterServer: return "ConnectingMasterServer";
        case RealtimeClientState::ConnectedMasterServer: return "ConnectedMasterServer";
        case RealtimeClientState::StartRetryConnectMasterServer: return "StartRetryConnectMasterServer";
        case RealtimeClientState::RetryConnectingMasterServer: return "RetryConnectingMasterServer";
        case RealtimeClientState::StartJoinLobby: return "StartJoinLobby";
        case RealtimeClientState::StartLeaveLobby: return "StartLeaveLobby";
        case RealtimeClientState::JoiningLobby: return "JoiningLobby";
        case RealtimeClientState::JoinedLobby: return "JoinedLobby";
        case RealtimeClientState::LeavingLobby: return "LeavingLobby";
        case RealtimeClientState::StartCreateRoom: return "StartCreateRoom";
        case RealtimeClientState::StartJoinRoom: return "StartJoinRoom";
        case RealtimeClientState::StartLeaveRoom: return "StartLeaveRoom";
        case RealtimeClientState::JoiningRoom: return "JoiningRoom";
        case RealtimeClientState::JoinedRoom: return "JoinedRoom";
        case RealtimeClientState::LeavingRoom: return "LeavingRoom";
        case RealtimeClientState::StartRetryJoinRoom: return "StartRetryJoinRoom";
        case RealtimeClientState::RetryJoiningRoom: return "RetryJoiningRoom";
    }
    return "Unknown";
}

RealtimeClient::RealtimeClient() = default;

// Removes this object from the service's callback targets before its memory goes. Anything the
// service reports during the disconnect only sets flags and queues here, so no listener is called
// from the destructor.
RealtimeClient::~RealtimeClient() {
    if (m_service && m_service->IsConnected()) m_service->Disconnect(rt::DisconnectCause::ClientDisconnect);
    m_state = RealtimeClientState::Disconnected;
    UnregisterCallbacks();
}

// ---------------------------------------------------------------- operations

bool RealtimeClient::Initialize(const std::string& region, const std::string& userId,
                                const std::string& nickName) {
    // The checks that can fail come before anything is changed: a refused Initialize leaves a
    // previous service, its state and its buffers as they were.
    if (region.empty()) {
        Log::Warning("The realtime client was not initialized: no region");
        return false;
    }
    // An address the network client refuses still makes a client: its connects fail and the
    // retries run out.
    std::unique_ptr<rt::IServiceClient> service =
        Factory ? Factory() : std::make_unique<rt::NetServiceClient>(ServiceAddress);
    if (!service) {
        Log::Error("The realtime client was not initialized: no service client was made");
        return false;
    }

    // The old service must be left while m_service still points to it. Unregistering first keeps
    // the end of the old connection from being queued as an error of the new client, and it clears
    // m_registered, without which RegisterCallbacks below would return early and the new service
    // would go unheard.
    if (m_service) {
        UnregisterCallbacks();
        if (m_service->IsConnected()) m_service->Disconnect(rt::DisconnectCause::ClientDisconnect);
    }
    m_region = region;
    m_maxRetry = DefaultMaxRetry;
    m_service = std::move(service);
    // Needs the new service in place, as SetUser does nothing without one.
    SetUser(userId, nickName);
    m_service->SetDisconnectTimeout(DisconnectTimeoutMs);
    m_incomingTimer.emplace(IncomingIntervalMs);
    m_outgoingTimer.emplace(OutgoingIntervalMs);
    m_retryTimer.emplace(RetryIntervalMs);
    m_roomList.clear();
    m_roomListUpdates.clear();
    m_enteredPlayers.clear();
    m_leftPlayers.clear();
    m_latestError = {};
    RegisterCallbacks();
    m_state = RealtimeClientState::Idle;
    return true;
}

void RealtimeClient::SetUser(const std::string& userId, const std::string& nickName) {
    if (m_service) m_service->SetUser(userId, nickName);
}

// Accepted only from Idle, that is after Initialize, after Disconnect or once the retries have run
// out. The id and version are kept for the next step, which hands them to the service.
bool RealtimeClient::Connect(const std::string& appId, const std::string& appVersion) {
    if (m_state != RealtimeClientState::Idle || appId.empty() || appVersion.empty()) return false;
    m_appId = appId;
    m_appVersion = appVersion;
    m_isOperationFailed = false;
    m_isDisconnected = false;
    m_isConnectedMasterServer = false;
    // After a Disconnect the notifications were switched off: what the old connection still
    // reports is dropped unheard, then the new connection is heard.
    if (!m_registered) {
        for (int i = 0; i < MaxDispatchPerService && m_service && m_service->DispatchIncomingCommand(); ++i) {
        }
        RegisterCallbacks();
    }
    ClearLatestError();
    m_state = RealtimeClientState::StartConnectMasterServer;
    return true;
}

bool RealtimeClient::JoinLobby() {
    // The lobby can be entered only from the master server, so a second call while the first is
    // under way returns false.
    if (m_state != RealtimeClientState::ConnectedMasterServer) return false;
    m_roomList.clear();
    m_roomListUpdates.clear();
    m_isOperationFailed = false;
    m_isDisconnected = false;
    // Cleared so that JoiningLobby waits for a new report and does not pass on one from an earlier
    // lobby.
    m_isInLobby = false;
    ClearLatestError();
    m_state = RealtimeClientState::StartJoinLobby;
    return true;
}

bool RealtimeClient::LeaveLobby() {
    // m_isInLobby stays true here; LeavingLobby waits for OnLeftLobby to clear it.
    if (m_state != RealtimeClientState::JoinedLobby) return false;
    m_isOperationFailed = false;
    ClearLatestError();
    m_state = RealtimeClientState::StartLeaveLobby;
    return true;
}

bool RealtimeClient::CreateRoom(const std::string& roomName, int maxPlayers, const Value& roomProperties,
                                const Value& playerProperties) {
    if (m_state != RealtimeClientState::ConnectedMasterServer || roomName.empty()) return false;
    m_roomName = roomName;
    // Clamped before the cast, which would wrap otherwise: 300 becomes 255 and not 44, and -1
    // becomes 0.
    m_maxPlayers = static_cast<std::uint8_t>(std::clamp(maxPlayers, 0, 255));
    Value room = StringKeyedTable(roomProperties, "room property");
    if (room.Size() > 0)
        m_createRoomProperties = std::move(room);
    else
        m_createRoomProperties.reset();
    // Handed to the service now, while the room call itself follows on the next UpdateState, so
    // the properties are in place before the room is entered.
    m_service->SetLocalPlayerCustomProperties(StringKeyedTable(playerProperties, "player property"));
    BeginRoomOperation(RealtimeClientState::StartCreateRoom);
    return true;
}

bool RealtimeClient::JoinRoom(const std::string& roomName, const Value& playerProperties) {
    if (m_state != RealtimeClientState::ConnectedMasterServer || roomName.empty()) return false;
    m_roomName = roomName;
    m_service->SetLocalPlayerCustomProperties(StringKeyedTable(playerProperties, "player property"));
    m_isRejoin = false;
    BeginRoomOperation(RealtimeClientState::StartJoinRoom);
    return true;
}

// Unlike JoinRoom this takes no player properties and leaves those set on the service alone;
// m_isRejoin makes the next step call RejoinRoom.
bool RealtimeClient::RejoinRoom(const std::string& roomName) {
    if (m_state != RealtimeClientState::ConnectedMasterServer || roomName.empty()) return false;
    m_roomName = roomName;
    m_isRejoin = true;
    BeginRoomOperation(RealtimeClientState::StartJoinRoom);
    return true;
}

// What every accepted create, join and rejoin clears before it is issued on the next step.
void RealtimeClient::BeginRoomOperation(RealtimeClientState next) {
    m_isOperationFailed = false;
    // Leaving the room later passes through ConnectingMasterServer, which waits for this flag. If
    // it stayed true from before the room, that wait would end at once, ahead of the service's new
    // report.
    m_isConnectedMasterServer = false;
    m_isInRoom = false;
    m_enteredPlayers.clear();
    m_leftPlayers.clear();
    ClearLatestError();
    m_state = next;
}

bool RealtimeClient::LeaveRoom() {
    // m_isInRoom is left alone, since LeavingRoom waits for OnLeftRoom to clear it.
    if (m_state != RealtimeClientState::JoinedRoom) return false;
    m_isOperationFailed = false;
    ClearLatestError();
    m_state = RealtimeClientState::StartLeaveRoom;
    return true;
}

// Ends in Idle and not in Disconnected, because Disconnected would start the retries. The
// callbacks are removed last; Connect registers them again.
void RealtimeClient::Disconnect() {
    if (m_service && m_service->IsConnected()) m_service->Disconnect(rt::DisconnectCause::ClientDisconnect);
    m_state = RealtimeClientState::Idle;
    UnregisterCallbacks();
}

// Acts at once, without waiting for a step, and returns what the service answers. False also
// covers being outside a room, a code above the limit and an empty payload.
bool RealtimeClient::RaiseEvent(std::uint8_t code, const Value& payload) {
    if (!payload.IsMap() || m_state != RealtimeClientState::JoinedRoom || code > rt::MaxEventCode ||
        payload.Size() == 0)
        return false;
    Value content = ByteKeyedTable(payload, code);
    // Checked again after the filter: a payload whose only key is 300 was not empty before it, but
    // is now.
    if (content.Size() == 0) return false;
    return m_service->RaiseEvent(code, content, rt::RaiseOptions{});
}

bool RealtimeClient::SetPlayerCustomProperties(int actorNumber, const Value& properties) {
    if (!properties.IsMap() || m_state != RealtimeClientState::JoinedRoom || properties.Size() == 0)
        return false;
    Value table = StringKeyedTable(properties, "player property");
    // A table with nothing but non-string keys passes the size check above and is stopped here, so
    // no empty update is sent. SetRoomCustomProperties does the same.
    if (table.Size() == 0) return false;
    return m_service->SetPlayerCustomProperties(actorNumber, table);
}

bool RealtimeClient::SetRoomCustomProperties(const Value& properties) {
    if (!properties.IsMap() || m_state != RealtimeClientState::JoinedRoom || properties.Size() == 0)
        return false;
    Value table = StringKeyedTable(properties, "room property");
    if (table.Size() == 0) return false;
    return m_service->SetRoomCustomProperties(table);
}

std::string RealtimeClient::GetUserId() const { return m_service ? m_service->UserId() : std::string(); }

// Null before Initialize, and whenever the service has no current room. The pointer comes from the
// service, which a later Initialize replaces, so fetch it anew after that.
const rt::RoomInfo* RealtimeClient::GetCurrentRoom() const {
    return m_service ? m_service->CurrentRoom() : nullptr;
}

bool RealtimeClient::IsSimulationEnabled() const { return m_service && m_service->IsSimulationEnabled(); }

void RealtimeClient::ClearLatestError() { m_latestError = {}; }

// ---------------------------------------------------------------- frame step

void RealtimeClient::Service() {
    // Incoming and outgoing traffic run on separate timers, each restarted after its work, so the
    // next interval counts from the end of the dispatch. The notifications raised in here only
    // record what happened; the listener hears of it in UpdateState.
    if (!m_service) return;
    if (m_incomingTimer && m_incomingTimer->IsElapsed()) {
        for (int i = 0; i < MaxDispatchPerService && m_service->DispatchIncomingCommand(); ++i) {}
        m_incomingTimer->Restart();
    }
    if (m_outgoingTimer && m_outgoingTimer->IsElapsed()) {
        m_service->SendOutgoingCommands();
        m_outgoingTimer->Restart();
    }
}

// The first check of the waiting states, so a loss wins over a success recorded before the same
// step. The flag stays set until StepReconnection clears it, and restarting the timer makes the
// first retry wait a full interval.
bool RealtimeClient::CheckDisconnected() {
    if (!m_isDisconnected) return false;
    if (m_retryTimer) m_retryTimer->Restart();
    m_state = RealtimeClientState::Disconnected;
    return true;
}

bool RealtimeClient::CheckConnectedMasterServer() {
    if (!m_isConnectedMasterServer) return false;
    // The state first, so a listener that starts an operation from the call is heard.
    m_state = RealtimeClientState::ConnectedMasterServer;
    if (Listener) Listener->OnDidConnectMasterServer();
    return true;
}

// Used for a first create or join. It forgets the room name, so a later connection loss reconnects
// to the master server only, and drops pending room properties, so they cannot be delivered as
// changes of the next room.
bool RealtimeClient::CheckOperationFailed() {
    if (!m_isOperationFailed) return false;
    m_isOperationFailed = false;
    m_roomName.clear();
    m_pendingRoomProperties.reset();
    m_state = RealtimeClientState::ConnectedMasterServer;
    return true;
}

bool RealtimeClient::CheckJoinedRoom() {
    if (!m_isInRoom) return false;
    // Set before the listener hears of the join, so that it can raise events or set properties
    // from within the call; both demand JoinedRoom.
    m_state = RealtimeClientState::JoinedRoom;
    if (Listener) {
        if (const rt::RoomInfo* room = m_service->CurrentRoom())
            Listener->OnDidJoinRoom(*room);
        else
            Log::Error("The realtime service reported room \"{}\" joined but has no current room",
                       m_roomName);
    }
    return true;
}

// The counterpart of CheckOperationFailed for a retry: the room name is kept and the state goes
// back to Disconnected, so a refused rejoin uses up one attempt and is tried again after the
// interval.
bool RealtimeClient::CheckRetryJoinFailed() {
    if (!m_isOperationFailed) return false;
    if (m_retryTimer) m_retryTimer->Restart();
    m_state = RealtimeClientState::Disconnected;
    return true;
}

// Handles one state per call. JoinLobby, for example, sets StartJoinLobby; the next call asks the
// service and moves to JoiningLobby; a call after that finds m_isInLobby set and tells the
// listener.
void RealtimeClient::UpdateState() {
    using S = RealtimeClientState;
    switch (m_state) {
        case S::None:
        case S::Idle: break;
        case S::Disconnected: StepReconnection(); break;
        case S::StartConnectMasterServer:
            m_service->SetAppIdAndVersion(m_appId, m_appVersion);
            ConnectMasterServer();
            m_state = S::ConnectingMasterServer;
            break;
        case S::ConnectingMasterServer:
            if (!CheckDisconnected()) CheckConnectedMasterServer();
            break;
        case S::ConnectedMasterServer: CheckDisconnected(); break;
        case S::StartRetryConnectMasterServer:
            ConnectMasterServer();
            m_state = S::RetryConnectingMasterServer;
            break;
        case S::RetryConnectingMasterServer:
            if (!CheckDisconnected() && m_isConnectedMasterServer) {
                // Reset once the master server is reached, so that the next loss gets the full
                // number of attempts again.
                m_retryCount = 0;
                CheckConnectedMasterServer();
            }
            break;
        case S::StartJoinLobby:
            m_service->JoinLobby();
            m_state = S::JoiningLobby;
            break;
        case S::StartLeaveLobby:
            m_service->LeaveLobby();
            m_state = S::LeavingLobby;
            break;
        case S::JoiningLobby:
            if (!CheckDisconnected() && m_isInLobby) {
                m_state = S::JoinedLobby;
                if (Listener) Listener->OnDidJoinLobby();
            }
            break;
        case S::JoinedLobby:
            MergeRoomList();
            // A lost connection takes two steps from here: this one goes to ConnectedMasterServer,
            // and the next finds m_isDisconnected still set and moves on to Disconnected.
            if (m_isDisconnected || !m_isInLobby) m_state = S::ConnectedMasterServer;
            break;
        case S::LeavingLobby:
            if (!CheckDisconnected() && !m_isInLobby) {
                // Set before the call, so the listener may start a room or lobby operation from
                // OnDidLeaveLobby.
                m_state = S::ConnectedMasterServer;
                if (Listener) Listener->OnDidLeaveLobby();
            }
            break;
        case S::StartCreateRoom: {
            rt::RoomOptions options;
            options.MaxPlayers = m_maxPlayers;
            options.PlayerTtlMs = PlayerTtlMs;
            options.EmptyRoomTtlMs = EmptyRoomTtlMs;
            if (m_createRoomProperties) options.CustomRoomProperties = *m_createRoomProperties;
            m_service->CreateRoom(m_roomName, options);
            m_state = S::JoiningRoom;
            break;
        }
        case S::StartJoinRoom:
            if (m_isRejoin)
                m_service->RejoinRoom(m_roomName);
            else
                m_service->JoinRoom(m_roomName);
            m_state = S::JoiningRoom;
            break;
        case S::StartLeaveRoom:
            m_service->LeaveRoom();
            m_state = S::LeavingRoom;
            break;
        case S::JoiningRoom:
            // The order matters: a loss is handled before a refusal, and a refusal before a join,
            // and the first that applies decides the next state.
            if (!CheckDisconnected() && !CheckOperationFailed()) CheckJoinedRoom();
            break;
        case S::JoinedRoom:
            DeliverRoomBuffers();
            // The state is looked at again because a listener called during the delivery may have
            // left or disconnected; its new state must not be overwritten.
            if (m_state == S::JoinedRoom && !m_isInRoom) m_state = S::ConnectedMasterServer;
            break;
        case S::LeavingRoom:
            if (!CheckDisconnected() && !m_isInRoom) {
                // With the name gone, a loss after this point reconnects to the master server and
                // does not go back into the room just left.
                m_roomName.clear();
                m_pendingRoomProperties.reset();
                // The service reports the master server again after a room.
                m_state = S::ConnectingMasterServer;
                // The state is still ConnectingMasterServer, so a room or lobby request made from
                // this call returns false; the listener has to wait for OnDidConnectMasterServer.
                if (Listener) Listener->OnDidLeaveRoom();
            }
            break;
        case S::StartRetryJoinRoom:
            m_joinOnReconnect = false;
            // Still connected, as after a refused retry: joining by name is enough. Otherwise the
            // service is first asked to reconnect and rejoin in one go.
            if (m_service->IsConnected()) {
                m_service->JoinRoom(m_roomName);
            } else if (!m_service->ReconnectAndRejoin()) {
                // The service has no room to rejoin (the connection was lost before it reported
                // the room joined): connect, then join the room by its name.
                Log::Info("Realtime: rejoining \"{}\" by connecting first", m_roomName);
                m_isConnectedMasterServer = false;
                m_joinOnReconnect = true;
                ConnectMasterServer();
            }
            m_state = S::RetryJoiningRoom;
            break;
        case S::RetryJoiningRoom:
            if (CheckDisconnected() || CheckRetryJoinFailed()) break;
            // Connecting and joining take two stages here. The flag is cleared as the join is
            // issued, so it is sent once and the following steps wait for m_isInRoom.
            if (m_joinOnReconnect) {
                if (m_isConnectedMasterServer) {
                    m_joinOnReconnect = false;
                    m_service->JoinRoom(m_roomName);
                }
            } else if (m_isInRoom) {
                // A successful retry ends in CheckJoinedRoom like a first join, so the listener
                // gets OnDidJoinRoom again for the same room.
                m_retryCount = 0;
                CheckJoinedRoom();
            }
            break;
    }
    // Runs in every state, Idle included, so the RetryFailed error queued by StepReconnection
    // reaches the listener within the same call.
    DeliverErrors();
}

// The outcome shows in flags and not in a return value; a refused connect without a connection
// only logs a warning here.
void RealtimeClient::ConnectMasterServer() {
    if (m_service->ConnectToRegionMaster(m_region)) return;
    // A service that is connected already refuses; it is on the master server then.
    if (m_service->IsConnected())
        m_isConnectedMasterServer = true;
    else
        Log::Warning("The realtime service refused to connect to region \"{}\"", m_region);
}

// With a limit of 3, the count goes 0, 1, 2, 3 over three attempts, each held back by the timer;
// the fourth time round the client gives up without waiting.
void RealtimeClient::StepReconnection() {
    if (m_retryCount < m_maxRetry) {
        if (!m_retryTimer || !m_retryTimer->IsElapsed()) return;
        ++m_retryCount;
        // The flags of the failed attempt are cleared before the new one, or the next waiting
        // state would see the old loss and fall back to Disconnected at once.
        m_isOperationFailed = false;
        m_isDisconnected = false;
        ClearLatestError();
        // The room name decides the way back: without one only the master server is wanted, with
        // one the room is rejoined too.
        if (m_roomName.empty()) {
            m_isConnectedMasterServer = false;
            m_state = RealtimeClientState::StartRetryConnectMasterServer;
        } else {
            m_isInRoom = false;
            m_state = RealtimeClientState::StartRetryJoinRoom;
        }
        m_retryTimer->Restart();
        return;
    }
    Log::Warning("The realtime client gave up after {} attempts to reconnect", m_maxRetry);
    m_retryCount = 0;
    m_roomName.clear();
    m_pendingRoomProperties.reset();
    // Idle is set before the error goes out, so a listener may call Connect in answer to
    // RetryFailed.
    m_state = RealtimeClientState::Idle;
    EnqueueError(RealtimeErrorKind::RetryFailed, 0, {});
}

// Applies the updates in the order they came. From A and B, the updates "A removed, B changed, C
// new" give the changed B and C. A room removed and then listed again stays in the list, and
// removing an unknown name does nothing.
void RealtimeClient::MergeRoomList() {
    std::vector<rt::RoomListEntry> updates;
    updates.swap(m_roomListUpdates);
    for (rt::RoomListEntry& entry : updates) {
        auto sameName = [&](const rt::RoomListEntry& e) { return e.Name == entry.Name; };
        if (entry.RemovedFromList) {
            std::erase_if(m_roomList, sameName);
        } else if (auto it = std::find_if(m_roomList.begin(), m_roomList.end(), sameName);
                   it != m_roomList.end()) {
            *it = std::move(entry);
        } else {
            m_roomList.push_back(std::move(entry));
        }
    }
}

// Delivers by kind and not by time of arrival: players who entered, players who left, room
// properties, player properties, then events. An event thus comes after the entry of its sender
// when both arrived together. Without a listener the buffers are emptied all the same.
void RealtimeClient::DeliverRoomBuffers() {
    // Each buffer is taken before its calls, so a listener that acts on the client meanwhile
    // neither loses nor repeats what arrived.
    std::vector<rt::PlayerInfo> entered;
    entered.swap(m_enteredPlayers);
    if (Listener)
        for (const rt::PlayerInfo& player : entered) Listener->OnDidEnterPlayer(player);

    std::vector<rt::PlayerInfo> left;
    left.swap(m_leftPlayers);
    if (Listener)
        for (const rt::PlayerInfo& player : left) Listener->OnDidLeavePlayer(player);

    if (m_pendingRoomProperties && m_pendingRoomProperties->Size() > 0) {
        // Copied out and the buffer emptied before the call; updates that arrive during it start a
        // new table.
        Value changes = StringKeysOnly(*m_pendingRoomProperties);
        *m_pendingRoomProperties = Value::Map();
        if (Listener && changes.Size() > 0) Listener->OnDidUpdateRoomProperties(changes);
    }

    if (m_pendingPlayerProperties && !m_pendingPlayerProperties->empty()) {
        // One call per actor with all its changes merged, in ascending actor number, as std::map
        // orders them.
        std::map<int, Value> players;
        players.swap(*m_pendingPlayerProperties);
        for (const auto& [actor, table] : players) {
            Value changes = StringKeysOnly(table);
            if (Listener && changes.Size() > 0) Listener->OnDidUpdatePlayerProperties(actor, changes);
        }
    }

    if (m_eventQueue) {
        while (!m_eventQueue->empty()) {
            // Moved out and popped before the listener runs, so the queue may change during the
            // call. Events added meanwhile are still delivered by this loop.
            rt::EventData event = std::move(m_eventQueue->front());
            m_eventQueue->pop_front();
            Value payload = Value::Map();
            for (const auto& [key, value] : event.CustomData.AsMap()) {
                if (std::optional<std::uint8_t> k = PayloadKey(key))
                    payload.Set(*k, value);
                else
                    Log::Warning(
                        "Realtime event {} from actor {}: the key {} is no byte of 1 to 255; dropped",
                        event.Code, event.Sender, key.ToString());
            }
            // Goes out even if every key was dropped; the listener then gets an empty map.
            // Property updates left empty are skipped instead.
            if (Listener) Listener->OnDidReceiveEvent(event.Sender, event.Code, payload);
        }
    }
}

Value RealtimeClient::StringKeysOnly(const Value& table) {
    Value out = Value::Map();
    for (const auto& [key, value] : table.AsMap()) {
        if (key.IsString())
            out.Set(key, value);
        else
            Log::Warning("Realtime property key {} is no string; dropped", key.ToString());
    }
    return out;
}

void RealtimeClient::DeliverErrors() {
    if (!m_errorQueue) return;
    // Each error leaves the queue before its call, and one queued by the listener during the call
    // is delivered by the same loop.
    while (!m_errorQueue->empty()) {
        RealtimeErrorData error = std::move(m_errorQueue->front());
        m_errorQueue->pop_front();
        if (Listener) Listener->OnDidOccurError(error.Error, error.Code, error.Message);
    }
}

// Keeps the error twice: the queue's copy is delivered once, while m_latestError stays readable
// until an accepted request or a new retry clears it.
void RealtimeClient::EnqueueError(RealtimeErrorKind kind, int code, const std::string& message) {
    if (!m_errorQueue) m_errorQueue.emplace();
    RealtimeErrorData error{kind, code, message};
    m_errorQueue->push_back(error);
    m_latestError = std::move(error);
}

void RealtimeClient::RegisterCallbacks() {
    // m_registered keeps adding and removing in pairs: a second call adds nothing, so Initialize
    // and Connect can both rely on it.
    if (m_registered || !m_service) return;
    m_service->AddCallbackTarget(this);
    m_registered = true;
}

void RealtimeClient::UnregisterCallbacks() {
    if (!m_registered || !m_service) return;
    m_service->RemoveCallbackTarget(this);
    m_registered = false;
}

// ---------------------------------------------------------------- service notifications

void RealtimeClient::OnConnectedToMaster() { m_isConnectedMasterServer = true; }

void RealtimeClient::OnDisconnected(rt::DisconnectCause cause) {
    // Also set when the client itself asked to disconnect, if the service reports that; Connect
    // clears it before the next attempt. The cause travels as the error's code, with an empty
    // message.
    m_isDisconnected = true;
    EnqueueError(RealtimeErrorKind::Disconnected, static_cast<int>(cause), {});
}

void RealtimeClient::OnCreateRoomFailed(std::int32_t code, const std::string& message) {
    m_isOperationFailed = true;
    EnqueueError(RealtimeErrorKind::CreateRoomFailed, code, message);
}

void RealtimeClient::OnJoinRoomFailed(std::int32_t code, const std::string& message) {
    m_isOperationFailed = true;
    // The state at the time of the refusal tells a retry from a first join. It can be read here
    // because notifications change flags only and never m_state.
    EnqueueError(m_state == RealtimeClientState::RetryJoiningRoom ? RealtimeErrorKind::JoinRoomFailedByRetry
                                                                  : RealtimeErrorKind::JoinRoomFailed,
                 code, message);
}

void RealtimeClient::OnJoinedRoom() {
    // Players already in the room are queued as entered, so the listener gets them through
    // OnDidEnterPlayer on the step after OnDidJoinRoom. After a rejoin it hears of those it
    // already knew again.
    if (const rt::RoomInfo* room = m_service->CurrentRoom())
        m_enteredPlayers.insert(m_enteredPlayers.end(), room->Players.begin(), room->Players.end());
    m_isInRoom = true;
}

void RealtimeClient::OnLeftRoom() { m_isInRoom = false; }
void RealtimeClient::OnJoinedLobby() { m_isInLobby = true; }
void RealtimeClient::OnLeftLobby() { m_isInLobby = false; }

void RealtimeClient::OnRoomListUpdate(const std::vector<rt::RoomListEntry>& entries) {
    // Only collected here; MergeRoomList applies the updates while the state is JoinedLobby.
    m_roomListUpdates.insert(m_roomListUpdates.end(), entries.begin(), entries.end());
}

void RealtimeClient::OnPlayerEnteredRoom(const rt::PlayerInfo& player) { m_enteredPlayers.push_back(player); }
void RealtimeClient::OnPlayerLeftRoom(const rt::PlayerInfo& player) { m_leftPlayers.push_back(player); }

void RealtimeClient::OnRoomPropertiesUpdate(const Value& changes) {
    if (!m_pendingRoomProperties) m_pendingRoomProperties.emplace(Value::Map());
    MergeInto(*m_pendingRoomProperties, changes);
}

void RealtimeClient::OnPlayerPropertiesUpdate(const rt::PlayerInfo& player, const Value& changes) {
    if (!m_pendingPlayerProperties) m_pendingPlayerProperties.emplace();
    // The index creates the actor's entry on its first change, and MergeInto turns that into a
    // map.
    MergeInto((*m_pendingPlayerProperties)[player.ActorNumber], changes);
}

void RealtimeClient::OnEvent(const rt::EventData& event) {
    // The same limits as RaiseEvent sets for sending: a code above the maximum or a payload that
    // is no map is dropped without a log entry.
    if (event.Code > rt::MaxEventCode || !event.CustomData.IsMap()) return;
    if (!m_eventQueue) m_eventQueue.emplace();
    m_eventQueue->push_back(event);
}

}  // namespace game

/*
 * Runs the whole room service in one process, with no sockets and no threads of its own. A
 * client's request methods only queue; SendOutgoingCommands hands the queue to the hub's single
 * RoomCore, whose answers come back through a callback that finds the client by peer and fills its
 * inbox. DispatchIncomingCommand then takes one message from the inbox, updates the client's copy
 * of the room and raises the notifications. Both pump calls first tick the shared core on the
 * hub's clock. Nothing here locks, so a hub and all its clients must be driven from one thread.
 */
#include "platform/realtime/LoopbackHub.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/log/Log.h"
#include "platform/loop/Time.h"

namespace platform::realtime {

using log::Log;

// Shared by every client of the hub. The core's callback holds its raw address.
struct LoopbackHub::State {
    std::unique_ptr<RoomCore> Core;
    std::function<std::int64_t()> Clock;
    // The connected clients by their current peer.
    std::unordered_map<RoomCore::PeerId, LoopbackServiceClient*> Clients;
    // Counted in dispatch calls, not in time. It is stamped on a message as it arrives, so a
    // change leaves messages already waiting as they are.
    int LatencyFrames = 0;
    bool Unreachable = false;
    // Used up by the first create, join or rejoin sent by whichever client of the hub gets there
    // first.
    std::optional<std::pair<std::int32_t, std::string>> NextJoinFailure;

    std::int64_t Now() const { return Clock ? Clock() : loop::Time::TickCount64(); }
};

// One client's side. Hub keeps the hub alive while the client exists, whereas the hub points back
// with a raw pointer that must be erased before the client dies.
struct LoopbackServiceClient::State {
    struct Incoming {
        ServerMessage Message;
        // Dispatch calls still to pass before this message may be delivered.
        int Wait = 0;
    };

    std::shared_ptr<LoopbackHub> Hub;
    std::string UserId;
    std::string NickName;
    std::string AppId;
    std::string AppVersion;
    int DisconnectTimeoutMs = 0;
    bool Connected = false;
    RoomCore::PeerId Peer = 0;
    // Requests are discarded at the send, unlike under Simulating, which keeps them queued. The
    // end of a connection does not reset it.
    bool DropOutgoing = false;
    // The timeout simulation: requests and messages wait, and the connection is lost once
    // DisconnectTimeoutMs passes on the hub's clock. It ends with the connection.
    bool Simulating = false;
    std::int64_t SimulatingSinceMs = 0;
    std::vector<ClientRequest> Outgoing;
    std::deque<Incoming> Inbound;
    // The client's own copy, changed only as messages are dispatched, so it lags behind the core.
    // After a loss it stays set until the queued LeftRoom is applied.
    std::optional<RoomInfo> Room;
    int LocalActor = 0;
    // The room last asked for or joined: what ReconnectAndRejoin enters again, so a loss while a
    // join is under way still finds the room.
    std::string LastRoomName;
    // Kept a map at all times: SetLocalPlayerCustomProperties replaces anything else by an empty
    // one.
    Value LocalProperties = Value::Map();
    // Not owned: a target must be removed before it is destroyed. The order of adding is the order
    // of calling.
    std::vector<ServiceCallbacks*> Targets;

    LoopbackHub::State& HubState() const { return *Hub->m_state; }

    void Receive(ServerMessage message, int wait) { Inbound.push_back(Incoming{std::move(message), wait}); }

    void Queue(ClientRequest request) { Outgoing.push_back(std::move(request)); }

    ClientRequest Request(ClientRequest::Op op, const std::string& roomName = {}) const {
        ClientRequest r;
        r.What = op;
        r.RoomName = roomName;
        return r;
    }

    // A new connection to the core; its hello leaves with the next send. False when the hub
    // refuses connections: the failure is reported at the next dispatch.
    bool Open(LoopbackServiceClient* self) {
        LoopbackHub::State& hub = HubState();
        if (hub.Unreachable) {
            ServerMessage failed;
            failed.What = ServerMessage::Op::Disconnect;
            failed.Cause = DisconnectCause::ConnectFailed;
            Receive(std::move(failed), 0);
            return false;
        }
        Peer = hub.Core->AddPeer();
        // The peer must be registered before the core handles its hello, since answers to a peer
        // missing from Clients are dropped.
        hub.Clients[Peer] = self;
        Connected = true;
        ClientRequest hello = Request(ClientRequest::Op::Hello);
        hello.UserId = UserId;
        hello.NickName = NickName;
        hello.AppId = AppId;
        hello.AppVersion = AppVersion;
        // The hello is first in the queue: Lose emptied it, and requests are refused while not
        // connected.
        Queue(std::move(hello));
        return true;
    }

    // The connection is gone (the core has already let its player go): what was in flight is
    // lost, and the next dispatch reports the room left, then the disconnection.
    void Lose(DisconnectCause cause) {
        // Makes a loss count once. If the core's own Disconnect message arrives while Drop is
        // running, the second call ends here and the first cause stands.
        if (!Connected) return;
        HubState().Clients.erase(Peer);
        Connected = false;
        Simulating = false;
        Peer = 0;
        Outgoing.clear();
        Inbound.clear();
        // Tests what the targets have been told, not what the core knows. A JoinedRoom still in
        // the inbox was cleared just above, so a room that was never announced is not reported as
        // left.
        if (Room) {
            ServerMessage left;
            left.What = ServerMessage::Op::LeftRoom;
            Receive(std::move(left), 0);
        }
        ServerMessage gone;
        gone.What = ServerMessage::Op::Disconnect;
        gone.Cause = cause;
        Receive(std::move(gone), 0);
    }

    void Drop(DisconnectCause cause) {
        if (!Connected) return;
        // The core goes first because Lose sets Peer to 0, and the core needs the number to let
        // the right player go.
        HubState().Core->DropPeer(Peer, HubState().Now());
        Lose(cause);
    }

    // A connection silent in the timeout simulation for longer than its disconnect time-out is
    // lost, as a dead network's is (no time-out set: it waits for ever).
    void LoseWhenSimulatedTimeoutPassed() {
        if (!Simulating || !Connected || DisconnectTimeoutMs <= 0) return;
        // Strictly longer: with a time-out of 10000 and a start at 5000, the connection still
        // holds at 15000 and is lost at 15001.
        if (HubState().Now() - SimulatingSinceMs <= DisconnectTimeoutMs) return;
        Log::Warning("realtime: '{}' heard nothing for {} ms: connection lost", UserId, DisconnectTimeoutMs);
        Drop(DisconnectCause::Timeout);
    }

    template <class F>
    void Raise(F&& call) {
        // A target removed by an earlier one's call is not called.
        const std::vector<ServiceCallbacks*> targets = Targets;
        // Walks a copy because a callback may add or remove targets, which would invalidate
        // iterators into Targets. A target added meanwhile first hears the next notification.
        for (ServiceCallbacks* t : targets)
            if (std::find(Targets.begin(), Targets.end(), t) != Targets.end()) call(*t);
    }

    // State is changed before the targets are called, so a callback that reads CurrentRoom sees
    // the result. Changes to a room are ignored while there is none.
    void Apply(const ServerMessage& m) {
        using Op = ServerMessage::Op;
        switch (m.What) {
            case Op::ConnectedToMaster: Raise([](ServiceCallbacks& t) { t.OnConnectedToMaster(); }); break;
            case Op::JoinedLobby: Raise([](ServiceCallbacks& t) { t.OnJoinedLobby(); }); break;
            case Op::LeftLobby: Raise([](ServiceCallbacks& t) { t.OnLeftLobby(); }); break;
            case Op::RoomList: Raise([&](ServiceCallbacks& t) { t.OnRoomListUpdate(m.Entries); }); break;
            case Op::CreatedRoom: Raise([](ServiceCallbacks& t) { t.OnCreatedRoom(); }); break;
            case Op::CreateRoomFailed:
                Raise([&](ServiceCallbacks& t) { t.OnCreateRoomFailed(m.Code, m.Message); });
                break;
            case Op::JoinedRoom:
                Room = m.Room;
                LocalActor = m.LocalActorNumber;
                // IsLocal depends on who receives the message, so it is worked out here from this
                // client's own actor number.
                for (PlayerInfo& p : Room->Players) p.IsLocal = p.ActorNumber == LocalActor;
                LastRoomName = Room->Name;
                Raise([](ServiceCallbacks& t) { t.OnJoinedRoom(); });
                break;
            case Op::JoinRoomFailed:
                Raise([&](ServiceCallbacks& t) { t.OnJoinRoomFailed(m.Code, m.Message); });
                break;
            case Op::LeftRoom:
                // LastRoomName is left alone, since a loss also passes through here and
                // ReconnectAndRejoin needs the name afterwards.
                Room.reset();
                LocalActor = 0;
                Raise([](ServiceCallbacks& t) { t.OnLeftRoom(); });
                break;
            case Op::PlayerEntered: {
                if (!Room) break;
                PlayerInfo entered = m.Player;
                entered.IsLocal = entered.ActorNumber == LocalActor;
                auto& players = Room->Players;
                // Relies on Players being in rising order of ActorNumber, and keeps it so. With
                // actors 1 and 3 present, 2 is inserted before 3, while a returning 3 replaces its
                // old entry instead of appearing twice.
                auto at = std::find_if(players.begin(), players.end(), [&](const PlayerInfo& p) {
                    return p.ActorNumber >= entered.ActorNumber;
                });
                if (at != players.end() && at->ActorNumber == entered.ActorNumber)
                    *at = entered;
                else
                    players.insert(at, entered);
                Raise([&](ServiceCallbacks& t) { t.OnPlayerEnteredRoom(entered); });
                break;
            }
            case Op::PlayerLeft: {
                if (!Room) break;
                auto& players = Room->Players;
                auto at = std::find_if(players.begin(), players.end(), [&](const PlayerInfo& p) {
                    return p.ActorNumber == m.Player.ActorNumber;
                });
                // Copied before the erase below invalidates the iterator. The client's own record
                // is preferred; the message's player serves only when the actor is not in the
                // list.
                PlayerInfo left = at != players.end() ? *at : m.Player;
                left.IsInactive = m.Player.IsInactive;
                if (at != players.end()) {
                    // An inactive player keeps its place in the list, flagged, so that it can come
                    // back; otherwise the entry goes.
                    if (m.Player.IsInactive)
                        at->IsInactive = true;
                    else
                        players.erase(at);
                }
                Raise([&](ServiceCallbacks& t) { t.OnPlayerLeftRoom(left); });
                break;
            }
            case Op::RoomProperties:
                if (!Room) break;
                // Merges key by key: keys the message does not name keep their values. Targets
                // receive only the changes and find the full table in CurrentRoom.
                for (const auto& [key, value] : m.Properties.AsMap()) Room->CustomProperties.Set(key, value);
                Raise([&](ServiceCallbacks& t) { t.OnRoomPropertiesUpdate(m.Properties); });
                break;
            case Op::PlayerProperties: {
                if (!Room) break;
                PlayerInfo* player = Room->FindPlayer(m.ActorNumber);
                if (!player) {
                    Log::Warning("realtime: properties of actor {}, who is not in room '{}', ignored",
                                 m.ActorNumber, Room->Name);
                    break;
                }
                for (const auto& [key, value] : m.Properties.AsMap())
                    player->CustomProperties.Set(key, value);
                // The copy stays valid even if a callback dispatches again and the player list
                // changes or the room goes.
                const PlayerInfo copy = *player;
                Raise([&](ServiceCallbacks& t) { t.OnPlayerPropertiesUpdate(copy, m.Properties); });
                break;
            }
            case Op::MasterClientSwitched: {
                if (!Room) break;
                Room->MasterClientActorNumber = m.ActorNumber;
                const PlayerInfo* found = Room->FindPlayer(m.ActorNumber);
                // The new master may not be in the local list; the message's own player is then
                // passed on.
                const PlayerInfo master = found ? *found : m.Player;
                Raise([&](ServiceCallbacks& t) { t.OnMasterClientSwitched(master); });
                break;
            }
            case Op::Event: Raise([&](ServiceCallbacks& t) { t.OnEvent(m.Event); }); break;
            case Op::Disconnect:
                // After a loss the room is usually gone already, because Lose queues LeftRoom
                // ahead of this message. The reset ensures that no room is visible inside
                // OnDisconnected.
                Room.reset();
                LocalActor = 0;
                Raise([&](ServiceCallbacks& t) { t.OnDisconnected(m.Cause); });
                break;
            case Op::Pong: break;
        }
    }
};

// ---- LoopbackHub ----

LoopbackHub::LoopbackHub() : m_state(std::make_unique<State>()) {}

LoopbackHub::~LoopbackHub() = default;

// The constructor alone leaves Core null, so a hub is usable only when made here. It must belong
// to a shared_ptr because CreateClient calls shared_from_this.
std::shared_ptr<LoopbackHub> LoopbackHub::Create(RoomCore::Settings settings,
                                                 std::function<std::int64_t()> clockMs) {
    std::shared_ptr<LoopbackHub> hub(new LoopbackHub());
    // The callback captures this raw pointer and not the shared_ptr: a hub owned by its own core's
    // callback would never be freed.
    State* state = hub->m_state.get();
    state->Clock = std::move(clockMs);
    state->Core = std::make_unique<RoomCore>(
        [state](RoomCore::PeerId peer, ServerMessage message) {
            auto it = state->Clients.find(peer);
            if (it == state->Clients.end()) return;
            LoopbackServiceClient::State& client = *it->second->m_state;
            // Acts at once instead of queueing: Lose clears whatever the client had not yet
            // dispatched, then queues its own Disconnect with the same cause. The message text
            // reaches only the log.
            if (message.What == ServerMessage::Op::Disconnect) {
                // The core has let the peer go; the connection closes.
                Log::Warning("realtime: the service closed the connection of '{}': {}", client.UserId,
                             message.Message);
                client.Lose(message.Cause);
                return;
            }
            client.Receive(std::move(message), state->LatencyFrames);
        },
        settings);
    return hub;
}

std::unique_ptr<LoopbackServiceClient> LoopbackHub::CreateClient() {
    return std::unique_ptr<LoopbackServiceClient>(new LoopbackServiceClient(shared_from_this()));
}

RoomCore& LoopbackHub::Core() { return *m_state->Core; }

// Cuts the connection from the service's side. The client's targets hear of it at that client's
// next dispatch; an unconnected client is left as it is.
void LoopbackHub::Disconnect(LoopbackServiceClient& client, DisconnectCause cause) {
    client.m_state->Drop(cause);
}

void LoopbackHub::SetLatencyFrames(int frames) { m_state->LatencyFrames = std::max(0, frames); }

// A second call before the failure is used replaces the first.
void LoopbackHub::FailNextJoin(std::int32_t code, std::string message) {
    m_state->NextJoinFailure.emplace(code, std::move(message));
}

void LoopbackHub::DropOutgoing(LoopbackServiceClient& client, bool on) { client.m_state->DropOutgoing = on; }

// Looked at only when a connection is opened; clients already connected carry on.
void LoopbackHub::SetUnreachable(bool on) { m_state->Unreachable = on; }

// ---- LoopbackServiceClient ----

LoopbackServiceClient::LoopbackServiceClient(std::shared_ptr<LoopbackHub> hub)
    : m_state(std::make_unique<State>()) {
    m_state->Hub = std::move(hub);
}

// The map entry goes before DropPeer, the reverse of Drop, so that nothing the core sends
// meanwhile reaches a client being destroyed. No notification is raised.
LoopbackServiceClient::~LoopbackServiceClient() {
    if (m_state->Connected) {
        m_state->HubState().Clients.erase(m_state->Peer);
        m_state->HubState().Core->DropPeer(m_state->Peer, m_state->HubState().Now());
    }
}

// Read when a connection opens, so a change made while connected goes out with the next hello.
void LoopbackServiceClient::SetUser(const std::string& userId, const std::string& nickName) {
    m_state->UserId = userId;
    m_state->NickName = nickName;
}

const std::string& LoopbackServiceClient::UserId() const { return m_state->UserId; }

const std::string& LoopbackServiceClient::NickName() const { return m_state->NickName; }

void LoopbackServiceClient::SetDisconnectTimeout(int milliseconds) {
    m_state->DisconnectTimeoutMs = milliseconds;
}

int LoopbackServiceClient::DisconnectTimeoutMs() const { return m_state->DisconnectTimeoutMs; }

void LoopbackServiceClient::SetAppIdAndVersion(const std::string& appId, const std::string& version) {
    m_state->AppId = appId;
    m_state->AppVersion = version;
}

// False only when already connected. A refused connection still returns true, and OnDisconnected
// with ConnectFailed follows at the next dispatch.
bool LoopbackServiceClient::ConnectToRegionMaster(const std::string& /*region*/) {
    if (m_state->Connected) return false;
    m_state->Open(this);
    return true;
}

bool LoopbackServiceClient::IsConnected() const { return m_state->Connected; }

// IsConnected is false as soon as this returns and unsent requests are lost, but the notifications
// wait for the next dispatch.
void LoopbackServiceClient::Disconnect(DisconnectCause cause) { m_state->Drop(cause); }

bool LoopbackServiceClient::JoinLobby() {
    if (!m_state->Connected) return false;
    m_state->Queue(m_state->Request(ClientRequest::Op::JoinLobby));
    return true;
}

bool LoopbackServiceClient::LeaveLobby() {
    if (!m_state->Connected) return false;
    m_state->Queue(m_state->Request(ClientRequest::Op::LeaveLobby));
    return true;
}

bool LoopbackServiceClient::CreateRoom(const std::string& name, const RoomOptions& options) {
    if (!m_state->Connected) return false;
    m_state->LastRoomName = name;
    ClientRequest r = m_state->Request(ClientRequest::Op::CreateRoom, name);
    r.Options = options;
    // Copied at the time of the call: properties set later do not alter a request already queued.
    r.Properties = m_state->LocalProperties;
    m_state->Queue(std::move(r));
    return true;
}

bool LoopbackServiceClient::JoinRoom(const std::string& name) {
    if (!m_state->Connected) return false;
    m_state->LastRoomName = name;
    ClientRequest r = m_state->Request(ClientRequest::Op::JoinRoom, name);
    r.Properties = m_state->LocalProperties;
    m_state->Queue(std::move(r));
    return true;
}

bool LoopbackServiceClient::RejoinRoom(const std::string& name) {
    if (!m_state->Connected) return false;
    m_state->LastRoomName = name;
    m_state->Queue(m_state->Request(ClientRequest::Op::RejoinRoom, name));
    return true;
}

// Open queues the hello, so the rejoin follows it in the same send. When the hub refuses, nothing
// is queued and the result is still true, as in ConnectToRegionMaster.
bool LoopbackServiceClient::ReconnectAndRejoin() {
    if (m_state->Connected || m_state->LastRoomName.empty()) return false;
    if (m_state->Open(this))
        m_state->Queue(m_state->Request(ClientRequest::Op::RejoinRoom, m_state->LastRoomName));
    return true;
}

bool LoopbackServiceClient::LeaveRoom() {
    // Room is set only once JoinedRoom has been dispatched, so a leave asked for while the join is
    // still under way is refused.
    if (!m_state->Connected || !m_state->Room) return false;
    m_state->Queue(m_state->Request(ClientRequest::Op::LeaveRoom));
    return true;
}

void LoopbackServiceClient::SetLocalPlayerCustomProperties(const Value& properties) {
    m_state->LocalProperties = properties.IsMap() ? properties : Value::Map();
}

// Only sends the request. The local copy changes when the matching PlayerProperties message is
// dispatched.
bool LoopbackServiceClient::SetPlayerCustomProperties(int actorNumber, const Value& properties) {
    if (!m_state->Connected || !m_state->Room || !properties.IsMap()) return false;
    ClientRequest r = m_state->Request(ClientRequest::Op::SetPlayerProperties);
    r.ActorNumber = actorNumber;
    r.Properties = properties;
    m_state->Queue(std::move(r));
    return true;
}

bool LoopbackServiceClient::SetRoomCustomProperties(const Value& properties) {
    if (!m_state->Connected || !m_state->Room || !properties.IsMap()) return false;
    ClientRequest r = m_state->Request(ClientRequest::Op::SetRoomProperties);
    r.Properties = properties;
    m_state->Queue(std::move(r));
    return true;
}

bool LoopbackServiceClient::RaiseEvent(std::uint8_t code, const Value& content,
                                       const RaiseOptions& /*options*/) {
    // The content's kind is not checked here, unlike in the property setters, as an event may
    // carry nil.
    if (!m_state->Connected || !m_state->Room || code > MaxEventCode) return false;
    ClientRequest r = m_state->Request(ClientRequest::Op::RaiseEvent);
    r.Code = code;
    r.Properties = content;
    m_state->Queue(std::move(r));
    return true;
}

bool LoopbackServiceClient::DispatchIncomingCommand() {
    State& s = *m_state;
    // Ticked before the inbox is looked at, so that anything the core sends as time passes, a
    // closed connection included, counts in this call.
    s.HubState().Core->Tick(s.HubState().Now());
    s.LoseWhenSimulatedTimeoutPassed();
    if (s.Simulating || s.Inbound.empty()) return false;
    // Only the front message is tested, so none overtakes another. With a latency of 2, a message
    // alone in the inbox waits 2, then 1, then 0 over two calls that return false, and the third
    // delivers it. Returning false also ends a caller's pump loop, so one frame counts down once.
    if (s.Inbound.front().Wait > 0) {
        for (State::Incoming& in : s.Inbound)
            if (in.Wait > 0) --in.Wait;
        return false;
    }
    // Taken out of the inbox before Apply, because a callback may call Disconnect, which clears
    // the inbox and would destroy the message in use.
    const ServerMessage message = std::move(s.Inbound.front().Message);
    s.Inbound.pop_front();
    s.Apply(message);
    return !s.Inbound.empty() && s.Inbound.front().Wait == 0;
}

void LoopbackServiceClient::SendOutgoingCommands() {
    State& s = *m_state;
    LoopbackHub::State& hub = s.HubState();
    const std::int64_t now = hub.Now();
    hub.Core->Tick(now);
    s.LoseWhenSimulatedTimeoutPassed();
    // Leaves before the swap, so the requests are still queued when the simulation is switched
    // off.
    if (s.Simulating) return;
    std::vector<ClientRequest> requests;
    // The loop needs a list of its own: handling a request can lead to Lose, which clears
    // Outgoing.
    requests.swap(s.Outgoing);
    if (s.DropOutgoing) return;
    for (const ClientRequest& r : requests) {
        // The core may close the connection while handling an earlier request; Peer is then 0 and
        // the remaining requests are dropped.
        if (!s.Connected) break;
        const bool creates = r.What == ClientRequest::Op::CreateRoom;
        // The request never reaches the core, so no room is created or entered; the failure comes
        // back with the usual latency.
        if (hub.NextJoinFailure &&
            (creates || r.What == ClientRequest::Op::JoinRoom || r.What == ClientRequest::Op::RejoinRoom)) {
            ServerMessage failed;
            failed.What = creates ? ServerMessage::Op::CreateRoomFailed : ServerMessage::Op::JoinRoomFailed;
            failed.Code = hub.NextJoinFailure->first;
            failed.Message = std::move(hub.NextJoinFailure->second);
            hub.NextJoinFailure.reset();
            s.Receive(std::move(failed), hub.LatencyFrames);
            continue;
        }
        hub.Core->Handle(s.Peer, r, now);
    }
}

// Points into the client's own state: a later dispatch can change the room or end it, so the
// pointer should not be kept.
const RoomInfo* LoopbackServiceClient::CurrentRoom() const {
    return m_state->Room ? &*m_state->Room : nullptr;
}

// Null and duplicates are ignored, so a target hears each notification once however often it is
// added.
void LoopbackServiceClient::AddCallbackTarget(ServiceCallbacks* target) {
    if (target &&
        std::find(m_state->Targets.begin(), m_state->Targets.end(), target) == m_state->Targets.end())
        m_state->Targets.push_back(target);
}

void LoopbackServiceClient::RemoveCallbackTarget(ServiceCallbacks* target) {
    std::erase(m_state->Targets, target);
}

bool LoopbackServiceClient::IsSimulationEnabled() const {
    return m_state->Simulating || m_state->DropOutgoing || m_state->HubState().LatencyFrames > 0;
}

bool LoopbackServiceClient::SetSimulationEnabled(bool on) {
    State& s = *m_state;
    if (on && !s.Connected) return false;
    // Switching on again keeps the first start: on at 1000 and again at 4000 with a time-out of
    // 10000, the loss still comes just after 11000. Switching off succeeds even without a
    // connection.
    if (on && !s.Simulating) s.SimulatingSinceMs = s.HubState().Now();
    s.Simulating = on;
    return true;
}

RoomCore::PeerId LoopbackServiceClient::Peer() const { return m_state->Peer; }

// Counts the hello too, until a send takes it.
std::size_t LoopbackServiceClient::OutgoingCount() const { return m_state->Outgoing.size(); }

// Includes messages still waiting out their latency.
std::size_t LoopbackServiceClient::IncomingCount() const { return m_state->Inbound.size(); }

}  // namespace platform::realtime

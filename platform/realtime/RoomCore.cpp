/*
 * Turns requests into changes of in-memory tables of connections and rooms, and into messages
 * handed to the outbox. Handle ends what has run out, finds the peer, insists on a hello first,
 * branches to the step for the request, then ends what has run out once more. A peer holds a room
 * name and an actor number, and the room's seat for that actor holds the peer id, so joining,
 * leaving and dropping must change both sides together. Messages go out while the tables are being
 * walked, so the outbox must not change the core from inside its call.
 */
#include "platform/realtime/RoomCore.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/log/Log.h"

namespace platform::realtime {

using log::Log;

namespace {

// The string-keyed entries of a property table; other keys have no place in room or player
// properties.
Value StringKeyed(const Value& table) {
    Value out = Value::Map();
    // A value that is no table gives an empty one, so callers can merge or count the result
    // without checking its type. A table with the keys "hp" and 3 comes back with "hp" alone.
    if (const ValueMap* map = table.GetMap()) {
        for (const auto& [key, value] : *map)
            if (key.IsString()) out.Set(key, value);
    }
    return out;
}

// Goes through the top level only: each changed key is set in the target, and keys the changes
// don't name stay as they were.
void Merge(Value& into, const Value& changes) {
    if (!into.IsMap()) into = Value::Map();
    for (const auto& [key, value] : changes.AsMap()) into.Set(key, value);
}

const char* OpName(ClientRequest::Op op) {
    switch (op) {
        case ClientRequest::Op::Hello: return "hello";
        case ClientRequest::Op::JoinLobby: return "join lobby";
        case ClientRequest::Op::LeaveLobby: return "leave lobby";
        case ClientRequest::Op::CreateRoom: return "create room";
        case ClientRequest::Op::JoinRoom: return "join room";
        case ClientRequest::Op::RejoinRoom: return "rejoin room";
        case ClientRequest::Op::LeaveRoom: return "leave room";
        case ClientRequest::Op::SetPlayerProperties: return "set player properties";
        case ClientRequest::Op::SetRoomProperties: return "set room properties";
        case ClientRequest::Op::RaiseEvent: return "raise event";
        case ClientRequest::Op::Ping: return "ping";
    }
    // Reached when the number in op matches no enumerator. The switch has no default, so a
    // compiler can warn when a new request is left out above.
    return "unknown request";
}

}  // namespace

// Every player in a room's Info.Players has a seat under the same actor number; RemovePlayer takes
// away both. A peer's Room names an existing room, because rooms are erased only when no seat in
// them has a peer.
struct RoomCore::State {
    struct Peer {
        bool SaidHello = false;
        std::string UserId;
        std::string NickName;
        bool InLobby = false;
        // The room its player is active in; empty outside one.
        std::string Room;
        // 0 outside a room; real actors start at 1. Set and cleared together with Room.
        int Actor = 0;
    };
    // What the core keeps beside each player of RoomInfo::Players.
    struct Seat {
        PeerId Peer = 0;  // 0 while inactive
        // Read only while Peer is 0, so an active seat can hold any value here.
        std::int64_t InactiveSinceMs = 0;
    };
    struct Room {
        RoomInfo Info;
        bool IsOpen = true;
        int PlayerTtlMs = 0;
        int EmptyRoomTtlMs = 0;
        // Only ever counts up, so the number of a player who left is not given to another one in
        // the same room.
        int NextActor = 1;
        // Ordered by actor number; Elect relies on this to find the lowest active actor first.
        std::map<int, Seat> Seats;
        // Set while no player is active.
        std::optional<std::int64_t> EmptySinceMs;
        // What the lobby was last told.
        bool Listed = false;
        // Means something only while Listed is true; Relist compares it to tell whether the player
        // count is news.
        int ListedCount = 0;
    };

    Outbox Out;
    Settings Config;
    // Starts at 1 because 0 marks a seat without a connection, and "nobody left out" in ToActive.
    PeerId NextPeer = 1;
    std::unordered_map<PeerId, Peer> Peers;
    // A map keeps references to its rooms valid while others are added or erased, which FindRoom's
    // callers depend on too.
    std::map<std::string, Room> Rooms;

    // The number of players the room really takes. With MaxPlayers 0 and a service bound of 16 it
    // is 16; with MaxPlayers 4 it is 4. Create refuses a larger wish than the service bound, so
    // the result never exceeds it.
    int Limit(const Room& room) const {
        return room.Info.MaxPlayers > 0 ? room.Info.MaxPlayers : Config.MaxPlayersPerRoom;
    }

    void Send(PeerId peer, ServerMessage message) const {
        // Without an outbox the message is dropped, but the state has changed all the same.
        if (Out) Out(peer, std::move(message));
    }

    static ServerMessage Message(ServerMessage::Op op) {
        ServerMessage m;
        m.What = op;
        return m;
    }

    static ServerMessage Failure(ServerMessage::Op op, std::int32_t code, std::string text) {
        ServerMessage m = Message(op);
        m.Code = code;
        m.Message = std::move(text);
        return m;
    }

    // Every active player of the room but `except` (0: none left out).
    void ToActive(const Room& room, const ServerMessage& message, PeerId except = 0) const {
        for (const auto& [actor, seat] : room.Seats)
            if (seat.Peer != 0 && seat.Peer != except) Send(seat.Peer, message);
    }

    // One message about a player goes to several peers, so the copy never claims to be the
    // receiver's own player. Only JoinedRoom marks one as local, in Joined.
    static PlayerInfo Shared(const PlayerInfo& player) {
        PlayerInfo copy = player;
        copy.IsLocal = false;
        return copy;
    }

    static bool HasActive(const Room& room) {
        return std::any_of(room.Seats.begin(), room.Seats.end(),
                           [](const auto& s) { return s.second.Peer != 0; });
    }

    // Keeps a master that is still active, even when a lower actor has come back. Otherwise the
    // first active seat wins: with actor 1 gone, 2 inactive and 3 and 5 active, 3 is elected. With
    // nobody active the role becomes 0 and no message is sent; the next joiner takes it in Joined.
    // The leaving player's seat must be emptied or erased before the call.
    void Elect(Room& room) {
        const int master = room.Info.MasterClientActorNumber;
        if (master != 0) {
            auto it = room.Seats.find(master);
            if (it != room.Seats.end() && it->second.Peer != 0) return;
        }
        int elected = 0;
        for (const auto& [actor, seat] : room.Seats) {
            if (seat.Peer != 0) {
                elected = actor;
                break;
            }
        }
        room.Info.MasterClientActorNumber = elected;
        if (elected == 0 || elected == master) return;
        ServerMessage m = Message(ServerMessage::Op::MasterClientSwitched);
        m.ActorNumber = elected;
        if (const PlayerInfo* p = room.Info.FindPlayer(elected)) m.Player = Shared(*p);
        ToActive(room, m);
    }

    RoomListEntry Entry(const Room& room, bool removed) const {
        RoomListEntry e;
        e.Name = room.Info.Name;
        e.RemovedFromList = removed;
        // Inactive players count too, since they hold their places; Relist and the full check in
        // Join count the same way.
        e.PlayerCount = static_cast<int>(room.Info.Players.size());
        e.MaxPlayers = room.Info.MaxPlayers;
        return e;
    }

    void ToLobby(RoomListEntry entry) const {
        ServerMessage m = Message(ServerMessage::Op::RoomList);
        m.Entries.push_back(std::move(entry));
        for (const auto& [id, peer] : Peers)
            if (peer.InLobby) Send(id, m);
    }

    // Tells the lobby what changed of the room's entry since it was last told.
    void Relist(Room& room) {
        const int count = static_cast<int>(room.Info.Players.size());
        const bool listed = room.IsOpen && count < Limit(room);
        // Silent when the room stays off the list, or stays on it with the same count. For a limit
        // of 4, going from 2 to 3 players sends an updated entry, 3 to 4 sends a removal, and 4
        // back to 3 lists the room again.
        if (listed == room.Listed && (!listed || count == room.ListedCount)) return;
        room.Listed = listed;
        room.ListedCount = count;
        ToLobby(Entry(room, !listed));
    }

    void RemovePlayer(Room& room, int actor) {
        room.Seats.erase(actor);
        auto& players = room.Info.Players;
        players.erase(std::remove_if(players.begin(), players.end(),
                                     [&](const PlayerInfo& p) { return p.ActorNumber == actor; }),
                      players.end());
    }

    void MarkEmpty(Room& room, std::int64_t nowMs) {
        // Keeps a time already set, so the room's time-to-live runs from the moment its last
        // active player went.
        if (!HasActive(room) && !room.EmptySinceMs) room.EmptySinceMs = nowMs;
    }

    // The peer's player leaves its room: for good, or inactive (it may come back).
    void Depart(Peer& peer, bool inactive, std::int64_t nowMs) {
        auto it = Rooms.find(peer.Room);
        const int actor = peer.Actor;
        // Cleared before anything can return early, so the peer counts as outside a room whatever
        // is found below. The iterator and the actor number were taken first for that reason.
        peer.Room.clear();
        peer.Actor = 0;
        if (it == Rooms.end()) return;
        Room& room = it->second;
        PlayerInfo* player = room.Info.FindPlayer(actor);
        if (!player) return;
        // With a player time-to-live of 0 a lost connection takes the other branch and the player
        // is removed at once, as if it had left.
        if (inactive && room.PlayerTtlMs > 0) {
            player->IsInactive = true;
            // Emptying the seat before ToActive keeps the message from the departing peer and lets
            // Elect pass it over.
            room.Seats[actor] = Seat{0, nowMs};
            ServerMessage m = Message(ServerMessage::Op::PlayerLeft);
            m.Player = Shared(*player);
            ToActive(room, m);
        } else {
            // Copied first, because RemovePlayer erases the element that player points to.
            PlayerInfo gone = Shared(*player);
            gone.IsInactive = false;
            RemovePlayer(room, actor);
            ServerMessage m = Message(ServerMessage::Op::PlayerLeft);
            m.Player = std::move(gone);
            ToActive(room, m);
        }
        // The others hear PlayerLeft before any MasterClientSwitched. Relist comes last, when the
        // player count is final.
        Elect(room);
        MarkEmpty(room, nowMs);
        Relist(room);
    }

    // The last step of both entering a new room and joining one. The player and its seat must
    // already be in place, because the JoinedRoom message copies the whole room.
    void Joined(PeerId id, Peer& peer, Room& room, int actor) {
        peer.Room = room.Info.Name;
        peer.Actor = actor;
        // Cleared before the callers run Relist, so the joiner doesn't get the lobby entry its own
        // arrival causes.
        peer.InLobby = false;
        room.EmptySinceMs.reset();
        // A master that is not active means nobody else is: the joiner takes the role, and its
        // JoinedRoom says so.
        const auto master = room.Seats.find(room.Info.MasterClientActorNumber);
        // Once Elect has found nobody the role is 0, a number no seat has, so the search fails and
        // the joiner becomes master.
        if (master == room.Seats.end() || master->second.Peer == 0) room.Info.MasterClientActorNumber = actor;
        ServerMessage m = Message(ServerMessage::Op::JoinedRoom);
        m.Room = room.Info;
        for (PlayerInfo& p : m.Room.Players) p.IsLocal = p.ActorNumber == actor;
        m.LocalActorNumber = actor;
        Send(id, std::move(m));
    }

    // All checks come before the room is inserted, so a refused request leaves no half-made room
    // behind.
    void Create(PeerId id, Peer& peer, const ClientRequest& request) {
        const auto fail = [&](std::int32_t code, std::string text) {
            Log::Info("realtime: create of room '{}' by '{}' refused: {}", request.RoomName, peer.UserId,
                      text);
            Send(id, Failure(ServerMessage::Op::CreateRoomFailed, code, std::move(text)));
        };
        if (!peer.Room.empty()) return fail(ErrorCode::NotReady, "already in a room");
        // An empty name also stands for "outside a room" in Peer::Room, so no room may carry it;
        // the lookups in Properties and Raise count on that.
        if (request.RoomName.empty()) return fail(ErrorCode::InvalidArgument, "the room name is empty");
        if (Rooms.count(request.RoomName))
            return fail(ErrorCode::RoomNameInUse, "a room of that name exists");
        const int max = request.Options.MaxPlayers;
        if (max < 0 || max > Config.MaxPlayersPerRoom)
            return fail(ErrorCode::InvalidArgument, fmt::format("max players {} is out of range", max));
        // Rooms kept only for their empty-room time-to-live count here as well. Those that have
        // run out are already gone, as Handle calls Expire first.
        if (Rooms.size() >= Config.MaxRooms)
            return fail(ErrorCode::ServiceFull, "the service holds its most rooms");

        Room& room = Rooms[request.RoomName];
        room.Info.Name = request.RoomName;
        room.Info.MaxPlayers = max;
        room.Info.CustomProperties = StringKeyed(request.Options.CustomRoomProperties);
        room.IsOpen = request.Options.IsOpen;
        // A service setting of 0 or more wins over the creator's wish; otherwise a negative wish
        // becomes 0. With the setting at -1, a wish of 3000 gives 3000 and -5 gives 0; with the
        // setting at 0 both give 0.
        room.PlayerTtlMs =
            Config.PlayerTtlMs >= 0 ? Config.PlayerTtlMs : std::max(0, request.Options.PlayerTtlMs);
        room.EmptyRoomTtlMs =
            Config.EmptyRoomTtlMs >= 0 ? Config.EmptyRoomTtlMs : std::max(0, request.Options.EmptyRoomTtlMs);
        const int actor = room.NextActor++;
        PlayerInfo player;
        player.ActorNumber = actor;
        player.UserId = peer.UserId;
        player.NickName = peer.NickName;
        player.CustomProperties = StringKeyed(request.Properties);
        room.Info.Players.push_back(std::move(player));
        room.Seats[actor] = Seat{id, 0};
        Send(id, Message(ServerMessage::Op::CreatedRoom));
        Joined(id, peer, room, actor);
        // A room created closed, or full with its creator alone (max players 1), is never
        // announced: it was not listed before and isn't now.
        Relist(room);
    }

    // Serves both requests. An existing player is matched by user id, and a new one is added only
    // when there is no match, so a user id has at most one player in a room.
    void Join(PeerId id, Peer& peer, const ClientRequest& request) {
        const bool rejoin = request.What == ClientRequest::Op::RejoinRoom;
        const auto fail = [&](std::int32_t code, std::string text) {
            Log::Info("realtime: {} of room '{}' by '{}' refused: {}", rejoin ? "rejoin" : "join",
                      request.RoomName, peer.UserId, text);
            Send(id, Failure(ServerMessage::Op::JoinRoomFailed, code, std::move(text)));
        };
        if (!peer.Room.empty()) return fail(ErrorCode::NotReady, "already in a room");
        auto it = Rooms.find(request.RoomName);
        if (it == Rooms.end()) return fail(ErrorCode::RoomNotFound, "no room of that name");
        Room& room = it->second;
        PlayerInfo* mine = nullptr;
        for (PlayerInfo& p : room.Info.Players)
            if (p.UserId == peer.UserId) mine = &p;
        if (mine && !mine->IsInactive) {
            if (!rejoin) return fail(ErrorCode::AlreadyInRoom, "the user is in the room");
            // The user comes back on a new connection before the loss of the old one was noticed:
            // the old connection is closed and the player goes to the new one.
            const PeerId old = room.Seats[mine->ActorNumber].Peer;
            Log::Info("realtime: '{}' rejoins room '{}' from a new connection; the old one is closed",
                      peer.UserId, room.Info.Name);
            // Forgetting the old peer is what protects the player: when its carrier later calls
            // DropPeer, the id is unknown and nothing happens. Were it still there, Depart would
            // mark the player inactive under the new connection. This cannot be the asking peer,
            // which was shown above to be outside any room.
            Peers.erase(old);
            ServerMessage bye =
                Failure(ServerMessage::Op::Disconnect, 0, "the user rejoined from another connection");
            bye.Cause = DisconnectCause::ServerDisconnect;
            Send(old, std::move(bye));
            mine->IsInactive = true;
            // Keeps the PlayerLeft below from the old connection. The inactive time needn't be
            // set, since the seat is filled again before Expire can run, and the master role is
            // kept because no election happens in between.
            room.Seats[mine->ActorNumber].Peer = 0;
            ServerMessage left = Message(ServerMessage::Op::PlayerLeft);
            left.Player = Shared(*mine);
            ToActive(room, left);
        }

        int actor = 0;
        if (mine) {
            actor = mine->ActorNumber;
            mine->IsInactive = false;
            mine->NickName = peer.NickName;
            // A rejoin keeps the properties the room has stored, while a plain join lays the ones
            // it brings over them. The nickname is taken from the connection in both cases.
            if (!rejoin) Merge(mine->CustomProperties, StringKeyed(request.Properties));
            room.Seats[actor] = Seat{id, 0};
        } else {
            // Checked before closed and full, so a user without a player here gets PlayerNotInRoom
            // whatever the room's state. Players coming back skip all three checks, as their place
            // was never given up.
            if (rejoin) return fail(ErrorCode::PlayerNotInRoom, "the user has no player in the room");
            if (!room.IsOpen) return fail(ErrorCode::RoomClosed, "the room is closed");
            if (static_cast<int>(room.Info.Players.size()) >= Limit(room))
                return fail(ErrorCode::RoomFull, "the room is full");
            actor = room.NextActor++;
            PlayerInfo player;
            player.ActorNumber = actor;
            player.UserId = peer.UserId;
            player.NickName = peer.NickName;
            player.CustomProperties = StringKeyed(request.Properties);
            room.Info.Players.push_back(std::move(player));
            room.Seats[actor] = Seat{id, 0};
        }
        // Looked up again by actor number, as a new player was moved into the list. The others
        // hear of the entry before the joiner gets JoinedRoom, which already contains itself.
        ServerMessage entered = Message(ServerMessage::Op::PlayerEntered);
        entered.Player = Shared(*room.Info.FindPlayer(actor));
        ToActive(room, entered, id);
        Joined(id, peer, room, actor);
        Relist(room);
    }

    void Properties(Peer& peer, const ClientRequest& request) {
        const bool ofRoom = request.What == ClientRequest::Op::SetRoomProperties;
        // Outside a room the name is empty and finds nothing, so this lookup is also the "in a
        // room" check.
        auto it = Rooms.find(peer.Room);
        if (it == Rooms.end()) {
            Log::Warning("realtime: {} by '{}' ignored: not in a room", OpName(request.What), peer.UserId);
            return;
        }
        if (!ofRoom && request.ActorNumber != peer.Actor) {
            Log::Warning("realtime: '{}' (actor {}) may not set the properties of actor {}", peer.UserId,
                         peer.Actor, request.ActorNumber);
            return;
        }
        Value changes = StringKeyed(request.Properties);
        if (changes.Size() == 0) {
            Log::Warning("realtime: {} by '{}' ignored: no string-keyed property", OpName(request.What),
                         peer.UserId);
            return;
        }
        Room& room = it->second;
        ServerMessage m;
        if (ofRoom) {
            Merge(room.Info.CustomProperties, changes);
            m = Message(ServerMessage::Op::RoomProperties);
        } else {
            Merge(room.Info.FindPlayer(peer.Actor)->CustomProperties, changes);
            m = Message(ServerMessage::Op::PlayerProperties);
            m.ActorNumber = peer.Actor;
        }
        m.Properties = std::move(changes);
        // The sender is not left out: it learns of its own change through the same message as the
        // others. Only the changed entries travel, not the merged table.
        ToActive(room, m);
    }

    void Raise(PeerId id, Peer& peer, const ClientRequest& request) const {
        auto it = Rooms.find(peer.Room);
        if (it == Rooms.end()) {
            Log::Warning("realtime: event {} by '{}' ignored: not in a room", request.Code, peer.UserId);
            return;
        }
        if (request.Code > MaxEventCode) {
            Log::Warning("realtime: event {} by '{}' ignored: codes above {} are the service's own",
                         request.Code, peer.UserId, MaxEventCode);
            return;
        }
        ServerMessage m = Message(ServerMessage::Op::Event);
        m.Event.Code = request.Code;
        m.Event.Sender = peer.Actor;
        // The content is passed on as it came, without the string-key filter used for properties.
        // Nothing is stored, so players who join later or are inactive now don't get the event.
        m.Event.CustomData = request.Properties;
        ToActive(it->second, m, id);
    }

    // Needs no election: an inactive player is not master while others are active, since Depart
    // has already moved the role on.
    void Expire(std::int64_t nowMs) {
        for (auto it = Rooms.begin(); it != Rooms.end();) {
            Room& room = it->second;
            // Collected first, because RemovePlayer erases from the seats this loop walks. With a
            // time-to-live of 5000, a player inactive since 10000 is kept at 14999 and ended at
            // 15000.
            std::vector<int> ended;
            for (const auto& [actor, seat] : room.Seats)
                if (seat.Peer == 0 && nowMs - seat.InactiveSinceMs >= room.PlayerTtlMs)
                    ended.push_back(actor);
            for (int actor : ended) {
                PlayerInfo gone = Shared(*room.Info.FindPlayer(actor));
                gone.IsInactive = false;
                RemovePlayer(room, actor);
                ServerMessage m = Message(ServerMessage::Op::PlayerLeft);
                m.Player = std::move(gone);
                ToActive(room, m);
            }
            // The room's own time-to-live decides, even when inactive players in it have time
            // left: with 0 for the room and 60000 for players, the room goes as soon as the last
            // active one does, and nobody can rejoin.
            if (room.EmptySinceMs && nowMs - *room.EmptySinceMs >= room.EmptyRoomTtlMs) {
                if (room.Listed) ToLobby(Entry(room, true));
                it = Rooms.erase(it);
                continue;
            }
            if (!ended.empty()) Relist(room);
            ++it;
        }
    }
};

RoomCore::RoomCore(Outbox outbox, Settings settings) : m_state(std::make_unique<State>()) {
    m_state->Out = std::move(outbox);
    m_state->Config = settings;
}

RoomCore::RoomCore(Outbox outbox) : RoomCore(std::move(outbox), Settings{}) {}

// Defined here, where State is complete, as unique_ptr needs to destroy it.
RoomCore::~RoomCore() = default;

// Ids are not reused, so a late call for a dropped connection cannot hit a newer one.
RoomCore::PeerId RoomCore::AddPeer() {
    const PeerId id = m_state->NextPeer++;
    m_state->Peers.emplace(id, State::Peer{});
    return id;
}

void RoomCore::Handle(PeerId id, const ClientRequest& request, std::int64_t nowMs) {
    State& s = *m_state;
    s.Expire(nowMs);
    auto it = s.Peers.find(id);
    if (it == s.Peers.end()) {
        Log::Warning("realtime: {} from an unknown connection {} ignored", OpName(request.What), id);
        return;
    }
    State::Peer& peer = it->second;
    using Op = ClientRequest::Op;
    if (!peer.SaidHello) {
        if (request.What != Op::Hello) {
            Log::Warning("realtime: connection {} sent {} before hello; closed", id, OpName(request.What));
            ServerMessage m =
                State::Failure(ServerMessage::Op::Disconnect, 0, "the first request must be hello");
            m.Cause = DisconnectCause::ServerDisconnect;
            // Ends the life of peer as well, so only id is used from here on. The carrier's later
            // DropPeer then finds nothing to do.
            s.Peers.erase(it);
            s.Send(id, std::move(m));
            return;
        }
        peer.SaidHello = true;
        // A user without an id gets one tied to the connection: peer 7 becomes "~7". On its next
        // connection it gets another, and so doesn't match the inactive player it left behind.
        peer.UserId = request.UserId.empty() ? fmt::format("~{}", id) : request.UserId;
        peer.NickName = request.NickName;
        s.Send(id, State::Message(ServerMessage::Op::ConnectedToMaster));
        return;
    }
    switch (request.What) {
        case Op::Hello: Log::Warning("realtime: a second hello from '{}' ignored", peer.UserId); break;
        case Op::Ping: s.Send(id, State::Message(ServerMessage::Op::Pong)); break;
        case Op::JoinLobby: {
            if (!peer.Room.empty() || peer.InLobby) {
                Log::Warning("realtime: join lobby by '{}' ignored: {}", peer.UserId,
                             peer.InLobby ? "already in the lobby" : "in a room");
                break;
            }
            peer.InLobby = true;
            s.Send(id, State::Message(ServerMessage::Op::JoinedLobby));
            ServerMessage list = State::Message(ServerMessage::Op::RoomList);
            // Uses what the lobby was last told, so the newcomer starts from the same list as the
            // members and later entries fit both. The list is sent even when it is empty.
            for (const auto& [name, room] : s.Rooms)
                if (room.Listed) list.Entries.push_back(s.Entry(room, false));
            s.Send(id, std::move(list));
            break;
        }
        case Op::LeaveLobby:
            if (!peer.InLobby) {
                Log::Warning("realtime: leave lobby by '{}' ignored: not in the lobby", peer.UserId);
                break;
            }
            peer.InLobby = false;
            s.Send(id, State::Message(ServerMessage::Op::LeftLobby));
            break;
        case Op::CreateRoom: s.Create(id, peer, request); break;
        case Op::JoinRoom:
        case Op::RejoinRoom: s.Join(id, peer, request); break;
        case Op::LeaveRoom:
            if (peer.Room.empty()) {
                Log::Warning("realtime: leave room by '{}' ignored: not in a room", peer.UserId);
                break;
            }
            // False removes the player for good, whatever the player time-to-live. The others are
            // told before the leaver gets its two answers.
            s.Depart(peer, false, nowMs);
            s.Send(id, State::Message(ServerMessage::Op::LeftRoom));
            s.Send(id, State::Message(ServerMessage::Op::ConnectedToMaster));
            break;
        case Op::SetPlayerProperties:
        case Op::SetRoomProperties: s.Properties(peer, request); break;
        case Op::RaiseEvent: s.Raise(id, peer, request); break;
        default:
            Log::Warning("realtime: request {} from '{}' ignored: unknown", static_cast<int>(request.What),
                         peer.UserId);
            break;
    }
    // Lets a time-to-live of 0 take effect within the same call. If the only player leaves at
    // 8000, the room is marked empty at 8000, 8000 - 8000 >= 0 holds, and it is erased here; lobby
    // members see an entry with 0 players, then its removal.
    s.Expire(nowMs);
}

void RoomCore::DropPeer(PeerId id, std::int64_t nowMs) {
    State& s = *m_state;
    s.Expire(nowMs);
    auto it = s.Peers.find(id);
    // Normal for a peer already forgotten, either for skipping hello or because its user rejoined
    // from elsewhere.
    if (it == s.Peers.end()) return;
    if (!it->second.Room.empty()) s.Depart(it->second, true, nowMs);
    // Only after Depart, which works on the peer's entry. A peer outside any room is just erased,
    // without a message.
    s.Peers.erase(id);
    s.Expire(nowMs);
}

// Without requests or drops, this is the only way anything runs out, so the owner has to call it
// regularly.
void RoomCore::Tick(std::int64_t nowMs) { m_state->Expire(nowMs); }

std::size_t RoomCore::PeerCount() const { return m_state->Peers.size(); }

// Includes rooms with no active player that are waiting for their time-to-live.
std::size_t RoomCore::RoomCount() const { return m_state->Rooms.size(); }

// The pointer leads into the live room and holds until that room is erased, which Handle, DropPeer
// and Tick can do. Nothing is ended here, so a room whose time has run out is still found until
// one of them runs.
const RoomInfo* RoomCore::FindRoom(const std::string& name) const {
    auto it = m_state->Rooms.find(name);
    return it == m_state->Rooms.end() ? nullptr : &it->second.Info;
}

}  // namespace platform::realtime

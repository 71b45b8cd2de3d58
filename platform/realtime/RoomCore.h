// RoomCore: the room service's rules, shared by the in-process hub and the room server. Rooms by
// name; actors numbered from 1 in each room; the lowest active actor is the master client,
// elected again (and reported) when it goes. A player whose connection is lost stays inactive
// for the room's player time-to-live and may rejoin under its user id; a room without active
// players is kept for its empty-room time-to-live. Property changes merge into the room's or the
// player's table and go to every player of the room, the sender included; events go to the
// other active players only. The lobby's members get the room list when it changes. Time is
// what the caller passes (milliseconds on one steady clock).
//
// Answers, per request (a peer is a connection; "in a room" means its player is active there):
// - Hello: ConnectedToMaster. Any other request before it: a Disconnect message
//   (ServerDisconnect) and the core forgets the peer; the carrier closes the connection. A second
//   Hello is ignored. An empty user id is replaced by one of the core's own ("~" and the peer id).
// - JoinLobby: JoinedLobby, then RoomList with every listed room (open, not full). LeaveLobby:
//   LeftLobby. Entering a room takes the peer out of the lobby without a message. Lobby members
//   get RoomList entries whenever a room is listed, changes its player count, or leaves the list
//   (RemovedFromList: closed, full or gone). Ignored: JoinLobby in a room or in the lobby,
//   LeaveLobby outside the lobby.
// - CreateRoom: CreatedRoom, then JoinedRoom (the creator is actor 1 and the master client), or
//   CreateRoomFailed: NotReady (already in a room), InvalidArgument (empty name, max players
//   below 0 or past MaxPlayersPerRoom), RoomNameInUse, ServiceFull (MaxRooms reached).
// - JoinRoom: JoinedRoom, or JoinRoomFailed: NotReady, RoomNotFound, AlreadyInRoom (the user's
//   player is active there), RoomClosed, RoomFull. A user whose player is inactive in the room
//   gets it back with its actor number, closed or full as the room may be.
//   RejoinRoom: the same, but only for such a user (else PlayerNotInRoom); a user whose player
//   is still active on another connection (its loss not yet noticed) takes it over: the old
//   connection gets a Disconnect (ServerDisconnect), the others PlayerLeft (inactive).
//   The others get PlayerEntered; a master client is elected when the room had none.
// - LeaveRoom: the player is removed (PlayerLeft, not inactive, to the others), then LeftRoom
//   and ConnectedToMaster. Ignored outside a room.
// - SetPlayerProperties (only for the sender's own actor), SetRoomProperties: the string-keyed
//   entries merge, and PlayerProperties / RoomProperties with them go to every active player,
//   the sender included. Ignored outside a room, for another actor, or with no string-keyed
//   entry.
// - RaiseEvent: Event (Sender: the sender's actor) to the room's other active players. Ignored
//   outside a room or with a code past MaxEventCode.
// - Ping: Pong.
// A lost connection (DropPeer) leaves the player inactive for the room's player time-to-live
// (PlayerLeft, inactive, to the others; at once removed when it is 0); when it runs out the
// player is removed (PlayerLeft, not inactive). When the master client goes, the lowest active
// actor becomes master and every active player gets MasterClientSwitched; a master that comes
// back does not take the role back. Every ignored request is logged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/realtime/Protocol.h"

namespace platform::realtime {

class RoomCore {
public:
    using PeerId = std::uint64_t;
    // Where the core sends a message for one peer.
    using Outbox = std::function<void(PeerId, ServerMessage)>;

    static constexpr std::size_t DefaultMaxRooms = 1024;
    static constexpr int DefaultMaxPlayersPerRoom = 16;

    struct Settings {
        // When not negative: used in place of the time-to-live each room's creator asks for.
        int PlayerTtlMs = -1;
        int EmptyRoomTtlMs = -1;
        // Bounds of the whole service; a create past MaxRooms fails. A room asking for no limit
        // (MaxPlayers 0) holds at most MaxPlayersPerRoom players, inactive ones included.
        std::size_t MaxRooms = DefaultMaxRooms;
        int MaxPlayersPerRoom = DefaultMaxPlayersPerRoom;
    };

    explicit RoomCore(Outbox outbox, Settings settings);
    explicit RoomCore(Outbox outbox);
    ~RoomCore();
    RoomCore(const RoomCore&) = delete;
    RoomCore& operator=(const RoomCore&) = delete;

    // A new connection; it is answered once it says Hello.
    PeerId AddPeer();
    // One request of the peer, at nowMs.
    void Handle(PeerId peer, const ClientRequest& request, std::int64_t nowMs);
    // The peer's connection ended without a leave: its player stays inactive in its room.
    void DropPeer(PeerId peer, std::int64_t nowMs);
    // Ends inactive players and empty rooms whose time-to-live has run out (Handle and DropPeer
    // do it too, before and after their request).
    void Tick(std::int64_t nowMs);

    // Reading, for the server and tests.
    std::size_t PeerCount() const;
    std::size_t RoomCount() const;
    // Null when no room has the name.
    const RoomInfo* FindRoom(const std::string& name) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace platform::realtime

// RoomCore: the room service's rules, shared by the in-process hub and the room server. Rooms by
// name; actors numbered from 1 in each room; the lowest active actor is the master client,
// elected again (and reported) when it goes. A player whose connection is lost stays inactive
// for the room's player time-to-live and may rejoin under its user id; a room without active
// players is kept for its empty-room time-to-live. Property changes merge into the room's or the
// player's table and go to every player of the room, the sender included; events go to the
// other active players only. The lobby's members get the room list when it changes. Time is
// what the caller passes (milliseconds on one steady clock).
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

    struct Settings {
        // When not negative: used in place of the time-to-live each room's creator asks for.
        int PlayerTtlMs = -1;
        int EmptyRoomTtlMs = -1;
        // Bounds of the whole service; a create past MaxRooms fails.
        std::size_t MaxRooms = 1024;
        int MaxPlayersPerRoom = 16;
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
    // Ends inactive players and empty rooms whose time-to-live has run out.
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

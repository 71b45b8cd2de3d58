// What the realtime room service speaks of: players, rooms, room-list entries, events and the
// options of a room and of a raised event. Property tables are Value maps; room and player
// properties are keyed by strings, an event's content by bytes (or strings, as a sender wrote it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Value.h"

namespace platform::realtime {

// Event codes above this are the service's own and never reach a game.
inline constexpr int MaxEventCode = 199;

// Why a connection ended, as a number on the wire and in the game's error data.
enum class DisconnectCause : std::int32_t {
    None = 0,
    // The client asked for it.
    ClientDisconnect = 1,
    // The connection broke or the server stopped answering.
    ConnectionLost = 2,
    // The connection could not be made.
    ConnectFailed = 3,
    // The server ended it (a frame broke a bound, or the server stops).
    ServerDisconnect = 4,
    // No answer within the connection's disconnect time-out.
    Timeout = 5,
};

// The failures of a create or join, as codes on the wire and in the game's error data.
namespace ErrorCode {
inline constexpr std::int32_t RoomNameInUse = 32766;
inline constexpr std::int32_t RoomFull = 32765;
inline constexpr std::int32_t RoomClosed = 32764;
inline constexpr std::int32_t RoomNotFound = 32758;
// The user is already an active player of the room.
inline constexpr std::int32_t AlreadyInRoom = 32750;
// The request does not fit the client's state (not connected, already in a room, ...).
inline constexpr std::int32_t NotReady = 32700;
// A rejoin by a user who has no player in the room.
inline constexpr std::int32_t PlayerNotInRoom = 32748;
// A create past the service's bound of rooms.
inline constexpr std::int32_t ServiceFull = 32762;
// The request's data is not acceptable: an empty room name, max players below 0 or past the
// service's bound.
inline constexpr std::int32_t InvalidArgument = 32701;
}  // namespace ErrorCode

struct PlayerInfo {
    int ActorNumber = 0;
    std::string UserId;
    std::string NickName;
    bool IsLocal = false;
    // Gone from the room, kept for the room's player time-to-live.
    bool IsInactive = false;
    Value CustomProperties = Value::Map();
};

struct RoomInfo {
    std::string Name;
    int MaxPlayers = 0;
    // Ascending actor numbers, inactive players included.
    std::vector<PlayerInfo> Players;
    Value CustomProperties = Value::Map();
    // 0 while the service has reported none.
    int MasterClientActorNumber = 0;

    const PlayerInfo* FindPlayer(int actorNumber) const {
        for (const PlayerInfo& p : Players)
            if (p.ActorNumber == actorNumber) return &p;
        return nullptr;
    }
    PlayerInfo* FindPlayer(int actorNumber) {
        for (PlayerInfo& p : Players)
            if (p.ActorNumber == actorNumber) return &p;
        return nullptr;
    }
};

struct RoomListEntry {
    std::string Name;
    // The room left the lobby's list (closed, full or gone).
    bool RemovedFromList = false;
    int PlayerCount = 0;
    int MaxPlayers = 0;
};

struct EventData {
    std::uint8_t Code = 0;
    int Sender = 0;
    // A map; nil when the event carried no content.
    Value CustomData;
};

struct RoomOptions {
    int MaxPlayers = 0;  // 0: no limit but the service's own bound
    // How long a player whose connection was lost stays inactive (0: it leaves at once), and how
    // long a room without active players is kept. Negative values count as 0.
    int PlayerTtlMs = 30000;
    int EmptyRoomTtlMs = 300000;
    // A closed room takes no new players; its inactive players may still rejoin.
    bool IsOpen = true;
    Value CustomRoomProperties = Value::Map();
};

// An event goes reliably to the room's other players and is not kept for later joiners.
struct RaiseOptions {
    bool Reliable = true;
};

}  // namespace platform::realtime

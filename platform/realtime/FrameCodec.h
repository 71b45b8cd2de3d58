// FrameCodec: the room server's frames, used by the server (tools/room-server) and
// NetServiceClient. A frame is a 4-byte little-endian body length, then the body: one
// MessagePack map {"op": int, ...} holding one ClientRequest or ServerMessage. Decoding is
// strict and never throws: a length past MaxFrameBytes, a truncated body, a body that is not one
// map, a missing or unknown "op", a missing field or one of the wrong kind, a field the op does
// not carry, an event code above MaxEventCode, a room or player property table with a key that
// is no string, and a table or list past its bound each give an error naming the cause.
//
// Fields (every one required for its op unless marked optional):
//   request  Hello                "u" user id, "n" nickname, "a" app id, "v" app version
//            CreateRoom           "r" room name, "o" options, "p" the local player's properties
//            JoinRoom             "r", "p"
//            RejoinRoom           "r"
//            SetPlayerProperties  "an" actor number, "p"
//            SetRoomProperties    "p"
//            RaiseEvent           "c" code, "p" content (a map, or nil for none)
//            JoinLobby, LeaveLobby, LeaveRoom, Ping: "op" alone
//   options  {"mp" max players, "pt" player time-to-live ms, "et" empty-room time-to-live ms,
//             "cp" custom room properties}
//   message  CreateRoomFailed, JoinRoomFailed  "c" code, "m" message
//            RoomList             "e" [entry]
//            JoinedRoom           "rm" room, "la" the receiver's actor number
//            PlayerEntered, PlayerLeft  "pl" player
//            RoomProperties       "p" the changes
//            PlayerProperties     "an", "p" the changes
//            MasterClientSwitched "an"
//            Event                "c" code, "s" sender's actor number, "p" content (map or nil)
//            Disconnect           "c" cause, "m" message
//            ConnectedToMaster, JoinedLobby, LeftLobby, CreatedRoom, LeftRoom, Pong: "op" alone
//   entry    {"n" name, "rl" removed from the list, "pc" player count, "mp" max players}
//   room     {"n" name, "mp" max players, "pl" [player], "p" properties, "mc" master's actor}
//   player   {"an" actor number, "u" user id, "n" nickname, "in" inactive, "p" properties}
// Integers are accepted in any width that holds their value; a player's IsLocal is not carried
// (the receiver knows its own actor number).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Result.h"
#include "platform/realtime/Protocol.h"

namespace platform::realtime {

// Bounds of a frame. A body longer than this is refused from its length alone.
inline constexpr std::size_t MaxFrameBytes = 256 * 1024;
inline constexpr std::size_t FrameHeaderBytes = 4;
// Entries of one property table (room, player, event content, a room's initial properties).
inline constexpr std::size_t MaxPropertyEntries = 64;
// Bytes of a property key, a room name, a user id, a nickname, an app id or version.
inline constexpr std::size_t MaxNameBytes = 256;
// Players of one room and entries of one room list in a message.
inline constexpr std::size_t MaxPlayersInFrame = 64;
inline constexpr std::size_t MaxRoomListEntries = 4096;

// The whole frame (header and body) for a request or message, appended to out. Fails (leaving
// out as it was) when the body would pass MaxFrameBytes.
Status AppendFrame(std::vector<std::uint8_t>& out, const ClientRequest& request);
Status AppendFrame(std::vector<std::uint8_t>& out, const ServerMessage& message);

// The rule a decoder applies to a property table: a map of at most MaxPropertyEntries entries,
// keys of at most MaxNameBytes; with KeyKinds::Strings every key a string. Senders check what
// they are about to send with it, so a bad table is refused before it costs the connection.
enum class KeyKinds { Strings, Any };
Status CheckPropertyTable(const Value& table, KeyKinds keys);

// One body (without its header).
Result<ClientRequest> DecodeRequest(std::span<const std::uint8_t> body);
Result<ServerMessage> DecodeMessage(std::span<const std::uint8_t> body);

// Cuts a byte stream into frame bodies as the bytes arrive.
class FrameReader {
public:
    // Bytes as they came from the connection.
    void Append(std::span<const std::uint8_t> bytes);
    // The next whole body, valid until the next Append or Next; empty (and Ok) while the frame
    // is incomplete. An error once a header announces an empty body or more than
    // MaxFrameBytes; the reader then stays failed (the connection is to be closed).
    Result<std::span<const std::uint8_t>> Next();
    // Bytes held that no Next has handed out yet.
    std::size_t Buffered() const { return m_bytes.size() - m_start; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_start = 0;
    bool m_failed = false;
};

}  // namespace platform::realtime

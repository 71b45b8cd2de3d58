// The requests a client sends to the room service and the messages the service sends back. The
// in-process hub passes them as they are; the room server and NetServiceClient carry each as one
// frame (FrameCodec.h). RoomCore answers requests with messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/realtime/ServiceTypes.h"

namespace platform::realtime {

struct ClientRequest {
    enum class Op : std::uint8_t {
        // First request of a connection: who is connecting (UserId, NickName, AppId, AppVersion).
        Hello = 1,
        JoinLobby = 2,
        LeaveLobby = 3,
        // RoomName, Options, Properties (the local player's).
        CreateRoom = 4,
        // RoomName, Properties (the local player's).
        JoinRoom = 5,
        // RoomName: enter again as this user's inactive player.
        RejoinRoom = 6,
        LeaveRoom = 7,
        // ActorNumber, Properties.
        SetPlayerProperties = 8,
        // Properties.
        SetRoomProperties = 9,
        // Code, Properties (the content).
        RaiseEvent = 10,
        // Keeps an idle connection alive.
        Ping = 11,
    };
    Op What = Op::Ping;
    std::string UserId;
    std::string NickName;
    std::string AppId;
    std::string AppVersion;
    std::string RoomName;
    RoomOptions Options;
    int ActorNumber = 0;
    std::uint8_t Code = 0;
    Value Properties = Value::Map();
};

struct ServerMessage {
    enum class Op : std::uint8_t {
        // Answers Hello, and a left room: on the master server, not in a room or lobby.
        ConnectedToMaster = 1,
        JoinedLobby = 2,
        LeftLobby = 3,
        // Entries.
        RoomList = 4,
        // Answers CreateRoom before JoinedRoom.
        CreatedRoom = 5,
        // Code, Message.
        CreateRoomFailed = 6,
        // Room (with every player), LocalActorNumber.
        JoinedRoom = 7,
        // Code, Message.
        JoinRoomFailed = 8,
        LeftRoom = 9,
        // Player.
        PlayerEntered = 10,
        // Player (IsInactive when it may come back).
        PlayerLeft = 11,
        // Properties: the changes.
        RoomProperties = 12,
        // ActorNumber, Properties: the changes.
        PlayerProperties = 13,
        // ActorNumber: the new master client.
        MasterClientSwitched = 14,
        // Event.
        Event = 15,
        // The service ends the connection: Cause, Message.
        Disconnect = 16,
        // Answers Ping.
        Pong = 17,
    };
    Op What = Op::Pong;
    std::int32_t Code = 0;
    std::string Message;
    RoomInfo Room;
    int LocalActorNumber = 0;
    PlayerInfo Player;
    int ActorNumber = 0;
    Value Properties = Value::Map();
    EventData Event;
    std::vector<RoomListEntry> Entries;
    DisconnectCause Cause = DisconnectCause::None;
};

}  // namespace platform::realtime

// RealtimeSession: one device's connection to the realtime service, here the in-process
// LoopbackRoomHub. It joins one room, sends the room properties its device queued and applies
// the values the service delivers, once per Service call (the room layer's send tick).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "groupplay/RealtimeRoom.h"
#include "platform/core/Value.h"

namespace game {

class LoopbackRoomHub;

enum class RealtimeClientState { Disconnected = 0, ConnectedToMaster = 1, JoinedRoom = 2 };

class RealtimeSession {
public:
    explicit RealtimeSession(std::shared_ptr<LoopbackRoomHub> hub);
    ~RealtimeSession();
    RealtimeSession(const RealtimeSession&) = delete;
    RealtimeSession& operator=(const RealtimeSession&) = delete;

    RealtimeClientState State() const { return m_state; }
    // The joined room; null outside one.
    RealtimeRoom* Room() { return m_room ? &*m_room : nullptr; }
    const RealtimeRoom* Room() const { return m_room ? &*m_room : nullptr; }
    bool IsLocalPlayerHost() const { return m_room && m_room->LocalActorId == m_room->MasterActorId; }

    // Joins (or creates) the room of this name; the first member is its master client.
    void JoinRoom(const std::string& name);
    void LeaveRoom();
    // Sends the queued room properties, then applies what the service delivered.
    void Service();

    // Hub use: a property value for this session's room.
    void Deliver(const std::string& key, platform::Value value) {
        m_inbox.emplace_back(key, std::move(value));
    }

private:
    std::shared_ptr<LoopbackRoomHub> m_hub;
    RealtimeClientState m_state = RealtimeClientState::ConnectedToMaster;
    std::optional<RealtimeRoom> m_room;
    std::vector<std::pair<std::string, platform::Value>> m_inbox;
};

// The realtime service in one process: rooms by name, each property write delivered to every
// member (the writer included) on its next Service.
class LoopbackRoomHub {
public:
    // The member's actor id and the room's master actor id.
    std::pair<int, int> Join(const std::string& room, RealtimeSession& session);
    void Leave(const std::string& room, RealtimeSession& session);
    void Send(const std::string& room, const std::string& key, const platform::Value& value);

private:
    struct Member {
        RealtimeSession* Session;
        int ActorId;
    };
    struct Room {
        std::vector<Member> Members;
        int NextActorId = 1;
    };
    std::vector<std::pair<std::string, Room>> m_rooms;
    Room* Find(const std::string& name);
};

}  // namespace game

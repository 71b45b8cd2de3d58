// RealtimeSession: one device's connection to the realtime service, here the in-process
// LoopbackRoomHub. It joins one room, sends the room properties and the local player's events
// its device queued and applies what the service delivers, once per Service call (the room
// layer's send tick).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "groupplay/RealtimeClient.h"
#include "groupplay/RealtimeRoom.h"
#include "platform/core/Value.h"

namespace game {

class LoopbackRoomHub;


class RealtimeSession {
public:
    // nickName: this player's name in the rooms it joins (its matching identifier).
    explicit RealtimeSession(std::shared_ptr<LoopbackRoomHub> hub, std::string nickName = {});
    ~RealtimeSession();
    RealtimeSession(const RealtimeSession&) = delete;
    RealtimeSession& operator=(const RealtimeSession&) = delete;

    RealtimeClientState State() const { return m_state; }
    const std::string& NickName() const { return m_nickName; }
    // The joined room; null outside one.
    RealtimeRoom* Room() { return m_room ? &*m_room : nullptr; }
    const RealtimeRoom* Room() const { return m_room ? &*m_room : nullptr; }
    // The local player of the joined room; null outside one.
    RealtimePlayer* GetLocalPlayer() { return m_room ? m_room->LocalPlayer() : nullptr; }
    bool IsLocalPlayerHost() const { return m_room && m_room->LocalActorId == m_room->MasterActorId; }
    // Some room player's end flags, or else its chapter flags, satisfy the condition; false
    // outside a room.
    bool AnyConditionalExpressions(std::string_view condition) const;

    // Joins (or creates) the room of this name; the first member is its master client.
    void JoinRoom(const std::string& name);
    // Asks to leave the joined room; false (nothing done) outside one. The client is back
    // connected to the master once the service has answered (LeavingRoom until then).
    bool LeaveRoom();
    // The connection is lost: the room is gone, the client is idle and the other members see
    // this player away from the room.
    void Disconnect();
    // Sends the queued room properties and, while the room is full, the local player's
    // properties and events; then applies what the service delivered. A player property of
    // another type than its own, or outside its range ("cs", "cid"), is dropped and logged.
    void Service();
    // Raises an event of a kind sent at once to the room's other members; false outside a room.
    bool RaiseEvent(RealtimeEventCode code, platform::Value payload);

    // Hub use: what the service delivers to this session.
    struct Delivery {
        enum class Kind {
            RoomProperty,
            PlayerEvent,
            PlayerJoined,
            PlayerLeft,
            PlayerAway,
            PlayerProperty
        } What;
        int ActorId = 0;  // who raised the event or wrote the property; who joined or left
        std::string Key;  // room or player property key; a joining player's nickname
        RealtimeEventCode Code = RealtimeEventCode::ChoiceCommandId;
        platform::Value Value;
    };
    void Deliver(Delivery delivery) { m_inbox.push_back(std::move(delivery)); }

private:
    void Apply(const Delivery& d);
    void Leave(bool dropped);
    void SendPlayerProperties(RealtimePlayer& local);
    void ApplyPlayerProperty(const Delivery& d);
    void ApplyPlayerEvent(const Delivery& d);
    void ApplyRoomProperty(const Delivery& d);

    std::shared_ptr<LoopbackRoomHub> m_hub;
    std::string m_nickName;
    RealtimeClientState m_state = RealtimeClientState::ConnectedMasterServer;
    std::optional<RealtimeRoom> m_room;
    std::vector<Delivery> m_inbox;
};

// The realtime service in one process: rooms by name. A room property write is delivered to
// every member (the writer included), a player's event to the other members, each on the
// member's next Service; joins and departures are announced to the other members.
class LoopbackRoomHub {
public:
    struct Joined {
        int ActorId = 0;
        int MasterActorId = 0;
        // The members already in: actor id and nickname.
        std::vector<std::pair<int, std::string>> Others;
    };
    Joined Join(const std::string& room, RealtimeSession& session);
    // `dropped`: the connection was lost, so the others keep the player as away.
    void Leave(const std::string& room, RealtimeSession& session, bool dropped);
    // A room property the sender wrote, delivered to every member (the sender included) with
    // the sender's actor id.
    void Send(const std::string& room, RealtimeSession& sender, const std::string& key,
              const platform::Value& value);
    void RaiseEvent(const std::string& room, RealtimeSession& sender, RealtimeEventCode code, int value);
    // An event with a payload (an at-once kind), delivered to the other members.
    void RaiseEvent(const std::string& room, RealtimeSession& sender, RealtimeEventCode code,
                    const platform::Value& payload);
    // While held, the service does not answer leave requests: the sessions stay LeavingRoom
    // (a service that does not respond).
    void HoldLeaves(bool held) { m_leavesHeld = held; }
    bool LeavesHeld() const { return m_leavesHeld; }
    // A property of the sender's player, delivered to every member (the sender included).
    void SendPlayerProperty(const std::string& room, RealtimeSession& sender, const std::string& key,
                            const platform::Value& value);

private:
    struct Member {
        RealtimeSession* Session;
        int ActorId;
    };
    bool m_leavesHeld = false;
    struct Room {
        std::vector<Member> Members;
        int NextActorId = 1;
        // The member's actor id; 0 when it is no member.
        int ActorOf(const RealtimeSession& session) const {
            for (const Member& m : Members)
                if (m.Session == &session) return m.ActorId;
            return 0;
        }
    };
    std::vector<std::pair<std::string, Room>> m_rooms;
    Room* Find(const std::string& name);
};

}  // namespace game

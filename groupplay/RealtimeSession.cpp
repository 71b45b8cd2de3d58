#include "groupplay/RealtimeSession.h"

#include <algorithm>

#include "platform/log/Log.h"

namespace game {

RealtimeSession::RealtimeSession(std::shared_ptr<LoopbackRoomHub> hub) : m_hub(std::move(hub)) {
    if (!m_hub) m_state = RealtimeClientState::Disconnected;
}

RealtimeSession::~RealtimeSession() { LeaveRoom(); }

void RealtimeSession::JoinRoom(const std::string& name) {
    if (!m_hub) return;
    LeaveRoom();
    m_room.emplace();
    m_room->Name = name;
    const auto [actor, master] = m_hub->Join(name, *this);
    m_room->LocalActorId = actor;
    m_room->MasterActorId = master;
    m_state = RealtimeClientState::JoinedRoom;
}

void RealtimeSession::LeaveRoom() {
    if (!m_room) return;
    if (m_hub) m_hub->Leave(m_room->Name, *this);
    m_room.reset();
    m_inbox.clear();
    m_state = m_hub ? RealtimeClientState::ConnectedToMaster : RealtimeClientState::Disconnected;
}

void RealtimeSession::Service() {
    if (!m_room || !m_hub) return;
    RealtimeRoomProperties& props = m_room->Properties;
    if (auto et = props.EventTimerSec.TakePending())
        m_hub->Send(m_room->Name, props.EventTimerSec.Key(), *et);
    auto inbox = std::move(m_inbox);
    m_inbox.clear();
    for (auto& [key, value] : inbox) {
        if (key != props.EventTimerSec.Key()) continue;
        if (const auto seconds = value.GetDouble())
            props.EventTimerSec.Receive(static_cast<float>(*seconds));
        else
            platform::log::Log::Warning("Room property \"{}\" is {}, not a number", key, value.KindName());
    }
}

LoopbackRoomHub::Room* LoopbackRoomHub::Find(const std::string& name) {
    for (auto& [n, room] : m_rooms)
        if (n == name) return &room;
    return nullptr;
}

std::pair<int, int> LoopbackRoomHub::Join(const std::string& name, RealtimeSession& session) {
    Room* room = Find(name);
    if (!room) room = &m_rooms.emplace_back(name, Room{}).second;
    const int actor = room->NextActorId++;
    room->Members.push_back({&session, actor});
    return {actor, room->Members.front().ActorId};
}

void LoopbackRoomHub::Leave(const std::string& name, RealtimeSession& session) {
    Room* room = Find(name);
    if (!room) return;
    std::erase_if(room->Members, [&](const Member& m) { return m.Session == &session; });
}

void LoopbackRoomHub::Send(const std::string& name, const std::string& key, const platform::Value& value) {
    if (Room* room = Find(name))
        for (const Member& m : room->Members) m.Session->Deliver(key, value);
}

}  // namespace game

#include "groupplay/RealtimeSession.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "platform/core/Text.h"
#include "platform/log/Log.h"

namespace game {

using platform::log::Log;

RealtimeSession::RealtimeSession(std::shared_ptr<LoopbackRoomHub> hub, std::string nickName)
    : m_hub(std::move(hub)), m_nickName(std::move(nickName)) {
    if (!m_hub) m_state = RealtimeClientState::Idle;
}

// The hub keeps a pointer to its members: leave at once, whatever the service answers.
RealtimeSession::~RealtimeSession() { Leave(false); }

void RealtimeSession::JoinRoom(const std::string& name) {
    if (!m_hub || m_state == RealtimeClientState::Idle) return;
    Leave(false);
    m_room.emplace();
    m_room->Name = name;
    const LoopbackRoomHub::Joined joined = m_hub->Join(name, *this);
    m_room->LocalActorId = joined.ActorId;
    m_room->MasterActorId = joined.MasterActorId;
    m_room->Players.try_emplace(joined.ActorId, joined.ActorId, true).first->second.NickName = m_nickName;
    for (const auto& [other, nickName] : joined.Others)
        m_room->Players.try_emplace(other, other, false).first->second.NickName = nickName;
    m_state = RealtimeClientState::JoinedRoom;
}

void RealtimeSession::Leave(bool dropped) {
    if (!m_room) return;
    if (m_hub) m_hub->Leave(m_room->Name, *this, dropped);
    m_room.reset();
    m_inbox.clear();
}

bool RealtimeSession::LeaveRoom() {
    if (m_state != RealtimeClientState::JoinedRoom) return false;
    if (m_hub && m_hub->LeavesHeld()) {
        m_state = RealtimeClientState::LeavingRoom;
        return true;
    }
    Leave(false);
    m_state = RealtimeClientState::ConnectedMasterServer;
    return true;
}

void RealtimeSession::Disconnect() {
    Leave(true);
    m_state = RealtimeClientState::Idle;
}

bool RealtimeSession::AnyConditionalExpressions(std::string_view condition) const {
    if (!m_room) return false;
    return std::any_of(m_room->Players.begin(), m_room->Players.end(), [&](const auto& entry) {
        const RealtimePlayer& player = entry.second;
        return player.EndFlags.EvalCondition(condition) || player.ChapterFlags.EvalCondition(condition);
    });
}

bool RealtimeSession::RaiseEvent(RealtimeEventCode code, platform::Value payload) {
    if (!m_hub || !m_room || m_state != RealtimeClientState::JoinedRoom) return false;
    m_hub->RaiseEvent(m_room->Name, *this, code, payload);
    return true;
}

void RealtimeSession::Service() {
    if (!m_room || !m_hub) return;
    if (m_state == RealtimeClientState::LeavingRoom) {
        // The service answers the leave once it responds again.
        if (m_hub->LeavesHeld()) return;
        Leave(false);
        m_state = RealtimeClientState::ConnectedMasterServer;
        return;
    }
    RealtimeRoomProperties& props = m_room->Properties;
    if (auto et = props.EventTimerSec.TakePending())
        m_hub->Send(m_room->Name, *this, props.EventTimerSec.Key(), *et);
    if (auto end = props.IsMatchingEnd.TakePending())
        m_hub->Send(m_room->Name, *this, props.IsMatchingEnd.Key(), *end);
    if (auto bought = props.ChapterPurchase.TakePending())
        m_hub->Send(m_room->Name, *this, props.ChapterPurchase.Key(), *bought);
    if (RealtimePlayer* local = m_room->LocalPlayer(); local && m_room->IsFull()) {
        SendPlayerProperties(*local);
        for (RealtimeEventCode code :
             {RealtimeEventCode::State, RealtimeEventCode::ChoiceStartCommandId,
              RealtimeEventCode::ChoiceCommandId, RealtimeEventCode::ChoiceJudgeResult,
              RealtimeEventCode::GameEndState, RealtimeEventCode::QTEState, RealtimeEventCode::QTEResult,
              RealtimeEventCode::QTEMagicState}) {
            bool& sent = local->SentFlag(code);
            if (sent) continue;
            m_hub->RaiseEvent(m_room->Name, *this, code, local->EventValue(code));
            sent = true;
        }
        if (bool& sent = local->SentFlag(RealtimeEventCode::QTETapData); !sent) {
            m_hub->RaiseEvent(m_room->Name, *this, RealtimeEventCode::QTETapData, local->TapDataPayload());
            sent = true;
        }
    }
    auto inbox = std::move(m_inbox);
    m_inbox.clear();
    for (const Delivery& d : inbox) Apply(d);
}

void RealtimeSession::Apply(const Delivery& d) {
    RealtimeRoom& room = *m_room;
    switch (d.What) {
        case Delivery::Kind::RoomProperty: ApplyRoomProperty(d); return;
        case Delivery::Kind::PlayerEvent: ApplyPlayerEvent(d); return;
        case Delivery::Kind::PlayerJoined: {
            RealtimePlayer& player = room.Players.try_emplace(d.ActorId, d.ActorId, false).first->second;
            player.IsActive = true;
            if (!d.Key.empty()) player.NickName = d.Key;
            return;
        }
        case Delivery::Kind::PlayerAway:
            if (auto it = room.Players.find(d.ActorId); it != room.Players.end()) it->second.IsActive = false;
            return;
        case Delivery::Kind::PlayerLeft: room.Players.erase(d.ActorId); return;
        case Delivery::Kind::PlayerProperty: ApplyPlayerProperty(d); return;
    }
}

void RealtimeSession::ApplyRoomProperty(const Delivery& d) {
    RealtimeRoomProperties& props = m_room->Properties;
    if (d.Key == props.ChapterPurchase.Key()) {
        // This device's own write comes back too; it closes its panel on its own. Only the
        // room's other player's write counts.
        if (d.ActorId == m_room->LocalActorId) return;
        const auto it = m_room->Players.find(d.ActorId);
        const auto bought = d.Value.GetBool();
        if (it == m_room->Players.end() || !bought) {
            Log::Warning("Room {}: property \"{}\" from player {} dropped ({})", m_room->Name, d.Key,
                         d.ActorId, d.Value.ToString());
            return;
        }
        props.ChapterPurchase.Receive(*bought);
        return;
    }
    if (d.Key == props.IsMatchingEnd.Key()) {
        if (const auto end = d.Value.GetBool())
            props.IsMatchingEnd.Receive(*end);
        else
            Log::Warning("Room property \"{}\" is {}, not a bool", d.Key, d.Value.KindName());
        return;
    }
    if (d.Key != props.EventTimerSec.Key()) return;
    if (const auto seconds = d.Value.GetDouble())
        props.EventTimerSec.Receive(static_cast<float>(*seconds));
    else
        Log::Warning("Room property \"{}\" is {}, not a number", d.Key, d.Value.KindName());
}

void RealtimeSession::ApplyPlayerEvent(const Delivery& d) {
    RealtimeRoom& room = *m_room;
    // Only the room's other player speaks through events: not this device, not a stranger.
    auto it = room.Players.find(d.ActorId);
    bool taken = false;
    if (it != room.Players.end() && !it->second.IsLocal) {
        if (IsAtOnceEvent(d.Code)) {
            taken = it->second.DispatchEvent(d.Code, d.Value, *this);
        } else if (d.Code == RealtimeEventCode::QTETapData) {
            taken = it->second.ReceiveTapData(d.Value);
        } else {
            const auto value = d.Value.GetInteger();
            const bool fits = value && *value >= std::numeric_limits<std::int32_t>::min() &&
                              *value <= std::numeric_limits<std::int32_t>::max();
            taken = fits && it->second.ReceiveEvent(d.Code, static_cast<int>(*value));
        }
    }
    if (!taken)
        Log::Warning("Room {}: event {} from player {} dropped ({})", room.Name, static_cast<int>(d.Code),
                     d.ActorId, d.Value.ToString());
}

namespace {

// The player's integer properties, as the room layer sends and receives them.
std::array<SyncProperty<int>*, 4> IntProperties(RealtimePlayerProperties& props) {
    return {&props.CommandId, &props.LatestSyncPoint, &props.ChoiceMatchCommandId, &props.CryptographState};
}

// Why a received value of this integer property is not taken; null when it is.
const char* RefusedInt(const RealtimePlayerProperties& props, const std::string& key, std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return "out of the 32-bit range";
    if (key == props.CryptographState.Key() &&
        (value < 0 || value > RealtimePlayerProperties::CryptographStateLast))
        return "no cipher page event";
    return nullptr;
}

// Why a received cipher entry is not taken; null when it is.
const char* RefusedInputData(const std::string& text) {
    if (!platform::Text::IsValidUtf8(text)) return "not UTF-8";
    if (platform::Text::CodePoints(text).size() > RealtimePlayerProperties::CryptographInputDataMax)
        return "too long";
    return nullptr;
}

}  // namespace

void RealtimeSession::SendPlayerProperties(RealtimePlayer& local) {
    for (SyncProperty<int>* property : IntProperties(local.Properties))
        if (auto value = property->TakePending())
            m_hub->SendPlayerProperty(m_room->Name, *this, property->Key(),
                                      platform::Value(std::int32_t{*value}));
    SyncProperty<std::string>& input = local.Properties.CryptographInputData;
    if (auto value = input.TakePending())
        m_hub->SendPlayerProperty(m_room->Name, *this, input.Key(), platform::Value(std::move(*value)));
}

void RealtimeSession::ApplyPlayerProperty(const Delivery& d) {
    RealtimeRoom& room = *m_room;
    auto it = room.Players.find(d.ActorId);
    const char* refused = it == room.Players.end() ? "no such player" : nullptr;
    if (!refused) {
        RealtimePlayerProperties& props = it->second.Properties;
        if (d.Key == props.CryptographInputData.Key()) {
            const std::string* text = d.Value.GetString();
            refused = !text ? "not a text" : RefusedInputData(*text);
            if (!refused) {
                props.CryptographInputData.Receive(*text);
                return;
            }
        } else {
            const auto ints = IntProperties(props);
            const auto property = std::find_if(ints.begin(), ints.end(),
                                               [&](const SyncProperty<int>* p) { return p->Key() == d.Key; });
            const auto value = d.Value.GetInteger();
            refused = property == ints.end() ? "unknown key"
                      : !value               ? "not an integer"
                                             : RefusedInt(props, d.Key, *value);
            if (!refused) {
                (*property)->Receive(static_cast<int>(*value));
                return;
            }
        }
    }
    Log::Warning("Room {}: property \"{}\" of player {} dropped ({}: {})", room.Name, d.Key, d.ActorId,
                 refused, d.Value.ToString());
}

LoopbackRoomHub::Room* LoopbackRoomHub::Find(const std::string& name) {
    for (auto& [n, room] : m_rooms)
        if (n == name) return &room;
    return nullptr;
}

LoopbackRoomHub::Joined LoopbackRoomHub::Join(const std::string& name, RealtimeSession& session) {
    Room* room = Find(name);
    if (!room) room = &m_rooms.emplace_back(name, Room{}).second;
    Joined joined;
    joined.ActorId = room->NextActorId++;
    for (const Member& m : room->Members) {
        joined.Others.emplace_back(m.ActorId, m.Session->NickName());
        m.Session->Deliver(
            {RealtimeSession::Delivery::Kind::PlayerJoined, joined.ActorId, session.NickName(), {}, {}});
    }
    room->Members.push_back({&session, joined.ActorId});
    joined.MasterActorId = room->Members.front().ActorId;
    return joined;
}

void LoopbackRoomHub::Leave(const std::string& name, RealtimeSession& session, bool dropped) {
    Room* room = Find(name);
    if (!room) return;
    const auto it = std::find_if(room->Members.begin(), room->Members.end(),
                                 [&](const Member& m) { return m.Session == &session; });
    if (it == room->Members.end()) return;
    const int actor = it->ActorId;
    room->Members.erase(it);
    using Kind = RealtimeSession::Delivery::Kind;
    for (const Member& m : room->Members)
        m.Session->Deliver({dropped ? Kind::PlayerAway : Kind::PlayerLeft, actor, {}, {}, {}});
}

void LoopbackRoomHub::Send(const std::string& name, RealtimeSession& sender, const std::string& key,
                           const platform::Value& value) {
    Room* room = Find(name);
    if (!room) return;
    const int actor = room->ActorOf(sender);
    for (const Member& m : room->Members)
        m.Session->Deliver({RealtimeSession::Delivery::Kind::RoomProperty, actor, key, {}, value});
}

void LoopbackRoomHub::RaiseEvent(const std::string& name, RealtimeSession& sender, RealtimeEventCode code,
                                 int value) {
    Room* room = Find(name);
    if (!room) return;
    const int actor = room->ActorOf(sender);
    for (const Member& m : room->Members)
        if (m.Session != &sender)
            m.Session->Deliver({RealtimeSession::Delivery::Kind::PlayerEvent,
                                actor,
                                {},
                                code,
                                platform::Value(std::int32_t{value})});
}

void LoopbackRoomHub::RaiseEvent(const std::string& name, RealtimeSession& sender, RealtimeEventCode code,
                                 const platform::Value& payload) {
    Room* room = Find(name);
    if (!room) return;
    const int actor = room->ActorOf(sender);
    for (const Member& m : room->Members)
        if (m.Session != &sender)
            m.Session->Deliver({RealtimeSession::Delivery::Kind::PlayerEvent, actor, {}, code, payload});
}

void LoopbackRoomHub::SendPlayerProperty(const std::string& name, RealtimeSession& sender,
                                         const std::string& key, const platform::Value& value) {
    Room* room = Find(name);
    if (!room) return;
    const int actor = room->ActorOf(sender);
    for (const Member& m : room->Members)
        m.Session->Deliver({RealtimeSession::Delivery::Kind::PlayerProperty, actor, key, {}, value});
}

}  // namespace game

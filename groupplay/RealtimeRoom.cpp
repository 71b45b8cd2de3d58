/*
 * Keeps the entries of one joined room and routes service reports, property changes and events to
 * them by nickname. AddOrUpdatePlayer creates or refreshes entries and establishes LocalPlayer;
 * UpdateRoom then does the recurring work, ending with the local player's batch when the room is
 * full. A player who leaves only turns inactive, so one returning under the same nickname gets the
 * same entry back.
 */
#include "groupplay/RealtimeRoom.h"

#include <algorithm>

#include "groupplay/RealtimeClient.h"
#include "platform/log/Log.h"
#include "platform/realtime/ServiceTypes.h"

namespace game {

using platform::Value;
using platform::log::Log;

// Only the room's own data is taken here; entries come later through AddOrUpdatePlayer.
RealtimeRoom::RealtimeRoom(const platform::realtime::RoomInfo& room)
    : Name(room.Name), MaxPlayers(room.MaxPlayers) {
    RoomProperties.UpdateProperties(room.CustomProperties, "Room " + Name);
}

// The entry is owned through a unique_ptr, so the returned pointer survives growth of Players, but
// not the replacement in AddOrUpdatePlayer.
RealtimePlayer* RealtimeRoom::FindPlayer(std::string_view nickName) {
    for (const auto& player : Players)
        if (player->NickName == nickName) return player.get();
    return nullptr;
}

const RealtimePlayer* RealtimeRoom::FindPlayer(std::string_view nickName) const {
    for (const auto& player : Players)
        if (player->NickName == nickName) return player.get();
    return nullptr;
}

// Inactive entries count too, so a partner who left is still returned. While LocalPlayer is null,
// the first entry of any kind matches.
RealtimePlayer* RealtimeRoom::Partner() {
    for (const auto& player : Players)
        if (player.get() != LocalPlayer) return player.get();
    return nullptr;
}

// Absent players are marked first because IsFull below counts active entries: with two seats and
// one player gone, the batch is held back in this same call.
void RealtimeRoom::UpdateRoom(RealtimeClient& client) {
    if (const platform::realtime::RoomInfo* current = client.GetCurrentRoom()) {
        for (const auto& player : Players)
            if (!current->FindPlayer(player->ActorNumber)) player->RoomState = PlayerRoomState::Inactive;
    }
    if (RoomProperties.HasChangedProperties()) {
        // Dropped when refused: a room value is set again by whoever owns it.
        client.SetRoomCustomProperties(RoomProperties.ChangedCustomProperties);
        RoomProperties.ChangedCustomProperties = Value::Map();
    }
    if (LocalPlayer && IsFull()) LocalPlayer->SendPendingStates(client);
}

void RealtimeRoom::AddOrUpdatePlayer(const platform::realtime::PlayerInfo& player) {
    RealtimePlayer* entry = FindPlayer(player.NickName);
    // The nickname is the only key, so accepting this report would overwrite the local player's
    // identity and outbox.
    if (entry && entry == LocalPlayer && !player.IsLocal) {
        Log::Warning("Room {}: player {} is reported under the local player's nickname \"{}\"; refused", Name,
                     player.ActorNumber, player.NickName);
        return;
    }
    if (entry && player.IsLocal && entry != LocalPlayer) {
        // A remote player took the local nickname before the local player entered: the local
        // player takes the entry over afresh, with nothing the other one sent.
        Log::Warning(
            "Room {}: player {} was reported under the local player's nickname \"{}\"; its entry goes", Name,
            entry->ActorNumber, player.NickName);
        // The search can't fail, since entry came from Players. The assignment destroys the old
        // object, so entry must be fetched again; the warning above reads it while it still
        // exists.
        const auto at =
            std::find_if(Players.begin(), Players.end(), [entry](const auto& p) { return p.get() == entry; });
        *at = std::make_unique<RealtimePlayer>();
        entry = at->get();
    }
    if (!entry) {
        entry = Players.emplace_back(std::make_unique<RealtimePlayer>()).get();
        entry->NickName = player.NickName;
    }
    if (player.IsLocal) {
        entry->IsLocal = true;
        LocalPlayer = entry;
    }
    entry->UpdateFromServicePlayer(player);
    // Any accepted report triggers this, so a partner who has just joined or returned gets the
    // local states already sent before.
    if (LocalPlayer) LocalPlayer->MarkStatesForResend();
}

void RealtimeRoom::MarkPlayerLeft(const platform::realtime::PlayerInfo& player) {
    RealtimePlayer* entry = FindPlayer(player.NickName);
    if (!entry) return;
    // The refused namesake's leaving is not the local player's.
    if (entry == LocalPlayer && !player.IsLocal) return;
    entry->RoomState = PlayerRoomState::Inactive;
}

void RealtimeRoom::UpdateRoomProperties(const Value& changes) {
    RoomProperties.UpdateProperties(changes, "Room " + Name);
}

void RealtimeRoom::UpdatePlayerProperties(std::string_view nickName, const Value& changes) {
    if (RealtimePlayer* entry = FindPlayer(nickName)) entry->UpdateProperties(changes);
}

// An event from a nickname without an entry is dropped silently.
void RealtimeRoom::DispatchEvent(std::string_view nickName, std::uint8_t code, const Value& payload,
                                 RealtimeSession& receiver) {
    if (RealtimePlayer* entry = FindPlayer(nickName)) entry->DispatchEvent(code, payload, receiver);
}

std::size_t RealtimeRoom::GetActivePlayerCount() const {
    return static_cast<std::size_t>(
        std::count_if(Players.begin(), Players.end(), [](const auto& player) { return player->IsActive(); }));
}

// The sign check comes before the cast, which would turn -1 into a huge count. The match is exact:
// more active entries than seats isn't full.
bool RealtimeRoom::IsFull() const {
    return MaxPlayers >= 0 && GetActivePlayerCount() == static_cast<std::size_t>(MaxPlayers);
}

}  // namespace game

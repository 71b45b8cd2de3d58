// The realtime room as a group-play device sees it: its shared properties (RealtimeRoomProperties),
// its players (the local one included) and who the master client is. Owned by the
// RealtimeSession that joined it.
#pragma once

#include <map>
#include <string>

#include "groupplay/RealtimePlayer.h"
#include "groupplay/SyncProperty.h"

namespace game {

struct RealtimeRoomProperties {
    // "et": seconds the host's event countdown has run.
    SyncProperty<float> EventTimerSec{"et", 0.0f};
    // "me": a player ended the matching; set by the one who leaves with notice.
    SyncProperty<bool> IsMatchingEnd{"me", false};
    // "chapter_purchase": the room's other player bought the chapter unlock (true). Taken only
    // from that player: this device's own write and a stranger's do not count.
    SyncProperty<bool> ChapterPurchase{"chapter_purchase", false};

    // A written property waits to be sent.
    bool HasChangedProperties() const {
        return EventTimerSec.HasPending() || IsMatchingEnd.HasPending() || ChapterPurchase.HasPending();
    }
};

struct RealtimeRoom {
    // Two devices play a group scenario; events are raised only while both are in.
    static constexpr std::size_t MaxPlayers = 2;

    std::string Name;  // "<kind>_<room id>"
    RealtimeRoomProperties Properties;
    int LocalActorId = 0;
    int MasterActorId = 0;
    // By actor id, in ascending order.
    std::map<int, RealtimePlayer> Players;

    RealtimePlayer* LocalPlayer() {
        auto it = Players.find(LocalActorId);
        return it == Players.end() ? nullptr : &it->second;
    }
    // Every player of the room, the local one included and whatever its room state, satisfies pred.
    template <class Pred>
    bool AllPlayers(Pred pred) const {
        for (const auto& [actor, player] : Players)
            if (!pred(player)) return false;
        return true;
    }
    // Every seat is taken by a player who is in the room.
    bool IsFull() const {
        std::size_t active = 0;
        for (const auto& [actor, player] : Players) active += player.IsActive ? 1 : 0;
        return active >= MaxPlayers;
    }
};

}  // namespace game

// RealtimeRoom: the joined realtime room as this device keeps it: its shared properties and one
// RealtimePlayer per nickname that was ever in it, in first-entry order. A player who leaves
// stays, Inactive; the room object outlives a reconnection to the same room.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "groupplay/RealtimePlayer.h"
#include "groupplay/RealtimeProperties.h"
#include "platform/core/Value.h"

namespace platform::realtime {
struct PlayerInfo;
struct RoomInfo;
}

namespace game {

class RealtimeClient;
class RealtimeSession;

class RealtimeRoom {
public:
    // From the service room: its name, seats and custom properties; no players yet.
    explicit RealtimeRoom(const platform::realtime::RoomInfo& room);
    RealtimeRoom(const RealtimeRoom&) = delete;
    RealtimeRoom& operator=(const RealtimeRoom&) = delete;

    std::string Name;
    int MaxPlayers = 0;
    RealtimeRoomProperties RoomProperties;
    // In first-entry order; never removed while the room lives.
    std::vector<std::unique_ptr<RealtimePlayer>> Players;
    // Null until the service's local player entered.
    RealtimePlayer* LocalPlayer = nullptr;

    // Null when no player has the nickname.
    RealtimePlayer* FindPlayer(std::string_view nickName);
    const RealtimePlayer* FindPlayer(std::string_view nickName) const;
    // The first player that is not the local one; null while alone.
    RealtimePlayer* Partner();

    // Once per frame before the client's step: marks players missing from the service room
    // Inactive, sends changed room properties, and, while full, the local player's batch.
    void UpdateRoom(RealtimeClient& client);
    // A remote player reported under the local player's nickname is refused and logged.
    void AddOrUpdatePlayer(const platform::realtime::PlayerInfo& player);
    void MarkPlayerLeft(const platform::realtime::PlayerInfo& player);
    void UpdateRoomProperties(const platform::Value& changes);
    void UpdatePlayerProperties(std::string_view nickName, const platform::Value& changes);
    void DispatchEvent(std::string_view nickName, std::uint8_t code, const platform::Value& payload,
                       RealtimeSession& receiver);

    std::size_t GetActivePlayerCount() const;
    bool IsFull() const;
    // Every player, the local one included and whatever its room state, satisfies pred.
    template <class Pred>
    bool AllPlayers(Pred pred) const {
        for (const auto& player : Players)
            if (!pred(*player)) return false;
        return true;
    }
};

}  // namespace game

/*
 * Models a room whose state is shared in two ways: properties, which collect local changes until
 * they are sent, and the choice, which travels as an event. Incoming updates go from TestRoom to
 * the player with the matching actor number; outgoing ones wait for SendPending and are cleared
 * only when the client accepts them. TestRoom sends for the local player alone, so the other
 * players mirror what the service reports.
 */
#include "devtools/RealtimeTestRoom.h"

#include <fmt/format.h>

#include "groupplay/RealtimeClient.h"
#include "platform/log/Log.h"
#include "platform/realtime/ServiceTypes.h"

namespace game {

using platform::Value;
using platform::log::Log;

const char* TestScenarioStatusName(TestScenarioStatus status) {
    switch (status) {
        case TestScenarioStatus::Playing: return "Playing";
        case TestScenarioStatus::Pause: return "Pause";
    }
    return "?";
}

// Both properties work by index, not by value: speed index 2 stands for 1.0 and 3 for 1.25. The
// status list is in enum order, so index 0 is Playing and 1 is Pause. The speed list must keep
// SpeedCount entries, since the scene wraps its index by that number.
TestRoomProperties::TestRoomProperties()
    : ScenarioSpeed(*this, "sp", "ScenarioSpeed", 2, {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f}),
      ScenarioStatus(
          *this, "st", "ScenarioStatus", 0,
          {static_cast<int>(TestScenarioStatus::Playing), static_cast<int>(TestScenarioStatus::Pause)}) {}

// The keys and indexes repeat those in the constructor and have to change together with them.
Value TestRoomProperties::GetDefaultProperties() {
    Value map = Value::Map();
    map.Set("sp", Value(std::int32_t{2}));
    map.Set("st", Value(std::int32_t{0}));
    return map;
}

std::string TestRoomProperties::ToDebugString() const {
    if (CustomProperties.Size() == 0) return "\t(Empty custom properties)\n";
    return fmt::format("\t{} => {}%\n\t{} => {}\n", ScenarioSpeed.FriendlyKey(),
                       ScenarioSpeed.GetValue() * 100.0f, ScenarioStatus.FriendlyKey(),
                       TestScenarioStatusName(Status()));
}

TestPlayerProperties::TestPlayerProperties()
    : CommandId(*this, "ci", "CommandId", -1), LatestSyncPoint(*this, "ls", "LatestSyncPoint", -1) {}

// -1 lies below the first command id, 0, so it marks a player with no command and no sync point
// yet.
Value TestPlayerProperties::GetDefaultProperties() {
    Value map = Value::Map();
    map.Set("ci", Value(std::int32_t{-1}));
    map.Set("ls", Value(std::int32_t{-1}));
    return map;
}

std::string TestPlayerProperties::ToDebugString() const {
    if (CustomProperties.Size() == 0) return "\t\t\t(Empty custom properties)\n";
    return fmt::format("\t\t\t{} => {}\n\t\t\t{} => {}\n", CommandId.FriendlyKey(), CommandId.GetValue(),
                       LatestSyncPoint.FriendlyKey(), LatestSyncPoint.GetValue());
}

TestRoomPlayer::TestRoomPlayer(const platform::realtime::PlayerInfo& player)
    : ActorNumber(player.ActorNumber), UserId(player.UserId), NickName(player.NickName) {
    Log::Info("CreatePlayer: {}, {}, {}", ActorNumber, NickName, UserId);
    PlayerProperties.UpdateProperties(player.CustomProperties);
}

void TestRoomPlayer::SendPending(RealtimeClient& client) {
    if (!m_sendTimer.IsElapsed()) return;
    if (PlayerProperties.HasChangedProperties() &&
        client.SetPlayerCustomProperties(ActorNumber, PlayerProperties.ChangedCustomProperties))
        PlayerProperties.ChangedCustomProperties = Value::Map();
    // There is one slot, not a queue: choosing 1 and then 3 before the next send raises only 3.
    if (IsChoicePending) {
        Value payload = Value::Map();
        payload.Set(ChoiceIndexKey, Value(std::int32_t{ChoiceIndex}));
        if (client.RaiseEvent(ChoiceEventCode, payload)) IsChoicePending = false;
    }
    // Restarted even after a refusal, so a retry waits for the interval rather than running each
    // frame.
    m_sendTimer.Restart();
}

void TestRoomPlayer::OnPropertiesChanged(const Value& changes) {
    for (const auto& [key, value] : changes.AsMap())
        Log::Info("OnDidChangePlayerCustomProperties: {} => {}", key.ToString(), value.ToString());
    PlayerProperties.UpdateProperties(changes);
}

void TestRoomPlayer::OnChoiceEvent(const Value& payload) {
    const Value* index = payload.Find(ChoiceIndexKey);
    if (!index) return;
    // A value that is no integer gives an empty result. The range is tested on the 64-bit number,
    // before the cast to int could cut it.
    const std::optional<std::int64_t> number = index->GetInteger();
    // Only the three keys' numbers (or none) are choices; anything else is a broken sender.
    if (!number || *number < 0 || *number > 3) {
        Log::Warning("Player {}: choice event with {} refused", NickName, index->ToString());
        return;
    }
    // This also marks the choice pending, but for a remote player nothing is sent, because
    // TestRoom::SendPending serves only LocalPlayer.
    SetChoice(static_cast<int>(*number));
}

std::string TestRoomPlayer::ToDebugString() const {
    return fmt::format("\t{}: {}\n\t\t[Player Properties]\n{}\t\t[Player Info]\n\t\t\tChoiceIndex: {}\n",
                       ActorNumber, NickName, PlayerProperties.ToDebugString(), ChoiceIndex);
}

TestRoom::TestRoom(const platform::realtime::RoomInfo& room) : MaxPlayers(room.MaxPlayers) {
    RoomProperties.UpdateProperties(room.CustomProperties);
}

void TestRoom::AddPlayer(const platform::realtime::PlayerInfo& player) {
    // A second report of the same actor keeps the first object, with its choice and unsent
    // changes.
    if (Players.contains(player.ActorNumber)) return;
    auto added = std::make_unique<TestRoomPlayer>(player);
    // Taken before the move empties the local pointer; the object itself stays put on the heap, so
    // LocalPlayer holds until RemovePlayer erases the entry.
    if (player.IsLocal) LocalPlayer = added.get();
    Players.emplace(player.ActorNumber, std::move(added));
}

void TestRoom::RemovePlayer(const platform::realtime::PlayerInfo& player) {
    const auto found = Players.find(player.ActorNumber);
    if (found == Players.end()) return;
    // Compared before the erase, which destroys the player and would leave LocalPlayer dangling.
    const bool wasLocal = found->second.get() == LocalPlayer;
    Players.erase(found);
    if (wasLocal) {
        LocalPlayer = nullptr;
        return;
    }
    // The choice starts over with whoever comes next; the rest of the room hears the reset.
    if (LocalPlayer) LocalPlayer->SetChoice(0);
}

void TestRoom::OnRoomPropertiesChanged(const Value& changes) {
    for (const auto& [key, value] : changes.AsMap())
        Log::Info("OnDidChangeRoomCustomProperty: {} => {}", key.ToString(), value.ToString());
    RoomProperties.UpdateProperties(changes);
}

void TestRoom::OnPlayerPropertiesChanged(int actorNumber, const Value& changes) {
    if (const auto found = Players.find(actorNumber); found != Players.end())
        found->second->OnPropertiesChanged(changes);
}

void TestRoom::OnEvent(int actorNumber, std::uint8_t code, const Value& payload) {
    if (code != TestRoomPlayer::ChoiceEventCode) return;
    if (const auto found = Players.find(actorNumber); found != Players.end())
        found->second->OnChoiceEvent(payload);
}

void TestRoom::SendPending(RealtimeClient& client) {
    // Room changes have no timer here and are offered at each call; the 100 ms pace applies to the
    // player's part only.
    if (RoomProperties.HasChangedProperties() &&
        client.SetRoomCustomProperties(RoomProperties.ChangedCustomProperties))
        RoomProperties.ChangedCustomProperties = Value::Map();
    if (LocalPlayer) LocalPlayer->SendPending(client);
}

std::string TestRoom::ToDebugString() const {
    std::string text = "[Room Properties]\n" + RoomProperties.ToDebugString() + "\n" +
                       fmt::format("[Player List] ({}/{})\n", Players.size(), MaxPlayers);
    for (const auto& [actor, player] : Players) text += player->ToDebugString() + "\n";
    return text;
}

}  // namespace game

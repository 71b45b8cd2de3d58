// The realtime test scene's own room model: the room's two shared settings (scenario speed and
// status), each player's two shared counters (command id and latest sync point) and its choice,
// and the room with its players by actor number. RealtimeTestClient keeps one TestRoom while it
// is in a room; RealtimeTestScene reads and writes it. Nothing of the game uses it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "base/IntervalTimer.h"
#include "groupplay/SyncProperty.h"
#include "platform/core/Value.h"

namespace platform::realtime {
struct PlayerInfo;
struct RoomInfo;
}  // namespace platform::realtime

namespace game {

class RealtimeClient;

enum class TestScenarioStatus { Playing = 0, Pause = 1 };
const char* TestScenarioStatusName(TestScenarioStatus status);

class TestRoomProperties : public CustomPropertySet {
public:
    TestRoomProperties();

    // "sp": an index into SpeedValues; default index 2 (1.0).
    SyncIndexedProperty<float> ScenarioSpeed;
    // "st": an index into the TestScenarioStatus values; default index 0 (Playing).
    SyncIndexedProperty<int> ScenarioStatus;

    static constexpr int SpeedCount = 6;
    TestScenarioStatus Status() const { return static_cast<TestScenarioStatus>(ScenarioStatus.GetValue()); }
    // {"sp": 2, "st": 0}: the default indexes, sent with a create.
    static platform::Value GetDefaultProperties();
    // "\t(Empty custom properties)\n", or "\tScenarioSpeed => 100%\n\tScenarioStatus => Playing\n".
    std::string ToDebugString() const;
};

class TestPlayerProperties : public CustomPropertySet {
public:
    TestPlayerProperties();

    SyncProperty<int> CommandId;        // "ci", -1
    SyncProperty<int> LatestSyncPoint;  // "ls", -1

    // {"ci": -1, "ls": -1}, sent with a create or a join.
    static platform::Value GetDefaultProperties();
    // Three tabs before each line.
    std::string ToDebugString() const;
};

class TestRoomPlayer {
public:
    static constexpr std::uint8_t ChoiceEventCode = 1;
    static constexpr std::uint8_t ChoiceIndexKey = 1;
    static constexpr int SendIntervalMs = 100;

    explicit TestRoomPlayer(const platform::realtime::PlayerInfo& player);
    TestRoomPlayer(const TestRoomPlayer&) = delete;
    TestRoomPlayer& operator=(const TestRoomPlayer&) = delete;

    int ActorNumber = 0;
    std::string UserId;
    std::string NickName;
    TestPlayerProperties PlayerProperties;
    // 1 to 3 once chosen; 0 while none.
    int ChoiceIndex = 0;
    // The choice is to be raised (event 1) with the next send.
    bool IsChoicePending = false;

    void SetChoice(int index) {
        ChoiceIndex = index;
        IsChoicePending = true;
    }
    // Every SendIntervalMs: the changed properties, then the pending choice. A send the client
    // refuses stays pending for the next turn.
    void SendPending(RealtimeClient& client);
    void OnPropertiesChanged(const platform::Value& changes);
    // Event 1: the sender's choice index under key 1.
    void OnChoiceEvent(const platform::Value& payload);
    std::string ToDebugString() const;

private:
    IntervalTimer m_sendTimer{SendIntervalMs};
};

class TestRoom {
public:
    explicit TestRoom(const platform::realtime::RoomInfo& room);
    TestRoom(const TestRoom&) = delete;
    TestRoom& operator=(const TestRoom&) = delete;

    TestRoomProperties RoomProperties;
    std::map<int, std::unique_ptr<TestRoomPlayer>> Players;
    // Null until the service's local player entered, and after it left.
    TestRoomPlayer* LocalPlayer = nullptr;
    int MaxPlayers = 0;

    void AddPlayer(const platform::realtime::PlayerInfo& player);
    // The other player leaving resets the local choice to 0 and sends it again.
    void RemovePlayer(const platform::realtime::PlayerInfo& player);
    void OnRoomPropertiesChanged(const platform::Value& changes);
    void OnPlayerPropertiesChanged(int actorNumber, const platform::Value& changes);
    void OnEvent(int actorNumber, std::uint8_t code, const platform::Value& payload);
    bool IsFull() const { return static_cast<int>(Players.size()) == MaxPlayers; }
    // The changed room properties, then the local player's pending sends.
    void SendPending(RealtimeClient& client);
    std::string ToDebugString() const;
};

}  // namespace game

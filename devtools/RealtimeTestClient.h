// RealtimeTestClient: the realtime test scene's connection. It owns a RealtimeClient, listens to
// it, logs what the service reports and keeps the joined room as a TestRoom. RealtimeTestScene
// drives it once per frame through ManagedUpdate; nothing of the game uses it.
#pragma once

#include <memory>
#include <string>

#include "devtools/RealtimeTestRoom.h"
#include "groupplay/RealtimeClient.h"
#include "platform/scene/Component.h"

namespace game {

class RealtimeTestClient : public platform::scene::Behaviour, public RealtimeClientListener {
    PF_COMPONENT(RealtimeTestClient, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<RealtimeTestClient>& s);

    static constexpr const char* Region = "jp";
    static constexpr const char* AppVersion = "1.0";

    // The realtime service's app id; set on the component (the scene's template or the program).
    std::string appId;

    RealtimeTestClient();
    ~RealtimeTestClient() override;

    // Makes the realtime client (a new one each call), with this component as its listener.
    void Initialize(const std::string& userId, const std::string& nickName);
    // Connects with appId; false when refused (no client, not Idle, no app id).
    bool StartRealtimeTest();
    // The room's sends, then the client's Service and UpdateState.
    void ManagedUpdate();
    // JoinedRoom, the room full and its status Playing.
    bool CanPlayScenario() const;
    // The service's timeout simulation on or off; false when the service has none or refuses.
    bool SimulateTimeout(bool on);
    // The timeout simulation as last switched here; off again once the connection is lost (the
    // service ends it with the connection). The service's IsSimulationEnabled also counts other
    // simulations (latency), so the switch reads this.
    bool IsTimeoutSimulated() const { return m_timeoutSimulated; }

    // Null before Initialize.
    RealtimeClient* Client() { return m_client.get(); }
    const RealtimeClient* Client() const { return m_client.get(); }
    // The joined room; null outside one.
    TestRoom* Room() { return m_room.get(); }
    const TestRoom* Room() const { return m_room.get(); }
    TestRoomPlayer* LocalPlayer() { return m_room ? m_room->LocalPlayer : nullptr; }

    // ---- RealtimeClientListener ----
    void OnDidConnectMasterServer() override;
    void OnDidJoinLobby() override;
    void OnDidLeaveLobby() override;
    void OnDidJoinRoom(const platform::realtime::RoomInfo& room) override;
    void OnDidLeaveRoom() override;
    void OnDidEnterPlayer(const platform::realtime::PlayerInfo& player) override;
    void OnDidLeavePlayer(const platform::realtime::PlayerInfo& player) override;
    void OnDidUpdateRoomProperties(const platform::Value& changes) override;
    void OnDidUpdatePlayerProperties(int actorNumber, const platform::Value& changes) override;
    void OnDidReceiveEvent(int senderActorNumber, std::uint8_t code, const platform::Value& payload) override;
    void OnDidOccurError(RealtimeErrorKind kind, int code, const std::string& message) override;

private:
    std::unique_ptr<RealtimeClient> m_client;
    std::unique_ptr<TestRoom> m_room;
    bool m_timeoutSimulated = false;
};

}  // namespace game

// RealtimeSession: the group scenario manager's realtime connection. It owns the RealtimeClient,
// is its listener, and keeps the joined room's model (RealtimeRoom) across reconnections. The
// manager calls UpdateSession once per frame: the room's sends, then the client's Service and
// UpdateState, whose listener calls land here.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "groupplay/RealtimeClient.h"
#include "groupplay/RealtimeRoom.h"

namespace game {

class RealtimeSession : public RealtimeClientListener {
public:
    static constexpr const char* Region = "jp";
    static constexpr const char* AppVersion = "1.0";

    RealtimeSession();
    ~RealtimeSession() override;
    RealtimeSession(const RealtimeSession&) = delete;
    RealtimeSession& operator=(const RealtimeSession&) = delete;

    // Null before Initialize.
    RealtimeClient* Client() { return m_client.get(); }
    const RealtimeClient* Client() const { return m_client.get(); }
    // The client's state; None before Initialize.
    RealtimeClientState State() const;
    // The joined room; null before the first join, after leaving and after a fatal error.
    RealtimeRoom* Room() { return m_room.get(); }
    const RealtimeRoom* Room() const { return m_room.get(); }

    // Creates the client (region "jp") for this user and nickname (the matching identifier).
    void Initialize(const std::string& userId, const std::string& nickName);
    bool Connect(const std::string& appId);
    // With the default room and player properties.
    bool CreateRoom(const std::string& roomName, int maxPlayers);
    bool JoinRoom(const std::string& roomName);
    // False outside JoinedRoom.
    bool LeaveRoom();
    void UpdateSession();

    RealtimePlayer* GetLocalPlayer();
    const RealtimePlayer* GetLocalPlayer() const;
    // The player of the service room's master client; null when unknown.
    RealtimePlayer* GetMasterPlayer();
    const RealtimePlayer* GetMasterPlayer() const;
    bool IsLocalPlayerHost() const;
    bool IsRoomFull() const;
    // Some player's end flags, or else its chapter flags, satisfy the condition.
    bool AnyConditionalExpressions(std::string_view condition) const;
    // Shows the matching-ended message when the partner ended matching and no game runs.
    static void OnDidChangeIsMatchingEnd(bool isMatchingEnd);

    // ---- RealtimeClientListener ----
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
    std::unique_ptr<RealtimeRoom> m_room;
};

}  // namespace game

// Two devices' realtime sessions in one process, on the in-process room service (a LoopbackHub on
// the engine's clock), with the out-game UI so that the sessions' messages and announces open.
// Each device's service client records what its client raised, in order. The sessions are
// stepped by hand, one UpdateSession each per frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "groupplay/RealtimeClient.h"
#include "groupplay/RealtimeSession.h"
#include "platform/core/Value.h"
#include "platform/realtime/LoopbackHub.h"
#include "platform/testing/ForwardingServiceClient.h"
#include "ui/testing/UITestManager.h"

namespace realtime_test {

// The hub's client, recording the events handed to it.
class RecordingService final : public platform::testing::ForwardingServiceClient {
public:
    struct Raised {
        std::uint8_t Code;
        platform::Value Content;
    };

    using ForwardingServiceClient::ForwardingServiceClient;

    std::vector<Raised> raised;
    // The codes raised since the last call, in order.
    std::vector<int> TakeCodes() {
        std::vector<int> codes;
        for (const Raised& r : raised) codes.push_back(r.Code);
        raised.clear();
        return codes;
    }

    bool RaiseEvent(std::uint8_t code, const platform::Value& content,
                    const platform::realtime::RaiseOptions& options) override {
        const bool accepted = ForwardingServiceClient::RaiseEvent(code, content, options);
        if (accepted) raised.push_back({code, content});
        return accepted;
    }
};

class TwoDevices : public ui_test::OutGameUITest {
protected:
    static constexpr const char* RoomName = "group_1";

    void SetUp() override {
        OutGameUITest::SetUp();
        hub = platform::realtime::LoopbackHub::Create();
        game::RealtimeClient::Factory = [h = hub]() -> std::unique_ptr<platform::realtime::IServiceClient> {
            return std::make_unique<RecordingService>(h->CreateClient());
        };
        a = Connected("nick-a");
        b = Connected("nick-b");
    }
    void TearDown() override {
        sessions.clear();
        a = b = nullptr;
        game::RealtimeClient::Factory = nullptr;
        hub.reset();
        OutGameUITest::TearDown();
    }

    // A new device's session, initialised as the user ("user-<nick>" when empty) and connecting.
    game::RealtimeSession* Connected(const std::string& nickName, const std::string& userId = {}) {
        auto& session = *sessions.emplace_back(std::make_unique<game::RealtimeSession>());
        session.Initialize(userId.empty() ? "user-" + nickName : userId, nickName);
        EXPECT_TRUE(session.Connect("sorvane-tests")) << nickName;
        return &session;
    }

    // One frame: every session's step, then the engine's.
    void Frame() {
        for (const auto& session : sessions) session->UpdateSession();
        Step();
    }
    // Frames until pred holds; false (a failed test) after maxFrames.
    bool FramesUntil(const std::function<bool()>& pred, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Frame();
        }
        if (pred()) return true;
        ADD_FAILURE() << "not reached within " << maxFrames << " frames\n" << Log().Tail();
        return false;
    }
    void Run(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    static bool Is(const game::RealtimeSession* s, game::RealtimeClientState state) {
        return s->State() == state;
    }

    // The device in the room: created by `creator` with that many seats when it is first, else
    // joined; true once it is JoinedRoom and sees `expectPlayers` active players.
    bool Enter(game::RealtimeSession* session, bool create, int maxPlayers = 2,
               std::size_t expectPlayers = 0) {
        if (!FramesUntil([&] { return Is(session, game::RealtimeClientState::ConnectedMasterServer); }))
            return false;
        if (!(create ? session->CreateRoom(RoomName, maxPlayers) : session->JoinRoom(RoomName))) {
            ADD_FAILURE() << "the room operation was refused";
            return false;
        }
        return FramesUntil([&] {
            return Is(session, game::RealtimeClientState::JoinedRoom) && session->Room() &&
                   session->Room()->GetActivePlayerCount() >= expectPlayers;
        });
    }
    // Both devices in the room and each seeing the other.
    bool Meet(int maxPlayers = 2) {
        return Enter(a, true, maxPlayers, 1) && Enter(b, false, maxPlayers, 2) &&
               FramesUntil([&] { return a->Room()->GetActivePlayerCount() == 2; });
    }

    static RecordingService& ServiceOf(game::RealtimeSession& session) {
        return *dynamic_cast<RecordingService*>(session.Client()->ServiceClient());
    }
    // The session's connection is lost now.
    void Lose(game::RealtimeSession& session) {
        hub->Disconnect(ServiceOf(session).Loopback(), platform::realtime::DisconnectCause::ConnectionLost);
    }

    std::shared_ptr<platform::realtime::LoopbackHub> hub;
    std::vector<std::unique_ptr<game::RealtimeSession>> sessions;
    game::RealtimeSession* a = nullptr;
    game::RealtimeSession* b = nullptr;
};

inline platform::Value Payload(std::initializer_list<std::pair<std::uint8_t, platform::Value>> entries) {
    platform::Value map = platform::Value::Map();
    for (const auto& [key, value] : entries) map.Set(key, value);
    return map;
}

}  // namespace realtime_test

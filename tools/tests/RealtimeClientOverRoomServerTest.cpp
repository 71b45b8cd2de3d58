// The game's RealtimeClient with no service factory: it makes the network client for
// ServiceAddress, here a room server in process on a free loopback port. Two clients meet in a
// room, share a property and an event, and one comes back after a lost connection. The engine
// runs 10 ms frames; every wait polls under a generous real-time cap.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "groupplay/RealtimeClient.h"
#include "platform/realtime/NetServiceClient.h"
#include "platform/testing/TestEngine.h"
#include "tools/room-server/RoomServer.h"

namespace {

using game::RealtimeClient;
using game::RealtimeClientListener;
using S = game::RealtimeClientState;
using platform::Value;
namespace rt = platform::realtime;

// Drives two RealtimeClient objects, alice in a and bob in b, against one server and checks what
// each listener hears. The fixture sets the static Factory and ServiceAddress before either client
// exists, then initializes both. Until moves everything along: each pass steps the engine, then
// services and updates both clients, while callbacks add lines to Heard for the predicates to
// read. The steps of the test build on one another, from connecting to coming back, so they can't
// be reordered.
constexpr const char* RoomName = "net.sorvane.demo_00042";

// Keeps each callback as one line of text, in order of arrival. Has compares whole lines, so a
// change of et to 1 must read exactly: room {"et":1}.
struct Heard : RealtimeClientListener {
    std::vector<std::string> Calls;
    void OnDidEnterPlayer(const rt::PlayerInfo& p) override { Calls.push_back("entered " + p.NickName); }
    void OnDidLeavePlayer(const rt::PlayerInfo& p) override {
        // The suffix tells a player who may still come back from one who is gone for good.
        Calls.push_back("left " + p.NickName + (p.IsInactive ? " inactive" : ""));
    }
    void OnDidUpdateRoomProperties(const Value& changes) override {
        Calls.push_back("room " + changes.ToString());
    }
    void OnDidReceiveEvent(int, std::uint8_t code, const Value& payload) override {
        Calls.push_back("event " + std::to_string(code) + " " + payload.ToString());
    }
    bool Has(const std::string& call) const {
        for (const std::string& c : Calls)
            if (c == call) return true;
        return false;
    }
};

platform::testing::TestOptions TenMsFrames() {
    platform::testing::TestOptions o;
    o.Step = 0.010;
    return o;
}

class RealtimeClientOverRoomServer : public platform::testing::TestEngine {
protected:
    RealtimeClientOverRoomServer() : TestEngine(TenMsFrames()) {}

    void SetUp() override {
        TestEngine::SetUp();
        server = std::make_unique<roomserver::BackgroundRoomServer>();
        // Both settings are static and shared by all clients, so they are in place before the loop
        // below makes the first one.
        RealtimeClient::Factory = nullptr;
        RealtimeClient::ServiceAddress = server->Address();
        // Pointers, because a Device owns its client through a unique_ptr and can't be copied into
        // the list.
        for (auto* d : {&a, &b}) {
            d->Client = std::make_unique<RealtimeClient>();
            d->Client->Listener = &d->Listener;
        }
        ASSERT_TRUE(a.Client->Initialize("jp", "u1", "alice"));
        ASSERT_TRUE(b.Client->Initialize("jp", "u2", "bob"));
    }
    void TearDown() override {
        // The clients end while their listeners, the server and the engine are still there. Left
        // to the destructors, each Listener would go before its Client, being declared after it.
        a.Client.reset();
        b.Client.reset();
        server.reset();
        RealtimeClient::ServiceAddress.clear();
        TestEngine::TearDown();
    }

    struct Device {
        std::unique_ptr<RealtimeClient> Client;
        Heard Listener;
        // Lets a->State() reach the client while a.Listener still reaches the recorder.
        RealtimeClient* operator->() { return Client.get(); }
    };

    // Frames (each with a short real pause for the server's thread) until pred holds.
    bool Until(const std::function<bool()>& pred) {
        const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < cap) {
            // Tested before the frame, so a condition that already holds costs no step.
            if (pred()) return true;
            Step();
            for (auto* d : {&a, &b}) {
                d->Client->Service();
                d->Client->UpdateState();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Records the failure with both states; the false then makes the caller's ASSERT_TRUE end
        // the test.
        ADD_FAILURE() << "not reached: alice " << game::RealtimeClientStateName(a->State()) << ", bob "
                      << game::RealtimeClientStateName(b->State());
        return false;
    }

    std::unique_ptr<roomserver::BackgroundRoomServer> server;
    Device a, b;
};

TEST_F(RealtimeClientOverRoomServer, TwoClientsMeetShareAndComeBackAfterALoss) {
    // Confirms the concrete type, which the static_cast to NetServiceClient further down relies
    // on.
    ASSERT_NE(dynamic_cast<rt::NetServiceClient*>(a->ServiceClient()), nullptr);
    ASSERT_TRUE(a->Connect("app", "1.0"));
    ASSERT_TRUE(b->Connect("app", "1.0"));
    ASSERT_TRUE(Until(
        [&] { return a->State() == S::ConnectedMasterServer && b->State() == S::ConnectedMasterServer; }));

    ASSERT_TRUE(
        a->CreateRoom(RoomName, 2, Value(platform::ValueMap{{"et", Value(std::int32_t{0})}}), Value::Map()));
    ASSERT_TRUE(Until([&] { return a->State() == S::JoinedRoom; }));
    ASSERT_TRUE(b->JoinRoom(RoomName, Value::Map()));
    // The two sides learn of the join separately. Waiting for both keeps a late "entered bob" from
    // landing after the lists are cleared.
    ASSERT_TRUE(Until([&] { return b->State() == S::JoinedRoom && a.Listener.Has("entered bob"); }));
    a.Listener.Calls.clear();
    b.Listener.Calls.clear();

    ASSERT_TRUE(a->SetRoomCustomProperties(Value(platform::ValueMap{{"et", Value(std::int32_t{1})}})));
    ASSERT_TRUE(a->RaiseEvent(3, Value(platform::ValueMap{{std::uint8_t{1}, Value(std::int32_t{300})}})));
    ASSERT_TRUE(Until([&] {
        // The property change comes back to its sender too, while the event is awaited at bob
        // only. The byte key 1 prints as 1b.
        return a.Listener.Has("room {\"et\":1}") && b.Listener.Has("room {\"et\":1}") &&
               b.Listener.Has("event 3 {1b:300}");
    }));
    EXPECT_FALSE(a.Listener.Has("event 3 {1b:300}"));

    // bob's connection breaks; his client comes back into the room as the same actor.
    static_cast<rt::NetServiceClient*>(b->ServiceClient())->SimulateConnectionLoss();
    // JoinedRoom is also the state bob had before the loss, so his fall to Disconnected is awaited
    // first.
    ASSERT_TRUE(Until([&] { return b->State() == S::Disconnected; }));
    EXPECT_EQ(b->LatestErrorData().Error, game::RealtimeErrorKind::Disconnected);
    // The test asks for no reconnect: the client returns by itself, driven by the Service and
    // UpdateState calls in Until.
    ASSERT_TRUE(Until([&] { return b->State() == S::JoinedRoom && a.Listener.Has("left bob inactive"); }));
    EXPECT_EQ(b->RetryCount(), 0);
    // Stays 0 if no player is marked local, which fails the check for 2, the number bob got as
    // second to enter.
    int local = 0;
    for (const rt::PlayerInfo& p : b->GetCurrentRoom()->Players)
        if (p.IsLocal) local = p.ActorNumber;
    EXPECT_EQ(local, 2);
    // The list already holds "left bob inactive", so back() has an element, and bob's return must
    // be the newest line.
    ASSERT_TRUE(Until([&] { return a.Listener.Calls.back() == "entered bob"; }));
}

}  // namespace

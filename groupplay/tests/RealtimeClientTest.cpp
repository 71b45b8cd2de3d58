// RealtimeClient's state machine on a test clock of 10 ms frames. A scripted service client
// (below) lets each test say exactly which notifications arrive and when, and records what the
// client asked of the service; a recording listener writes down what UpdateState hands over.
// The second half runs several clients on the in-process LoopbackHub, the service's own rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "groupplay/RealtimeClient.h"
#include "platform/loop/Time.h"
#include "platform/realtime/IServiceClient.h"
#include "platform/realtime/LoopbackHub.h"
#include "platform/realtime/NetServiceClient.h"
#include "platform/testing/TestEngine.h"

namespace game {
// Test output names the states.
inline void PrintTo(RealtimeClientState state, std::ostream* os) { *os << RealtimeClientStateName(state); }
}  // namespace game

namespace {

using namespace game;
using platform::Value;
namespace rt = platform::realtime;
using S = RealtimeClientState;

// What a scripted service shares with its test, alive after the client dropped the service.
struct ServiceLog {
    // Requests in the order the client made them, one text line each. Tests drain this through
    // TakeRequests, so an expectation lists what was asked since the previous drain, and an
    // unexpected extra request fails the comparison.
    std::vector<std::string> Requests;
    int Sends = 0;
    // Size of the service's target list after the latest add or remove. It reads 1 once the client
    // has registered itself and 0 after Disconnect or destruction, which is how tests notice a
    // double or a forgotten registration.
    int Targets = 0;
    // Set by the service's destructor. It lives here, and not in the service, because the service
    // is gone by the time a test can ask.
    bool Destroyed = false;
};

// A service client whose notifications the test queues (one per DispatchIncomingCommand) and
// whose requests it reads back as text.
class ScriptedService : public rt::IServiceClient {
public:
    // Shares ownership of the log with the fixture, so the destructor can still write to it and
    // the fixture can still read it, whichever of the two goes first.
    explicit ScriptedService(std::shared_ptr<ServiceLog> log) : m_log(std::move(log)) {}
    ~ScriptedService() override { m_log->Destroyed = true; }

    using Notification = std::function<void(rt::ServiceCallbacks&)>;
    // Only queues. Nothing reaches the client until it calls DispatchIncomingCommand itself, so a
    // test can put several notifications into one dispatch or hold one back across a state change.
    void Push(Notification n) { m_inbox.push_back(std::move(n)); }
    std::size_t Waiting() const { return m_inbox.size(); }

    // What CurrentRoom points to, but only while InRoom is true. Tests fill it first and let the
    // queued notification raise InRoom, so the client cannot see the room before it is told of it.
    rt::RoomInfo Room;
    bool InRoom = false;
    bool Connected = false;
    // Makes ConnectToRegionMaster return false. The request is still recorded, unlike a refused
    // ReconnectAndRejoin, which leaves no line in the log.
    bool RefuseConnect = false;
    // ReconnectAndRejoin refused: the service never reported a room joined.
    bool RefuseRejoin = false;
    int DisconnectTimeout = 0;
    // Last properties the client set for the local player. It starts as an empty map and not nil,
    // so a create or join without properties is recorded as "player {}".
    Value LocalProperties = Value::Map();

    void SetUser(const std::string& userId, const std::string& nickName) override {
        m_userId = userId;
        m_nickName = nickName;
    }
    const std::string& UserId() const override { return m_userId; }
    const std::string& NickName() const override { return m_nickName; }
    void SetDisconnectTimeout(int ms) override { DisconnectTimeout = ms; }
    void SetAppIdAndVersion(const std::string& appId, const std::string& version) override {
        Record("app " + appId + " " + version);
    }
    bool ConnectToRegionMaster(const std::string& region) override {
        Record("connect " + region);
        return !RefuseConnect;
    }
    bool IsConnected() const override { return Connected; }
    // Records the cause as its number and drops the connection flag at once. No OnDisconnected is
    // queued here: a test that wants the service to report the end has to push that notification
    // itself.
    void Disconnect(rt::DisconnectCause cause) override {
        Record("disconnect " + std::to_string(static_cast<int>(cause)));
        Connected = false;
    }
    // Like the other plain requests, this is accepted and recorded but never answered on its own.
    // The client stays in its waiting state until the test pushes the matching notification.
    bool JoinLobby() override { return Record("join lobby"); }
    bool LeaveLobby() override { return Record("leave lobby"); }
    // Writes limits, lifetimes and both property sets into one line, such as "create r1 max 2 ttl
    // 30000/300000 room {...} player {...}". The player part is read from LocalProperties, so it
    // shows what the client had set before it asked for the room.
    bool CreateRoom(const std::string& name, const rt::RoomOptions& o) override {
        return Record("create " + name + " max " + std::to_string(o.MaxPlayers) + " ttl " +
                      std::to_string(o.PlayerTtlMs) + "/" + std::to_string(o.EmptyRoomTtlMs) + " room " +
                      o.CustomRoomProperties.ToString() + " player " + LocalProperties.ToString());
    }
    bool JoinRoom(const std::string& name) override {
        return Record("join " + name + " player " + LocalProperties.ToString());
    }
    bool RejoinRoom(const std::string& name) override { return Record("rejoin " + name); }
    // The refusal is checked before recording, so a refused attempt is invisible in the log. A
    // test sees it only by the request the client falls back to, for example "connect jp".
    bool ReconnectAndRejoin() override {
        if (RefuseRejoin) return false;
        return Record("reconnect and rejoin");
    }
    bool LeaveRoom() override { return Record("leave room"); }
    void SetLocalPlayerCustomProperties(const Value& p) override { LocalProperties = p; }
    bool SetPlayerCustomProperties(int actor, const Value& p) override {
        return Record("player " + std::to_string(actor) + " " + p.ToString());
    }
    bool SetRoomCustomProperties(const Value& p) override { return Record("room " + p.ToString()); }
    // The " reliable" suffix is added only when the option is set, so the expected strings also
    // check the delivery mode the client chose.
    bool RaiseEvent(std::uint8_t code, const Value& content, const rt::RaiseOptions& o) override {
        return Record("event " + std::to_string(code) + " " + content.ToString() +
                      (o.Reliable ? " reliable" : ""));
    }
    // Runs the oldest notification on each target and returns whether more are waiting, so a
    // caller looping on the result drains the queue in one go. With one queued it runs that one
    // and returns false. With no target registered the notification is still taken out and nobody
    // hears it.
    bool DispatchIncomingCommand() override {
        if (m_inbox.empty()) return false;
        // Moved out and popped before it runs, so the queue is already in its new state during the
        // callback. The loop below walks m_targets directly, so a callback must not add or remove
        // targets.
        Notification n = std::move(m_inbox.front());
        m_inbox.pop_front();
        for (rt::ServiceCallbacks* t : m_targets) n(*t);
        return !m_inbox.empty();
    }
    void SendOutgoingCommands() override { ++m_log->Sends; }
    // Null outside a room, otherwise the address of the service's own Room. A later ReportJoined
    // overwrites that same object, so the pointer does not hold on to an earlier room's data.
    const rt::RoomInfo* CurrentRoom() const override { return InRoom ? &Room : nullptr; }
    void AddCallbackTarget(rt::ServiceCallbacks* t) override {
        m_targets.push_back(t);
        m_log->Targets = static_cast<int>(m_targets.size());
    }
    void RemoveCallbackTarget(rt::ServiceCallbacks* t) override {
        std::erase(m_targets, t);
        m_log->Targets = static_cast<int>(m_targets.size());
    }

private:
    // Always true, so a request method can record and report acceptance in a single return
    // statement.
    bool Record(std::string request) {
        m_log->Requests.push_back(std::move(request));
        return true;
    }
    std::shared_ptr<ServiceLog> m_log;
    std::string m_userId, m_nickName;
    std::deque<Notification> m_inbox;
    // Borrowed pointers. Whoever registers has to remove itself before it is destroyed, and
    // Targets in the log lets a test check that.
    std::vector<rt::ServiceCallbacks*> m_targets;
};

// Writes each hand-over down as one line.
class RecordingListener : public RealtimeClientListener {
public:
    // Hand-overs in the order they were made. Comparing the whole list checks order, count and
    // content together, so a repeated or missing call is caught as well as a wrong one.
    std::vector<std::string> Calls;
    void OnDidConnectMasterServer() override { Calls.push_back("connected master"); }
    void OnDidJoinLobby() override { Calls.push_back("joined lobby"); }
    void OnDidLeaveLobby() override { Calls.push_back("left lobby"); }
    void OnDidJoinRoom(const rt::RoomInfo& room) override {
        Calls.push_back("joined room " + room.Name + " (" + std::to_string(room.Players.size()) + ")");
    }
    void OnDidLeaveRoom() override { Calls.push_back("left room"); }
    void OnDidEnterPlayer(const rt::PlayerInfo& p) override {
        Calls.push_back("entered " + std::to_string(p.ActorNumber) + " " + p.NickName);
    }
    // The " inactive" suffix separates a player whose seat is kept after a loss ("left 2
    // inactive") from one who left for good ("left 2").
    void OnDidLeavePlayer(const rt::PlayerInfo& p) override {
        Calls.push_back("left " + std::to_string(p.ActorNumber) + (p.IsInactive ? " inactive" : ""));
    }
    void OnDidUpdateRoomProperties(const Value& changes) override {
        Calls.push_back("room " + changes.ToString());
    }
    void OnDidUpdatePlayerProperties(int actor, const Value& changes) override {
        Calls.push_back("player " + std::to_string(actor) + " " + changes.ToString());
    }
    void OnDidReceiveEvent(int sender, std::uint8_t code, const Value& payload) override {
        Calls.push_back("event " + std::to_string(code) + " from " + std::to_string(sender) + " " +
                        payload.ToString());
    }
    // Written as kind, code and, if there is one, the message. "error 1 2" is a Disconnected error
    // with cause ConnectionLost, and "error 3 32766 taken" is a failed create. An empty message
    // adds no trailing space, so the short form compares exactly.
    void OnDidOccurError(RealtimeErrorKind kind, int code, const std::string& message) override {
        Calls.push_back("error " + std::to_string(static_cast<int>(kind)) + " " + std::to_string(code) +
                        (message.empty() ? "" : " " + message));
    }
    // Returns the lines and leaves the list empty, so the next expectation covers only what came
    // after this call.
    std::vector<std::string> Take() { return std::exchange(Calls, {}); }
};

// Builds a player as the service would report it. The user id is derived from the nickname
// ("user-alice") and does not match the "u1" the client was initialized with, so the local player
// is marked by the flag alone.
rt::PlayerInfo Player(int actor, const std::string& nick, bool local = false) {
    rt::PlayerInfo p;
    p.ActorNumber = actor;
    p.UserId = "user-" + nick;
    p.NickName = nick;
    p.IsLocal = local;
    return p;
}

// The step is in seconds, so 0.010 is a 10 ms frame. The frame counts in these tests rest on it:
// 100 ms between sends is 10 frames, and the 3000 ms retry wait is 300.
platform::testing::TestOptions TenMsFrames() {
    platform::testing::TestOptions o;
    o.Step = 0.010;
    return o;
}

// Drives one client against a ScriptedService. The client owns the service, while the fixture
// keeps a raw pointer to script it and a shared log to read. Helpers that reach a state drain
// requests and listener calls at their end, so a test starts its own expectations from empty
// lists.
class RealtimeClientScripted : public platform::testing::TestEngine {
protected:
    RealtimeClientScripted() : TestEngine(TenMsFrames()) {}

    void SetUp() override {
        TestEngine::SetUp();
        // Has to be in place before Initialize, which is where the client asks for its service.
        // The lambda captures the fixture and keeps a raw pointer to the newest service, so
        // TearDown clears it before the fixture goes away.
        RealtimeClient::Factory = [this] {
            auto s = std::make_unique<ScriptedService>(log);
            service = s.get();
            return s;
        };
        client = std::make_unique<RealtimeClient>();
        // Connected before Initialize, so nothing the client hands over from then on can be
        // missed.
        client->Listener = &listener;
        ASSERT_TRUE(client->Initialize("jp", "u1", "alice"));
    }
    void TearDown() override {
        // The client goes first, because its destructor still talks to the service, and it takes
        // the service with it. After that the raw pointer is stale, which is why it is cleared
        // next.
        client.reset();
        service = nullptr;
        RealtimeClient::Factory = nullptr;
        TestEngine::TearDown();
    }

    // A fresh engine, service and client, for the next case of a table.
    void Restart() {
        // The old client is destroyed before the log is replaced, so a "disconnect 1" from its
        // destructor lands in the old log and not in the next case's requests. SetUp comes last
        // because the factory passes the current log to the new service.
        TearDown();
        log = std::make_shared<ServiceLog>();
        listener.Calls.clear();
        SetUp();
    }
    // One frame of the engine's clock, then the client's frame step.
    void Frame() {
        // The clock moves first, then Service dispatches, then UpdateState acts. A notification
        // dispatched in a frame is therefore acted on in that same frame, and the tests that count
        // frames depend on this order.
        Step();
        client->Service();
        client->UpdateState();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames until the scripted notifications were all dispatched and one more step ran.
    void Deliver() {
        // Dispatching needs more than 10 ms since the last one, so with 10 ms frames it happens
        // every second frame. Ten frames are ample, and the bound keeps a client that does not
        // dispatch from hanging the test.
        for (int i = 0; i < 10 && service->Waiting() > 0; ++i) Frame();
        ASSERT_EQ(service->Waiting(), 0u);
        // One step more than the dispatch itself, for work the client does only on the step after
        // a state change, such as reporting a room's players once it is in JoinedRoom. A test that
        // must see the state in between cannot use Deliver.
        Frame();
    }
    void Notify(ScriptedService::Notification n) { service->Push(std::move(n)); }
    std::vector<std::string> TakeRequests() { return std::exchange(log->Requests, {}); }

    // Idle -> ConnectedMasterServer.
    void ConnectMaster() {
        // An ASSERT in a helper returns from the helper alone, and the calling test goes on. A
        // failure here therefore shows up first, followed by failures in the caller.
        ASSERT_TRUE(client->Connect("app", "1.0"));
        Frame();
        // Set by hand, because the scripted service does not connect by itself. The flag matters
        // later: a retry with it true joins the room by name, and one with it false reconnects
        // first.
        service->Connected = true;
        Notify([](rt::ServiceCallbacks& c) { c.OnConnectedToMaster(); });
        Deliver();
        ASSERT_EQ(client->State(), S::ConnectedMasterServer);
        TakeRequests();
        listener.Take();
    }
    // The service puts this client in room `name` with the given players and reports it.
    void ReportJoined(const std::string& name, std::vector<rt::PlayerInfo> players) {
        // Starts from a blank room, so properties of an earlier one do not leak in. Name and
        // players are filled in now, but InRoom turns true inside the notification, so the room
        // appears to the client at the moment it is reported.
        service->Room = {};
        service->Room.Name = name;
        service->Room.MaxPlayers = 2;
        service->Room.Players = std::move(players);
        Notify([this](rt::ServiceCallbacks& c) {
            service->InRoom = true;
            c.OnJoinedRoom();
        });
        Deliver();
    }
    // ConnectedMasterServer -> JoinedRoom of "r1" with alice (1) and bob (2).
    void JoinRoomR1() {
        ASSERT_TRUE(client->JoinRoom("r1", Value::Map()));
        Frame();
        ReportJoined("r1", {Player(1, "alice", true), Player(2, "bob")});
        Frame();
        ASSERT_EQ(client->State(), S::JoinedRoom);
        TakeRequests();
        listener.Take();
    }
    // The service loses the connection: "room left" when in a room, then "disconnected".
    void Lose(rt::DisconnectCause cause = rt::DisconnectCause::ConnectionLost) {
        // Queues the loss and returns. The caller runs the frames, because the tests differ in
        // which state they want to stop at. Outside a room only the disconnect is queued.
        service->Connected = false;
        if (service->InRoom)
            Notify([this](rt::ServiceCallbacks& c) {
                service->InRoom = false;
                c.OnLeftRoom();
            });
        Notify([cause](rt::ServiceCallbacks& c) { c.OnDisconnected(cause); });
    }
    // Frames until `state`, at most `maxFrames`; the frames it took.
    int FramesUntil(S state, int maxFrames = 1000) {
        // Runs a frame before its first check, so the result is at least 1 even if the state was
        // reached already. A timeout gives -1 along with a failure, which is why callers assert
        // that the result is greater than 0.
        for (int i = 1; i <= maxFrames; ++i) {
            Frame();
            if (client->State() == state) return i;
        }
        ADD_FAILURE() << "still " << RealtimeClientStateName(client->State()) << " after " << maxFrames
                      << " frames, waiting for " << RealtimeClientStateName(state);
        return -1;
    }

    std::shared_ptr<ServiceLog> log = std::make_shared<ServiceLog>();
    // Not owned. It is valid from Initialize until the client is destroyed, and a test that resets
    // the client must not use it afterwards.
    ScriptedService* service = nullptr;
    RecordingListener listener;
    std::unique_ptr<RealtimeClient> client;
};

using Strings = std::vector<std::string>;

// ---------------------------------------------------------------- initialization

TEST_F(RealtimeClientScripted, InitializeSetsUpTheServiceAndIsIdle) {
    EXPECT_EQ(client->State(), S::Idle);
    EXPECT_EQ(client->Region(), "jp");
    // Three retries come on top of the first attempt. The retry tests count on it: one loss and
    // three failed attempts give four disconnect errors before the final one.
    EXPECT_EQ(client->MaxRetry(), 3);
    EXPECT_EQ(client->GetUserId(), "u1");
    EXPECT_EQ(service->NickName(), "alice");
    EXPECT_EQ(service->DisconnectTimeout, 30000);
    EXPECT_EQ(log->Targets, 1);
    EXPECT_EQ(client->GetCurrentRoom(), nullptr);
}

TEST_F(RealtimeClientScripted, InitializeIsRefusedWithoutRegionOrService) {
    RealtimeClient other;
    EXPECT_FALSE(other.Initialize("", "u2", "bob"));
    EXPECT_EQ(other.State(), S::None);
    // An empty region is refused before a service is created, so nothing is left behind to
    // disconnect or unregister.
    EXPECT_EQ(other.ServiceClient(), nullptr);

    // A factory that yields nothing. The fixture's own client already has its service and is not
    // affected, and TearDown clears the factory as usual.
    RealtimeClient::Factory = [] { return std::unique_ptr<rt::IServiceClient>(); };
    EXPECT_FALSE(other.Initialize("jp", "u2", "bob"));
    EXPECT_EQ(other.State(), S::None);
    EXPECT_TRUE(Log().Contains("no service client", platform::log::LogType::Error));
    // Nothing runs before an Initialize that took.
    other.Service();
    other.UpdateState();
    EXPECT_EQ(other.State(), S::None);
}

TEST_F(RealtimeClientScripted, WithoutAFactoryTheNetworkClientToABadAddressRunsOutOfRetries) {
    RealtimeClient::Factory = nullptr;
    for (const char* address : {"", "tcp://10.0.0.1:5000", "http://127.0.0.1:5000", "tcp://127.0.0.1:0"}) {
        SCOPED_TRACE(address);
        RealtimeClient::ServiceAddress = address;
        RealtimeClient net;
        RecordingListener heard;
        net.Listener = &heard;
        ASSERT_TRUE(net.Initialize("jp", "u1", "alice"));
        EXPECT_NE(dynamic_cast<rt::NetServiceClient*>(net.ServiceClient()), nullptr);
        ASSERT_TRUE(net.Connect("app", "1.0"));
        // Each of the three retries waits for more than 3000 ms, which is 301 frames or 903 for
        // all three. The bound of 1000 leaves under a hundred frames for the attempts themselves,
        // so longer waits or another retry would end this loop before Idle.
        for (int i = 0; i < 1000 && net.State() != S::Idle; ++i) {
            Step();
            net.Service();
            net.UpdateState();
        }
        EXPECT_EQ(net.State(), S::Idle);
        // The first connect and three retries each fail with cause ConnectFailed, giving four
        // lines "error 1 3". Giving up adds one "error 2 0".
        EXPECT_EQ(heard.Take(), (Strings{"error 1 3", "error 1 3", "error 1 3", "error 1 3", "error 2 0"}));
    }
}

// ---------------------------------------------------------------- refused operations

TEST_F(RealtimeClientScripted, RefusedOperationsChangeNothing) {
    struct Case {
        // One row per refused call: the state to reach first, then the operation, which has to
        // return false there. Rows for a valid call in the wrong state and for bad arguments in
        // the right state go through the same checks.
        const char* name;
        S in;
        std::function<bool(RealtimeClient&)> op;
    };
    const Value payload = Value(platform::ValueMap{{std::uint8_t{1}, Value(std::int32_t{5})}});
    const Value props = Value(platform::ValueMap{{"et", Value(std::int32_t{1})}});
    const Case cases[] = {
        {"Connect without app id", S::Idle, [](RealtimeClient& c) { return c.Connect("", "1.0"); }},
        {"Connect without version", S::Idle, [](RealtimeClient& c) { return c.Connect("app", ""); }},
        {"JoinLobby while Idle", S::Idle, [](RealtimeClient& c) { return c.JoinLobby(); }},
        {"CreateRoom while Idle", S::Idle,
         [](RealtimeClient& c) { return c.CreateRoom("r1", 2, Value::Map(), Value::Map()); }},
        {"Connect when connected", S::ConnectedMasterServer,
         [](RealtimeClient& c) { return c.Connect("app", "1.0"); }},
        {"CreateRoom without name", S::ConnectedMasterServer,
         [](RealtimeClient& c) { return c.CreateRoom("", 2, Value::Map(), Value::Map()); }},
        {"JoinRoom without name", S::ConnectedMasterServer,
         [](RealtimeClient& c) { return c.JoinRoom("", Value::Map()); }},
        {"RejoinRoom without name", S::ConnectedMasterServer,
         [](RealtimeClient& c) { return c.RejoinRoom(""); }},
        {"LeaveLobby outside a lobby", S::ConnectedMasterServer,
         [](RealtimeClient& c) { return c.LeaveLobby(); }},
        {"LeaveRoom outside a room", S::ConnectedMasterServer,
         [](RealtimeClient& c) { return c.LeaveRoom(); }},
        {"RaiseEvent outside a room", S::ConnectedMasterServer,
         [payload](RealtimeClient& c) { return c.RaiseEvent(1, payload); }},
        {"SetRoomCustomProperties outside a room", S::ConnectedMasterServer,
         [props](RealtimeClient& c) { return c.SetRoomCustomProperties(props); }},
        {"RaiseEvent code 200", S::JoinedRoom,
         [payload](RealtimeClient& c) { return c.RaiseEvent(200, payload); }},
        {"RaiseEvent empty payload", S::JoinedRoom,
         [](RealtimeClient& c) { return c.RaiseEvent(1, Value::Map()); }},
        {"RaiseEvent nil payload", S::JoinedRoom, [](RealtimeClient& c) { return c.RaiseEvent(1, Value()); }},
        {"SetPlayerCustomProperties empty", S::JoinedRoom,
         [](RealtimeClient& c) { return c.SetPlayerCustomProperties(1, Value::Map()); }},
        {"SetRoomCustomProperties nil", S::JoinedRoom,
         [](RealtimeClient& c) { return c.SetRoomCustomProperties(Value()); }},
        {"JoinRoom while in a room", S::JoinedRoom,
         [](RealtimeClient& c) { return c.JoinRoom("r2", Value::Map()); }},
        {"JoinLobby while in a room", S::JoinedRoom, [](RealtimeClient& c) { return c.JoinLobby(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh client, so neither an error nor a state of the previous row can
        // make this one pass.
        Restart();
        if (c.in != S::Idle) ConnectMaster();
        // Comes after ConnectMaster, which has already run for such a row: a room is entered from
        // the master server.
        if (c.in == S::JoinedRoom) JoinRoomR1();
        // A create that failed leaves an error behind, which a refused operation keeps.
        if (c.in == S::ConnectedMasterServer) {
            ASSERT_TRUE(client->CreateRoom("taken", 2, Value::Map(), Value::Map()));
            Frame();
            Notify([](rt::ServiceCallbacks& cb) { cb.OnCreateRoomFailed(32766, "in use"); });
            Deliver();
            ASSERT_EQ(client->State(), S::ConnectedMasterServer);
            TakeRequests();
            listener.Take();
        }
        // A copy, taken before the call. An accepted operation such as Connect clears the latest
        // error, so an unchanged one shows that the refusal came before any state was touched.
        const RealtimeErrorData before = client->LatestErrorData();

        EXPECT_FALSE(c.op(*client));
        EXPECT_EQ(client->State(), c.in);
        EXPECT_EQ(client->LatestErrorData().Error, before.Error);
        EXPECT_EQ(client->LatestErrorData().Code, before.Code);
        // Twelve frames are 120 ms. The refusal must not leave something pending that goes out on
        // a later step, which a check right after the call would not notice.
        Frames(12);  // past a send and several dispatches
        EXPECT_EQ(client->State(), c.in);
        EXPECT_EQ(TakeRequests(), Strings{});
        EXPECT_EQ(listener.Take(), Strings{});
    }
}

// ---------------------------------------------------------------- connecting

TEST_F(RealtimeClientScripted, ConnectWaitsForTheMasterServer) {
    ASSERT_TRUE(client->Connect("app", "1.0"));
    EXPECT_EQ(client->AppId(), "app");
    // Connect only notes the request and changes state. The service is asked on the next
    // UpdateState, so a caller can invoke it from anywhere without a request leaving in the middle
    // of a frame.
    EXPECT_EQ(client->State(), S::StartConnectMasterServer);
    EXPECT_EQ(TakeRequests(), Strings{});  // issued on the next step
    Frame();
    EXPECT_EQ(client->State(), S::ConnectingMasterServer);
    EXPECT_EQ(TakeRequests(), (Strings{"app app 1.0", "connect jp"}));
    Frames(30);
    EXPECT_EQ(client->State(), S::ConnectingMasterServer);

    // The Connected flag is left false on purpose here: the notification alone moves the client
    // on, not polling the service.
    Notify([](rt::ServiceCallbacks& c) { c.OnConnectedToMaster(); });
    Deliver();
    EXPECT_EQ(client->State(), S::ConnectedMasterServer);
    EXPECT_EQ(listener.Take(), Strings{"connected master"});
}

TEST_F(RealtimeClientScripted, ConnectAcceptedClearsTheLatestError) {
    Frame();
    Notify([](rt::ServiceCallbacks& c) { c.OnDisconnected(rt::DisconnectCause::ConnectFailed); });
    Deliver();
    // Handing an error to the listener does not use it up. It stays readable as the latest error
    // until an accepted Connect, or the start of a retry, clears it.
    ASSERT_EQ(client->LatestErrorData().Error, RealtimeErrorKind::Disconnected);
    EXPECT_EQ(listener.Take(), Strings{"error 1 3"});  // delivered while Idle too
    ASSERT_TRUE(client->Connect("app", "1.0"));
    EXPECT_EQ(client->LatestErrorData().Error, RealtimeErrorKind::None);
    EXPECT_EQ(client->LatestErrorData().Code, 0);
}

// ---------------------------------------------------------------- lobby

TEST_F(RealtimeClientScripted, LobbyMergesRoomListUpdates) {
    ConnectMaster();
    ASSERT_TRUE(client->JoinLobby());
    EXPECT_EQ(client->State(), S::StartJoinLobby);
    Frame();
    EXPECT_EQ(client->State(), S::JoiningLobby);
    EXPECT_EQ(TakeRequests(), Strings{"join lobby"});
    Notify([](rt::ServiceCallbacks& c) { c.OnJoinedLobby(); });
    Deliver();
    EXPECT_EQ(client->State(), S::JoinedLobby);
    EXPECT_EQ(listener.Take(), Strings{"joined lobby"});

    auto entry = [](const char* name, int count, bool removed = false) {
        rt::RoomListEntry e;
        e.Name = name;
        e.PlayerCount = count;
        e.MaxPlayers = 2;
        e.RemovedFromList = removed;
        return e;
    };
    // Prints the list in its stored order, so the expected strings tell a replacement in place
    // from a removal followed by an append.
    auto listed = [&] {
        std::string s;
        for (const rt::RoomListEntry& e : client->RoomList())
            s += e.Name + ":" + std::to_string(e.PlayerCount) + " ";
        return s;
    };
    // A local type that hides the engine's Step() inside this test body. The frame helpers are
    // members and still call the engine's. The rows build on each other: each starts from the list
    // the previous one left.
    struct Step {
        std::vector<std::vector<rt::RoomListEntry>> updates;  // one notification each, one frame
        const char* expected;
    };
    const Step steps[] = {
        {{{entry("a", 1), entry("b", 1)}}, "a:1 b:1 "},
        // Replaces in place, appends the new one.
        {{{entry("a", 2), entry("c", 1)}}, "a:2 b:1 c:1 "},
        // Removed from the list; a removal of an unknown name changes nothing.
        {{{entry("b", 0, true), entry("zz", 0, true)}}, "a:2 c:1 "},
        // Two notifications before one step are merged in their order.
        {{{entry("d", 1)}, {entry("d", 0, true), entry("c", 2)}}, "a:2 c:2 "},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.expected);
        for (const auto& update : step.updates)
            Notify([update](rt::ServiceCallbacks& c) { c.OnRoomListUpdate(update); });
        Deliver();
        EXPECT_EQ(listed(), step.expected);
    }

    ASSERT_TRUE(client->LeaveLobby());
    EXPECT_EQ(client->State(), S::StartLeaveLobby);
    Frame();
    EXPECT_EQ(client->State(), S::LeavingLobby);
    // Two hundred milliseconds without an answer. The waiting state has to hold, since only the
    // service's report ends it.
    Frames(20);
    EXPECT_EQ(client->State(), S::LeavingLobby);
    Notify([](rt::ServiceCallbacks& c) { c.OnLeftLobby(); });
    Deliver();
    EXPECT_EQ(client->State(), S::ConnectedMasterServer);
    EXPECT_EQ(TakeRequests(), Strings{"leave lobby"});
    EXPECT_EQ(listener.Take(), Strings{"left lobby"});

    // A new lobby starts from an empty list.
    ASSERT_TRUE(client->JoinLobby());
    // Checked without a frame in between: the list is emptied by the JoinLobby call itself, so
    // rooms of the earlier visit cannot be shown while the new join is pending.
    EXPECT_TRUE(client->RoomList().empty());
}

TEST_F(RealtimeClientScripted, LobbyLostReturnsToTheMasterServer) {
    ConnectMaster();
    ASSERT_TRUE(client->JoinLobby());
    Notify([](rt::ServiceCallbacks& c) { c.OnJoinedLobby(); });
    Deliver();
    ASSERT_EQ(client->State(), S::JoinedLobby);
    Notify([](rt::ServiceCallbacks& c) { c.OnLeftLobby(); });
    Deliver();
    EXPECT_EQ(client->State(), S::ConnectedMasterServer);
    // A loss in the lobby goes to ConnectedMasterServer first, then Disconnected.
    ASSERT_TRUE(client->JoinLobby());
    Notify([](rt::ServiceCallbacks& c) { c.OnJoinedLobby(); });
    Deliver();
    ASSERT_EQ(client->State(), S::JoinedLobby);
    Lose();
    // The loop of Deliver without its extra frame. Lobby loss and disconnect are taken on
    // successive steps, and one frame more would already be in Disconnected, past the state
    // checked here.
    for (int i = 0; i < 10 && service->Waiting() > 0; ++i) Frame();
    EXPECT_EQ(client->State(), S::ConnectedMasterServer);
    Frame();
    EXPECT_EQ(client->State(), S::Disconnected);
}

// ---------------------------------------------------------------- rooms

TEST_F(RealtimeClientScripted, CreateRoomSendsItsOptionsAndPropertiesAndJoins) {
    ConnectMaster();
    // Mixed keys on purpose. The entry under the integer 7 is dropped and "et" stays, so the
    // request shows room {"et":0}.
    const Value room(platform::ValueMap{{"et", Value(std::int32_t{0})}, {std::int32_t{7}, Value(true)}});
    const Value player(platform::ValueMap{{"pi", Value(std::int32_t{-1})}});
    ASSERT_TRUE(client->CreateRoom("r1", 2, room, player));
    EXPECT_EQ(client->State(), S::StartCreateRoom);
    Frame();
    EXPECT_EQ(client->State(), S::JoiningRoom);
    // Only the string-keyed room property goes.
    EXPECT_EQ(TakeRequests(), Strings{"create r1 max 2 ttl 30000/300000 room {\"et\":0} player {\"pi\":-1}"});
    Frames(20);
    EXPECT_EQ(client->State(), S::JoiningRoom);

    ReportJoined("r1", {Player(1, "alice", true)});
    EXPECT_EQ(client->State(), S::JoinedRoom);
    // The room first, then (on the JoinedRoom step) its players.
    EXPECT_EQ(listener.Take(), (Strings{"joined room r1 (1)", "entered 1 alice"}));
    ASSERT_NE(client->GetCurrentRoom(), nullptr);

    // Empty room properties send none.
    Restart();
    ConnectMaster();
    // A player limit of 300 does not fit the service's byte and is held at 255 in the request. The
    // nil player properties come out as an empty map, the same as passing one.
    ASSERT_TRUE(client->CreateRoom("r2", 300, Value::Map(), Value()));
    Frame();
    EXPECT_EQ(TakeRequests(), Strings{"create r2 max 255 ttl 30000/300000 room {} player {}"});
}

TEST_F(RealtimeClientScripted, CreateFailureForgetsTheRoomAndKeepsTheError) {
    ConnectMaster();
    ASSERT_TRUE(client->CreateRoom("taken", 2, Value::Map(), Value::Map()));
    Frame();
    Notify([](rt::ServiceCallbacks& c) { c.OnCreateRoomFailed(32766, "room name in use"); });
    Deliver();
    EXPECT_EQ(client->State(), S::ConnectedMasterServer);
    EXPECT_EQ(client->LatestErrorData().Error, RealtimeErrorKind::CreateRoomFailed);
    EXPECT_EQ(client->LatestErrorData().Code, 32766);
    EXPECT_EQ(client->LatestErrorData().Message, "room name in use");
    EXPECT_EQ(listener.Take(), Strings{"error 3 32766 room name in use"});

    // The name is forgotten: a loss now reconnects to the master server, not to the room.
    TakeRequests();
    // Had the room name been kept, this loss would lead to StartRetryJoinRoom and the client would
    // try to enter a room it was never in.
    Lose();
    EXPECT_GT(FramesUntil(S::StartRetryConnectMasterServer), 0);
}

TEST_F(RealtimeClientScripted, JoinAndRejoinRequestTheirRoom) {
    struct Case {
        const char* name;
        std::function<bool(RealtimeClient&)> op;
        const char* request;
    };
    const Case cases[] = {
        {"join",
         [](RealtimeClient& c) {
             // The join carries the local player's properties, set on the service before the
             // request. A rejoin sends the room name alone.
             return c.JoinRoom("r1", Value(platform::ValueMap{{"pi", Value(std::int32_t{3})}}));
         },
         "join r1 player {\"pi\":3}"},
        {"rejoin", [](RealtimeClient& c) { return c.RejoinRoom("r1"); }, "rejoin r1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        ConnectMaster();
        ASSERT_TRUE(c.op(*client));
        // Join and rejoin share the same states from here on. Only the request made on the next
        // step tells them apart.
        EXPECT_EQ(client->State(), S::StartJoinRoom);
        Frame();
        EXPECT_EQ(client->State(), S::JoiningRoom);
        EXPECT_EQ(TakeRequests(), Strings{c.request});
        // The local player comes second here. Both players are announced in the order of the
        // room's list, the local one included, with no special place for it.
        ReportJoined("r1", {Player(1, "bob"), Player(2, "alice", true)});
        EXPECT_EQ(client->State(), S::JoinedRoom);
        Frame();
        EXPECT_EQ(listener.Take(), (Strings{"joined room r1 (2)", "entered 1 bob", "entered 2 alice"}));
    }
}

TEST_F(RealtimeClientScripted, JoinFailureReturnsToTheMasterServer) {
    ConnectMaster();
    ASSERT_TRUE(client->JoinRoom("r9", Value::Map()));
    Frame();
    Notify([](rt::ServiceCallbacks& c) { c.OnJoinRoomFailed(32758, "not found"); });
    Deliver();
    EXPECT_EQ(client->State(), S::ConnectedMasterServer);
    // The kind for a join the caller asked for. The same service answer during an automatic retry
    // is reported as JoinRoomFailedByRetry instead and leads to another wait.
    EXPECT_EQ(client->LatestErrorData().Error, RealtimeErrorKind::JoinRoomFailed);
    EXPECT_EQ(listener.Take(), Strings{"error 4 32758 not found"});
}

TEST_F(RealtimeClientScripted, LeaveRoomEndsConnectingUntilTheMasterIsReported) {
    ConnectMaster();
    JoinRoomR1();
    ASSERT_TRUE(client->LeaveRoom());
    EXPECT_EQ(client->State(), S::StartLeaveRoom);
    Frame();
    EXPECT_EQ(client->State(), S::LeavingRoom);
    EXPECT_EQ(TakeRequests(), Strings{"leave room"});
    Frames(20);
    EXPECT_EQ(client->State(), S::LeavingRoom);

    // After a requested leave the listener hears "left room", but the client is not ready for a
    // new room yet. It waits in ConnectingMasterServer until the service reports the master server
    // again.
    Notify([this](rt::ServiceCallbacks& c) {
        service->InRoom = false;
        c.OnLeftRoom();
    });
    Deliver();
    EXPECT_EQ(client->State(), S::ConnectingMasterServer);
    EXPECT_EQ(listener.Take(), Strings{"left room"});
    Frames(20);
    EXPECT_EQ(client->State(), S::ConnectingMasterServer);

    Notify([](rt::ServiceCallbacks& c) { c.OnConnectedToMaster(); });
    Deliver();
    EXPECT_EQ(client->State(), S::ConnectedMasterServer);
    EXPECT_EQ(listener.Take(), Strings{"connected master"});
    // The room is forgotten: a loss now reconnects to the master server.
    Lose();
    EXPECT_GT(FramesUntil(S::StartRetryConnectMasterServer), 0);
}

TEST_F(RealtimeClientScripted, RoomLeftByTheServiceReturnsToTheMasterServer) {
    ConnectMaster();
    JoinRoomR1();
    // Nobody asked to leave here. The client goes straight to ConnectedMasterServer and the
    // listener gets no "left room", which is kept for a leave the caller requested.
    Notify([this](rt::ServiceCallbacks& c) {
        service->InRoom = false;
        c.OnLeftRoom();
    });
    Deliver();
    EXPECT_EQ(client->State(), S::ConnectedMasterServer);
    EXPECT_EQ(listener.Take(), Strings{});
}

// ---------------------------------------------------------------- sending

TEST_F(RealtimeClientScripted, SendsGoToTheServiceWithTheirKeys) {
    ConnectMaster();
    JoinRoomR1();
    // Four kinds of key in one payload. Byte 1 passes, integer 2 becomes byte 2, and the text "3"
    // and the integer 256 are dropped. Receiving is different: there the text "3" is converted,
    // and an integer key is dropped.
    const Value payload(platform::ValueMap{{std::uint8_t{1}, Value(std::int32_t{300})},
                                           {std::int32_t{2}, Value("x")},
                                           {"3", Value(true)},
                                           {std::int32_t{256}, Value(true)}});
    EXPECT_TRUE(client->RaiseEvent(8, payload));
    // Event code 199 is the highest one accepted. Code 200 is refused when sending and dropped
    // when receiving, so the limit is checked from both sides.
    EXPECT_TRUE(
        client->RaiseEvent(199, Value(platform::ValueMap{{std::uint8_t{1}, Value(std::int32_t{1})}})));
    EXPECT_TRUE(client->SetRoomCustomProperties(Value(platform::ValueMap{{"et", Value(2.5f)}})));
    EXPECT_TRUE(
        client->SetPlayerCustomProperties(1, Value(platform::ValueMap{{"pi", Value(std::int32_t{5})}})));
    // Integer keys within a byte go as bytes; the rest is dropped (and logged).
    EXPECT_EQ(TakeRequests(), (Strings{"event 8 {1b:300,2b:\"x\"} reliable", "event 199 {1b:1} reliable",
                                       "room {\"et\":2.5f}", "player 1 {\"pi\":5}"}));
    EXPECT_TRUE(Log().Contains("is no byte"));
}

TEST_F(RealtimeClientScripted, ServiceDispatchesEvery10MsAndSendsEvery100Ms) {
    // Initialized at the fixture's time; frames of 10 ms from there.
    const int sendsBefore = log->Sends;
    // Queued before the first frame, so the moment it leaves the queue shows when the first
    // dispatch happens, counted from Initialize.
    Notify([](rt::ServiceCallbacks& c) { c.OnConnectedToMaster(); });
    Frame();  // 10 ms: not more than 10
    EXPECT_EQ(service->Waiting(), 1u);
    Frame();  // 20 ms
    EXPECT_EQ(service->Waiting(), 0u);
    // Three notifications queued at once are dispatched in one Service.
    for (int i = 0; i < 3; ++i) Notify([](rt::ServiceCallbacks&) {});
    Frame();
    EXPECT_EQ(service->Waiting(), 3u);
    Frame();
    EXPECT_EQ(service->Waiting(), 0u);

    // The four frames above and these six make exactly 100 ms. The interval has to be exceeded and
    // not just met, so the first send falls at 110 ms.
    Frames(6);  // 100 ms
    EXPECT_EQ(log->Sends, sendsBefore);
    Frame();  // 110 ms
    EXPECT_EQ(log->Sends, sendsBefore + 1);
    // From 110 to 210 ms is again exactly 100, so there is still no send. The next frame, at 220
    // ms, makes the second one: at 10 ms frames the real spacing is 11 frames.
    Frames(10);  // 210 ms: 100 since the send
    EXPECT_EQ(log->Sends, sendsBefore + 1);
    Frame();
    EXPECT_EQ(log->Sends, sendsBefore + 2);
}

// ---------------------------------------------------------------- delivery

TEST_F(RealtimeClientScripted, EventPayloadKeysAreConvertedToBytes) {
    ConnectMaster();
    JoinRoomR1();
    struct Case {
        const char* name;
        platform::ValueMap content;
        const char* delivered;
    };
    // A key survives as a byte if it is a byte or a plain decimal string in 1..255. Zero is
    // dropped in either form, and so are "300", "-1", "7 " with its trailing space, and integer
    // keys. The event itself is delivered even when no key is left.
    const Case cases[] = {
        {"string 3 and byte 4",
         {{"3", Value(std::int32_t{30})}, {std::uint8_t{4}, Value(std::int32_t{40})}},
         "{3b:30,4b:40}"},
        {"string 300 and key 0 dropped",
         {{"300", Value(true)},
          {std::uint8_t{0}, Value(true)},
          {"0", Value(true)},
          {std::uint8_t{5}, Value("k")}},
         "{5b:\"k\"}"},
        {"other keys dropped",
         {{std::int32_t{6}, Value(true)},
          {"x", Value(true)},
          {"-1", Value(true)},
          {"7 ", Value(true)},
          {"255", Value(std::int32_t{1})}},
         "{255b:1}"},
        {"all dropped still delivered", {{"nope", Value(true)}}, "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::EventData event;
        event.Code = 3;
        event.Sender = 2;
        event.CustomData = Value(c.content);
        Notify([event](rt::ServiceCallbacks& cb) { cb.OnEvent(event); });
        Deliver();
        EXPECT_EQ(listener.Take(), Strings{std::string("event 3 from 2 ") + c.delivered});
    }
}

TEST_F(RealtimeClientScripted, EventsOfServiceCodesOrWithoutContentAreNeverDelivered) {
    ConnectMaster();
    JoinRoomR1();
    rt::EventData high;
    high.Code = 200;
    high.Sender = 2;
    high.CustomData = Value(platform::ValueMap{{std::uint8_t{1}, Value(true)}});
    rt::EventData empty;
    empty.Code = 5;
    empty.Sender = 2;
    // Copies the refused event and changes only the code from 200 to 199, so the code alone
    // accounts for one arriving and the other not.
    rt::EventData good = high;
    good.Code = 199;
    for (const rt::EventData& e : {high, empty, good})
        Notify([e](rt::ServiceCallbacks& cb) { cb.OnEvent(e); });
    // All three are delivered in one go, so the single expected line also shows that dropping an
    // event does not stop the ones after it.
    Deliver();
    EXPECT_EQ(listener.Take(), Strings{"event 199 from 2 {1b:true}"});
}

TEST_F(RealtimeClientScripted, PropertyReportsBeforeAStepAreMerged) {
    ConnectMaster();
    JoinRoomR1();
    // Wraps a map as a notification the service would send. The value is captured by the lambda,
    // so it outlives this call and waits in the queue until dispatch.
    auto room = [](platform::ValueMap m) {
        return [v = Value(std::move(m))](rt::ServiceCallbacks& c) { c.OnRoomPropertiesUpdate(v); };
    };
    auto player = [](int actor, platform::ValueMap m) {
        return [actor, v = Value(std::move(m))](rt::ServiceCallbacks& c) {
            c.OnPlayerPropertiesUpdate(Player(actor, "p"), v);
        };
    };
    // All five reports are dispatched before one state step. For the room, "et" goes from 1 to 2
    // and "me" stays false, giving {"et":2,"me":false}. Player 2 was reported first but is handed
    // over after player 1.
    Notify(room({{"et", Value(std::int32_t{1})}, {"me", Value(false)}}));
    Notify(player(2, {{"pi", Value(std::int32_t{4})}}));
    Notify(room({{"et", Value(std::int32_t{2})}, {std::int32_t{9}, Value(true)}}));
    Notify(player(1, {{"ci", Value(std::int32_t{10})}}));
    Notify(player(2, {{"pi", Value(std::int32_t{5})}, {"ls", Value(std::int32_t{6})}}));
    Deliver();
    // One dictionary each, the later value in the earlier key's place; non-string keys dropped.
    EXPECT_EQ(listener.Take(), (Strings{"room {\"et\":2,\"me\":false}", "player 1 {\"ci\":10}",
                                        "player 2 {\"pi\":5,\"ls\":6}"}));
    // Emptied: nothing more on the next steps.
    Frames(3);
    EXPECT_EQ(listener.Take(), Strings{});
}

TEST_F(RealtimeClientScripted, DeliveryFollowsTheFixedOrder) {
    ConnectMaster();
    JoinRoomR1();
    rt::EventData event;
    event.Code = 1;
    event.Sender = 3;
    event.CustomData = Value(platform::ValueMap{{std::uint8_t{1}, Value(std::int32_t{7})}});
    // Queued in the reverse of the delivery order, all within one dispatch.
    Notify([event](rt::ServiceCallbacks& c) { c.OnEvent(event); });
    Notify([](rt::ServiceCallbacks& c) {
        c.OnPlayerPropertiesUpdate(Player(3, "carol"),
                                   Value(platform::ValueMap{{"pi", Value(std::int32_t{1})}}));
    });
    Notify([](rt::ServiceCallbacks& c) {
        c.OnRoomPropertiesUpdate(Value(platform::ValueMap{{"et", Value(std::int32_t{1})}}));
    });
    Notify([](rt::ServiceCallbacks& c) {
        rt::PlayerInfo p = Player(2, "bob");
        p.IsInactive = true;
        c.OnPlayerLeftRoom(p);
    });
    Notify([](rt::ServiceCallbacks& c) { c.OnPlayerEnteredRoom(Player(3, "carol")); });
    Notify([](rt::ServiceCallbacks& c) { c.OnCreateRoomFailed(1, "late"); });
    Deliver();
    EXPECT_EQ(listener.Take(), (Strings{"entered 3 carol", "left 2 inactive", "room {\"et\":1}",
                                        "player 3 {\"pi\":1}", "event 1 from 3 {1b:7}", "error 3 1 late"}));
}

TEST_F(RealtimeClientScripted, ErrorsReachTheListenerOldestFirstInEveryState) {
    Notify([](rt::ServiceCallbacks& c) { c.OnDisconnected(rt::DisconnectCause::Timeout); });
    Notify([](rt::ServiceCallbacks& c) { c.OnJoinRoomFailed(32765, "full"); });
    Notify([](rt::ServiceCallbacks& c) { c.OnCreateRoomFailed(32766, "taken"); });
    Deliver();
    EXPECT_EQ(client->State(), S::Idle);
    EXPECT_EQ(listener.Take(), (Strings{"error 1 5", "error 4 32765 full", "error 3 32766 taken"}));
    // The two views differ by design: the listener gets all three errors, oldest first, while the
    // latest error data holds just the newest, here the failed create.
    EXPECT_EQ(client->LatestErrorData().Error, RealtimeErrorKind::CreateRoomFailed);
    // Each once.
    Frames(3);
    EXPECT_EQ(listener.Take(), Strings{});
}

// ---------------------------------------------------------------- reconnection

TEST_F(RealtimeClientScripted, LossRetriesAfter3000MsByWhereItHappened) {
    // One row per place a loss can happen: how to get there, the state the retry starts in, the
    // request it makes and the state it then waits in. A client that knows a room retries the
    // room, otherwise the master server.
    struct Case {
        const char* name;
        std::function<void()> reach;
        S start;
        const char* request;
        S waiting;
    };
    const Case cases[] = {
        {"while ConnectingMasterServer",
         [this] {
             ASSERT_TRUE(client->Connect("app", "1.0"));
             Frame();
         },
         S::StartRetryConnectMasterServer, "connect jp", S::RetryConnectingMasterServer},
        {"while JoiningRoom",
         [this] {
             ConnectMaster();
             ASSERT_TRUE(client->JoinRoom("r1", Value::Map()));
             // The loss comes before any answer to the join, so the service never had the client
             // in a room. The name kept from JoinRoom is enough to make the retry aim for the
             // room.
             Frame();
         },
         S::StartRetryJoinRoom, "reconnect and rejoin", S::RetryJoiningRoom},
        {"while JoinedRoom (after the room is reported left)",
         [this] {
             ConnectMaster();
             JoinRoomR1();
         },
         S::StartRetryJoinRoom, "reconnect and rejoin", S::RetryJoiningRoom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        c.reach();
        TakeRequests();
        listener.Take();
        Lose();
        ASSERT_GT(FramesUntil(S::Disconnected, 10), 0);
        EXPECT_EQ(client->LatestErrorData().Error, RealtimeErrorKind::Disconnected);
        EXPECT_EQ(client->LatestErrorData().Code, static_cast<int>(rt::DisconnectCause::ConnectionLost));
        // Strictly after 3000 ms of waiting: 300 frames of 10 ms are not enough.
        Frames(300);
        EXPECT_EQ(client->State(), S::Disconnected);
        Frame();
        // Frame 301 is the first with more than 3000 ms behind it. The same step raises the retry
        // count and clears the latest error, so an error read during an attempt belongs to that
        // attempt.
        EXPECT_EQ(client->State(), c.start);
        EXPECT_EQ(client->RetryCount(), 1);
        EXPECT_EQ(client->LatestErrorData().Error, RealtimeErrorKind::None);
        Frame();
        EXPECT_EQ(client->State(), c.waiting);
        EXPECT_EQ(TakeRequests(), Strings{c.request});
    }
}

TEST_F(RealtimeClientScripted, RejoinAfterALossBringsTheRoomBackAndResetsTheCount) {
    ConnectMaster();
    JoinRoomR1();
    Lose();
    ASSERT_GT(FramesUntil(S::RetryJoiningRoom, 400), 0);
    // The loss is reported as one error and no "left room", although the service did report the
    // room as left. The listener can keep its room while the client tries to return.
    EXPECT_EQ(listener.Take(), Strings{"error 1 2"});
    service->Connected = true;
    ReportJoined("r1", {Player(1, "alice", true), Player(2, "bob")});
    EXPECT_EQ(client->State(), S::JoinedRoom);
    // Success clears the count, so a later loss gets the full number of attempts again.
    EXPECT_EQ(client->RetryCount(), 0);
    Frame();
    EXPECT_EQ(listener.Take(), (Strings{"joined room r1 (2)", "entered 1 alice", "entered 2 bob"}));
}

TEST_F(RealtimeClientScripted, StillConnectedRetryJoinsByName) {
    ConnectMaster();
    JoinRoomR1();
    // The service reports the loss but its connection is back by the time of the attempt.
    Lose();
    ASSERT_GT(FramesUntil(S::Disconnected, 10), 0);
    // With the connection back, the retry asks for a join by name. Reconnecting with a rejoin is
    // used only when the service is not connected.
    service->Connected = true;
    TakeRequests();
    ASSERT_GT(FramesUntil(S::RetryJoiningRoom, 400), 0);
    EXPECT_EQ(TakeRequests(), Strings{"join r1 player {}"});
    // A failed re-entry counts as a failed attempt and waits again.
    Notify([](rt::ServiceCallbacks& c) { c.OnJoinRoomFailed(32758, "gone"); });
    Deliver();
    EXPECT_EQ(client->State(), S::Disconnected);
    // The failed attempt stays counted while the client waits again. The next attempt would raise
    // it to 2, and only a success or giving up returns it to 0.
    EXPECT_EQ(client->RetryCount(), 1);
    EXPECT_EQ(client->LatestErrorData().Error, RealtimeErrorKind::JoinRoomFailedByRetry);
    EXPECT_EQ(listener.Take(), (Strings{"error 1 2", "error 5 32758 gone"}));
}

TEST_F(RealtimeClientScripted, RetryWithoutARoomToRejoinConnectsThenJoinsByName) {
    ConnectMaster();
    ASSERT_TRUE(client->JoinRoom("r1", Value::Map()));
    Frame();
    // The service refuses to rejoin because it has no room to go back to. The client then has to
    // take the long way: connect to the master server, and join by name once that is reported.
    service->RefuseRejoin = true;
    Lose();  // before the service reported the room
    ASSERT_GT(FramesUntil(S::RetryJoiningRoom, 400), 0);
    // Nothing was drained since the first join, so that request heads the list. The refused rejoin
    // left no line, and "connect jp" is the fallback.
    EXPECT_EQ(TakeRequests(), (Strings{"join r1 player {}", "connect jp"}));
    Frames(20);
    EXPECT_EQ(TakeRequests(), Strings{});
    service->Connected = true;
    Notify([](rt::ServiceCallbacks& c) { c.OnConnectedToMaster(); });
    Deliver();
    // The master server's report does not end the room retry. The state stays the same, the join
    // by name goes out, and the listener hears no "connected master" in between.
    EXPECT_EQ(client->State(), S::RetryJoiningRoom);
    EXPECT_EQ(TakeRequests(), Strings{"join r1 player {}"});
    ReportJoined("r1", {Player(1, "bob"), Player(2, "alice", true)});
    EXPECT_EQ(client->State(), S::JoinedRoom);
    EXPECT_EQ(client->RetryCount(), 0);
    EXPECT_EQ(listener.Take(),
              (Strings{"error 1 2", "joined room r1 (2)", "entered 1 bob", "entered 2 alice"}));
}

TEST_F(RealtimeClientScripted, ConnectOnAServiceConnectedAlreadyReachesTheMasterServer) {
    service->Connected = true;
    // The service declines because it is connected already. The client reads the connected flag
    // and not just the refusal, and reaches ConnectedMasterServer in two frames with no
    // notification queued.
    service->RefuseConnect = true;
    ASSERT_TRUE(client->Connect("app", "1.0"));
    Frames(2);
    EXPECT_EQ(client->State(), S::ConnectedMasterServer);
    EXPECT_EQ(listener.Take(), Strings{"connected master"});
}

TEST_F(RealtimeClientScripted, ConnectAfterDisconnectHearsOnlyTheNewConnection) {
    ConnectMaster();
    service->Connected = true;
    client->Disconnect();
    // What the old connection still reports is not heard, even when it waits at the Connect.
    Notify([](rt::ServiceCallbacks& c) { c.OnDisconnected(rt::DisconnectCause::ClientDisconnect); });
    // The old connection's report is still in the queue at this point, and the client is about to
    // listen again. The expectations below show neither an error nor a retry from it, and one
    // registration instead of two.
    ASSERT_TRUE(client->Connect("app", "1.0"));
    Frame();
    Notify([](rt::ServiceCallbacks& c) { c.OnConnectedToMaster(); });
    Deliver();
    EXPECT_EQ(client->State(), S::ConnectedMasterServer);
    EXPECT_EQ(listener.Take(), Strings{"connected master"});
    EXPECT_EQ(log->Targets, 1);
}

TEST_F(RealtimeClientScripted, ThreeFailedAttemptsEndIdleWithRetryFailedOnce) {
    ConnectMaster();
    JoinRoomR1();
    Lose();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        // The 400 frames cover one 3000 ms wait, 301 frames, with some to spare. Each attempt is
        // then answered with a failure, so the count follows the loop variable from 1 to 3.
        ASSERT_GT(FramesUntil(S::RetryJoiningRoom, 400), 0);
        EXPECT_EQ(client->RetryCount(), attempt);
        Notify([](rt::ServiceCallbacks& c) { c.OnDisconnected(rt::DisconnectCause::ConnectFailed); });
        ASSERT_GT(FramesUntil(S::Disconnected, 10), 0);
    }
    // Two frames at most: once the third attempt has failed there is no further 3000 ms wait, the
    // client gives up from Disconnected directly.
    ASSERT_GT(FramesUntil(S::Idle, 2), 0);
    EXPECT_EQ(client->RetryCount(), 0);
    EXPECT_EQ(client->LatestErrorData().Error, RealtimeErrorKind::RetryFailed);
    // Longer than a full retry wait, so an attempt still scheduled after giving up would show in
    // the state, the listener's lines or the requests.
    Frames(400);
    EXPECT_EQ(client->State(), S::Idle);
    EXPECT_EQ(listener.Take(), (Strings{"error 1 2", "error 1 3", "error 1 3", "error 1 3", "error 2 0"}));
    EXPECT_EQ(TakeRequests(),
              (Strings{"reconnect and rejoin", "reconnect and rejoin", "reconnect and rejoin"}));
    // The room is dropped: connecting again starts from the master server.
    EXPECT_TRUE(client->Connect("app", "1.0"));
}

TEST_F(RealtimeClientScripted, MasterReconnectionResetsTheCount) {
    ASSERT_TRUE(client->Connect("app", "1.0"));
    Frame();
    Lose();
    ASSERT_GT(FramesUntil(S::RetryConnectingMasterServer, 400), 0);
    EXPECT_EQ(client->RetryCount(), 1);
    Notify([](rt::ServiceCallbacks& c) { c.OnConnectedToMaster(); });
    Deliver();
    // A retry for the master server ends in the same state as a first connect and gives the
    // listener the same call. Only the preceding error tells it that there was a loss.
    EXPECT_EQ(client->State(), S::ConnectedMasterServer);
    EXPECT_EQ(client->RetryCount(), 0);
    EXPECT_EQ(listener.Take(), (Strings{"error 1 2", "connected master"}));
}

// ---------------------------------------------------------------- disconnect and teardown

TEST_F(RealtimeClientScripted, DisconnectGoesIdleAndStopsNotifications) {
    ConnectMaster();
    JoinRoomR1();
    service->Connected = true;
    client->Disconnect();
    // Idle at once, without a frame. The client also stops listening before the service can report
    // the end, so a disconnect it asked for is never taken for a loss and starts no retry.
    EXPECT_EQ(client->State(), S::Idle);
    EXPECT_EQ(TakeRequests(), Strings{"disconnect 1"});
    EXPECT_EQ(log->Targets, 0);
    Notify([](rt::ServiceCallbacks& c) { c.OnDisconnected(rt::DisconnectCause::ClientDisconnect); });
    Deliver();
    EXPECT_EQ(listener.Take(), Strings{});
    EXPECT_EQ(client->State(), S::Idle);
}

TEST_F(RealtimeClientScripted, DestructionDisconnectsAndUnregisters) {
    ConnectMaster();
    service->Connected = true;
    // Destroys the client and with it the service, so the fixture's raw service pointer must not
    // be used from here on. The log is shared and stays readable.
    client.reset();
    EXPECT_EQ(log->Requests, Strings{"disconnect 1"});
    EXPECT_EQ(log->Targets, 0);
    EXPECT_TRUE(log->Destroyed);
}

// ================================================================ on the loopback hub

class RealtimeClientOnHub : public platform::testing::TestEngine {
protected:
    RealtimeClientOnHub() : TestEngine(TenMsFrames()) {}

    // One client together with what its listener heard and which states it went through. The
    // members are destroyed in reverse order, so the client goes before the listener it points to.
    struct Device {
        RecordingListener Listener;
        std::unique_ptr<RealtimeClient> Client;
        // Sampled after each frame, not at each change. A state entered by a call between frames,
        // such as StartLeaveRoom, is gone by the next sample and does not appear, while
        // StartRetryJoinRoom is entered during a step and does.
        std::vector<S> States;  // each new state seen after a frame
        S Last = S::None;

        // Lets a test write d->Connect(...) for the client and d.Listener for the device. Through
        // a Device pointer the arrow reaches the device itself, so the client is then (*d)-> or
        // d->Client->.
        RealtimeClient* operator->() { return Client.get(); }
        rt::LoopbackServiceClient& Service() {
            // The unchecked cast holds because the factory of this fixture makes nothing but hub
            // clients.
            return *static_cast<rt::LoopbackServiceClient*>(Client->ServiceClient());
        }
        std::vector<S> TakeStates() { return std::exchange(States, {}); }
    };

    void SetUp() override {
        TestEngine::SetUp();
        hub = rt::LoopbackHub::Create();
        RealtimeClient::Factory = [this] { return hub->CreateClient(); };
    }
    void TearDown() override {
        // Devices go first, since their clients own services made by the hub. Some tests call
        // TearDown and SetUp between the cases of a table to get an empty hub, so both have to
        // leave the fixture ready for another round.
        devices.clear();
        RealtimeClient::Factory = nullptr;
        hub.reset();
        TestEngine::TearDown();
    }

    // An initialized client of the hub (Idle).
    Device& Add(const std::string& userId, const std::string& nickName) {
        // Held by pointer, so the reference returned to the test stays valid when a later Add
        // makes the vector grow.
        auto d = std::make_unique<Device>();
        d->Client = std::make_unique<RealtimeClient>();
        d->Client->Listener = &d->Listener;
        EXPECT_TRUE(d->Client->Initialize("jp", userId, nickName));
        devices.push_back(std::move(d));
        return *devices.back();
    }
    // An initialized client, connected to the master server.
    Device& AddConnected(const std::string& userId, const std::string& nickName) {
        Device& d = Add(userId, nickName);
        EXPECT_TRUE(d->Connect("app", "1.0"));
        EXPECT_TRUE(Until(d, S::ConnectedMasterServer));
        d.Listener.Take();
        // Clears the list but not Last. The device therefore does not record ConnectedMasterServer
        // a second time, and the next entry is the first new state.
        d.TakeStates();
        return d;
    }

    void Frame() {
        Step();
        // One clock step for all devices, which then run in the order they were added. What one
        // device sends can be seen by a later one in the same frame at the earliest.
        for (auto& d : devices) {
            d->Client->Service();
            d->Client->UpdateState();
            if (d->Client->State() != d->Last) d->States.push_back(d->Last = d->Client->State());
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    bool Until(const std::function<bool()>& pred, int maxFrames = 1000) {
        for (int i = 0; i < maxFrames; ++i) {
            // Checked before a frame is run, so a condition that holds already costs no time. The
            // scripted fixture's FramesUntil differs here: it steps first.
            if (pred()) return true;
            Frame();
        }
        ADD_FAILURE() << "condition not reached in " << maxFrames << " frames";
        return false;
    }
    bool Until(Device& d, S state, int maxFrames = 1000) {
        return Until([&] { return d->State() == state; }, maxFrames);
    }
    // The device's room entry on the service, by actor number; 0 when none.
    static int LocalActor(Device& d) {
        const rt::RoomInfo* room = d->GetCurrentRoom();
        if (!room) return 0;
        for (const rt::PlayerInfo& p : room->Players)
            if (p.IsLocal) return p.ActorNumber;
        return 0;
    }
    static bool Has(const std::vector<std::string>& calls, const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    // alice creates `room` (2 players), bob joins it; both JoinedRoom, notifications taken.
    std::pair<Device*, Device*> TwoInRoom(const std::string& room = "net.sorvane.demo_00042") {
        Device& a = AddConnected("u1", "alice");
        Device& b = AddConnected("u2", "bob");
        // EXPECT and not ASSERT, because an ASSERT needs a function returning void. After a
        // failure the helper still returns both devices.
        EXPECT_TRUE(a->CreateRoom(room, 2, Value(platform::ValueMap{{"et", Value(std::int32_t{0})}}),
                                  Value(platform::ValueMap{{"pi", Value(std::int32_t{-1})}})));
        EXPECT_TRUE(Until(a, S::JoinedRoom));
        EXPECT_TRUE(b->JoinRoom(room, Value(platform::ValueMap{{"pi", Value(std::int32_t{-1})}})));
        EXPECT_TRUE(Until(b, S::JoinedRoom));
        // Reaching JoinedRoom on the joining side does not mean the other side knows yet. Waiting
        // for this line keeps a late "entered 2 bob" out of the caller's expectations.
        EXPECT_TRUE(
            Until([&] { return !a.Listener.Calls.empty() && a.Listener.Calls.back() == "entered 2 bob"; }));
        Frames(2);
        a.Listener.Take();
        b.Listener.Take();
        a.TakeStates();
        b.TakeStates();
        return {&a, &b};
    }

    std::shared_ptr<rt::LoopbackHub> hub;
    std::vector<std::unique_ptr<Device>> devices;
};

TEST_F(RealtimeClientOnHub, ConnectCreateJoinShareAndLeave) {
    Device& a = Add("u1", "alice");
    Device& b = Add("u2", "bob");
    ASSERT_TRUE(a->Connect("app", "1.0"));
    ASSERT_TRUE(b->Connect("app", "1.0"));
    // Waiting for the second device is enough: both connected in the same frame and are stepped
    // together, the first one before the second.
    ASSERT_TRUE(Until(b, S::ConnectedMasterServer));
    EXPECT_EQ(a.TakeStates(), (std::vector<S>{S::ConnectingMasterServer, S::ConnectedMasterServer}));
    EXPECT_EQ(a.Listener.Take(), Strings{"connected master"});
    EXPECT_EQ(b.Listener.Take(), Strings{"connected master"});

    const Value roomProps(platform::ValueMap{{"et", Value(std::int32_t{0})}, {"me", Value(false)}});
    ASSERT_TRUE(a->CreateRoom("net.sorvane.demo_00042", 2, roomProps,
                              Value(platform::ValueMap{{"pi", Value(std::int32_t{-1})}})));
    ASSERT_TRUE(Until(a, S::JoinedRoom));
    Frame();
    EXPECT_EQ(a.Listener.Take(), (Strings{"joined room net.sorvane.demo_00042 (1)", "entered 1 alice"}));
    ASSERT_NE(a->GetCurrentRoom(), nullptr);
    EXPECT_EQ(a->GetCurrentRoom()->CustomProperties, roomProps);
    EXPECT_EQ(a->GetCurrentRoom()->MaxPlayers, 2);

    ASSERT_TRUE(
        b->JoinRoom("net.sorvane.demo_00042", Value(platform::ValueMap{{"pi", Value(std::int32_t{-1})}})));
    ASSERT_TRUE(Until(b, S::JoinedRoom));
    // More than one send interval, so that the join has also been announced to the player who was
    // there before.
    Frames(12);
    EXPECT_EQ(b.Listener.Take(),
              (Strings{"joined room net.sorvane.demo_00042 (2)", "entered 1 alice", "entered 2 bob"}));
    EXPECT_EQ(a.Listener.Take(), Strings{"entered 2 bob"});

    // Properties come back to every player, the writer included; events only to the others.
    ASSERT_TRUE(a->SetRoomCustomProperties(Value(platform::ValueMap{{"et", Value(std::int32_t{1})}})));
    ASSERT_TRUE(b->SetPlayerCustomProperties(2, Value(platform::ValueMap{{"pi", Value(std::int32_t{5})}})));
    ASSERT_TRUE(a->RaiseEvent(3, Value(platform::ValueMap{{std::uint8_t{1}, Value(std::int32_t{7})}})));
    // At 250 ms, both clients have made at least one send, and the hub's answers have been
    // dispatched after it.
    Frames(25);
    EXPECT_EQ(a.Listener.Take(), (Strings{"room {\"et\":1}", "player 2 {\"pi\":5}"}));
    EXPECT_EQ(b.Listener.Take(),
              (Strings{"room {\"et\":1}", "player 2 {\"pi\":5}", "event 3 from 1 {1b:7}"}));

    b.TakeStates();
    ASSERT_TRUE(b->LeaveRoom());
    EXPECT_EQ(b->State(), S::StartLeaveRoom);
    ASSERT_TRUE(Until(b, S::ConnectedMasterServer));
    // The list starts with LeavingRoom, because StartLeaveRoom was entered by the call and left
    // again within the next frame.
    EXPECT_EQ(b.TakeStates(),
              (std::vector<S>{S::LeavingRoom, S::ConnectingMasterServer, S::ConnectedMasterServer}));
    EXPECT_EQ(b.Listener.Take(), (Strings{"left room", "connected master"}));
    EXPECT_EQ(b->GetCurrentRoom(), nullptr);
    Frames(12);
    // No "inactive" here: a player who leaves on purpose gives up the seat, while a lost or
    // disconnected one keeps it for a time.
    EXPECT_EQ(a.Listener.Take(), Strings{"left 2"});
}

TEST_F(RealtimeClientOnHub, LobbyListFollowsTheRooms) {
    Device& watcher = AddConnected("u3", "carol");
    ASSERT_TRUE(watcher->JoinLobby());
    ASSERT_TRUE(Until(watcher, S::JoinedLobby));
    EXPECT_EQ(watcher.Listener.Take(), Strings{"joined lobby"});
    auto listed = [&] {
        std::string s;
        for (const rt::RoomListEntry& e : watcher->RoomList())
            s += e.Name + ":" + std::to_string(e.PlayerCount) + " ";
        return s;
    };

    Device& a = AddConnected("u1", "alice");
    Device& b = AddConnected("u2", "bob");
    ASSERT_TRUE(a->CreateRoom("room_a", 2, Value::Map(), Value::Map()));
    ASSERT_TRUE(b->CreateRoom("room_b", 2, Value::Map(), Value::Map()));
    ASSERT_TRUE(Until([&] { return listed() == "room_a:1 room_b:1 "; }));
    // A full room leaves the list; one with a free seat again comes back.
    Device& c = AddConnected("u4", "dave");
    ASSERT_TRUE(c->JoinRoom("room_a", Value::Map()));
    ASSERT_TRUE(Until([&] { return listed() == "room_b:1 "; }));
    ASSERT_TRUE(c->LeaveRoom());
    // The room comes back at the end of the list and not in its old place: filling up removed the
    // entry, so its return is an append.
    ASSERT_TRUE(Until([&] { return listed() == "room_b:1 room_a:1 "; }));

    ASSERT_TRUE(watcher->LeaveLobby());
    ASSERT_TRUE(Until(watcher, S::ConnectedMasterServer));
    EXPECT_EQ(watcher.Listener.Take(), Strings{"left lobby"});
}

TEST_F(RealtimeClientOnHub, CreateAndJoinFailuresReturnToTheMasterServerWithTheServicesCode) {
    // Only the second player leaves. The first stays in the room, which keeps the name in use for
    // the create and the room present for the last join.
    Device& b = *TwoInRoom("taken").second;
    ASSERT_TRUE(b->LeaveRoom());
    ASSERT_TRUE(Until(b, S::ConnectedMasterServer));
    b.Listener.Take();
    struct Case {
        const char* name;
        std::function<bool(RealtimeClient&)> op;
        RealtimeErrorKind kind;
        int code;
    };
    const Case cases[] = {
        {"a second create of the name",
         [](RealtimeClient& c) { return c.CreateRoom("taken", 2, Value::Map(), Value::Map()); },
         RealtimeErrorKind::CreateRoomFailed, rt::ErrorCode::RoomNameInUse},
        {"a join of no room", [](RealtimeClient& c) { return c.JoinRoom("missing", Value::Map()); },
         RealtimeErrorKind::JoinRoomFailed, rt::ErrorCode::RoomNotFound},
        {"a join the service fails",
         [this](RealtimeClient& c) {
             // The room has a free seat at this point, so the failure ordered here is the only
             // reason for the join to come back with RoomFull.
             hub->FailNextJoin(rt::ErrorCode::RoomFull, "full");
             return c.JoinRoom("taken", Value::Map());
         },
         RealtimeErrorKind::JoinRoomFailed, rt::ErrorCode::RoomFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b.TakeStates();
        ASSERT_TRUE(c.op(*b.Client));
        Frame();
        ASSERT_TRUE(Until(b, S::ConnectedMasterServer));
        EXPECT_EQ(b.TakeStates(), (std::vector<S>{S::JoiningRoom, S::ConnectedMasterServer}));
        EXPECT_EQ(b->LatestErrorData().Error, c.kind);
        EXPECT_EQ(b->LatestErrorData().Code, c.code);
        const Strings calls = b.Listener.Take();
        ASSERT_EQ(calls.size(), 1u);
        // Compares the start of the line only: rfind with position 0 matches nowhere else. Kind
        // and code are fixed, while the message that follows is the service's own wording.
        EXPECT_EQ(calls[0].rfind(
                      "error " + std::to_string(static_cast<int>(c.kind)) + " " + std::to_string(c.code), 0),
                  0u)
            << calls[0];
        EXPECT_EQ(b->GetCurrentRoom(), nullptr);
    }
}

TEST_F(RealtimeClientOnHub, ALossInTheRoomRejoinsWithTheSameActor3000MsLater) {
    auto [a, b] = TwoInRoom();
    hub->Disconnect(b->Service(), rt::DisconnectCause::ConnectionLost);
    ASSERT_TRUE(Until(*b, S::Disconnected));
    // Read on the engine's clock, which moves 10 ms per frame, so the wait can be checked to
    // within one frame: more than 3000 ms and at most 3010.
    const std::int64_t lostAt = platform::loop::Time::TickCount64();
    EXPECT_EQ(b->TakeStates(), (std::vector<S>{S::ConnectedMasterServer, S::Disconnected}));
    EXPECT_EQ(b->Listener.Take(), Strings{"error 1 2"});
    EXPECT_TRUE(Until([&] { return Has(a->Listener.Calls, "left 2 inactive"); }));

    ASSERT_TRUE(Until(*b, S::StartRetryJoinRoom, 400));
    const std::int64_t waited = platform::loop::Time::TickCount64() - lostAt;
    EXPECT_GT(waited, 3000);
    EXPECT_LE(waited, 3010);
    ASSERT_TRUE(Until(*b, S::JoinedRoom));
    EXPECT_EQ(b->TakeStates(), (std::vector<S>{S::StartRetryJoinRoom, S::RetryJoiningRoom, S::JoinedRoom}));
    EXPECT_EQ(b->Client->RetryCount(), 0);
    // The seat was kept inactive during the loss, so the player returns under the same actor
    // number. A fresh join would have been given a new one.
    EXPECT_EQ(LocalActor(*b), 2);
    Frames(12);
    EXPECT_EQ(b->Listener.Take(),
              (Strings{"joined room net.sorvane.demo_00042 (2)", "entered 1 alice", "entered 2 bob"}));
    EXPECT_EQ(a->Listener.Take(), (Strings{"left 2 inactive", "entered 2 bob"}));
    // The room works again both ways.
    ASSERT_TRUE(
        b->Client->RaiseEvent(1, Value(platform::ValueMap{{std::uint8_t{1}, Value(std::int32_t{9})}})));
    EXPECT_TRUE(Until([&] { return Has(a->Listener.Calls, "event 1 from 2 {1b:9}"); }));
}

TEST_F(RealtimeClientOnHub, ALossWhileJoiningFindsTheSameRoom) {
    struct Case {
        const char* name;
        // The join reached the service before the loss (its seat waits, inactive).
        bool seatTaken;
        Strings errors;
    };
    const Case cases[] = {
        {"after the service took the join", true, {"error 1 2"}},
        // The service's rejoin finds no seat; the next attempt joins by name.
        {"before the service saw the join", false, {"error 1 2", "error 5 32748"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Device& a = AddConnected("u1", "alice");
        Device& b = AddConnected("u2", "bob");
        ASSERT_TRUE(a->CreateRoom("group_1", 2, Value::Map(), Value::Map()));
        ASSERT_TRUE(Until(a, S::JoinedRoom));
        // While this is on, what the client sends is lost on the way. The client believes its join
        // is out, but the hub has not seen it and holds no seat.
        if (!c.seatTaken) hub->DropOutgoing(b.Service(), true);
        ASSERT_TRUE(b->JoinRoom("group_1", Value::Map()));
        // Until the join left with a send; its answer (if any) is not dispatched yet.
        ASSERT_TRUE(Until([&] { return b->State() == S::JoiningRoom && b.Service().OutgoingCount() == 0; }));
        hub->DropOutgoing(b.Service(), false);
        const rt::RoomInfo* seats = hub->Core().FindRoom("group_1");
        ASSERT_NE(seats, nullptr);
        // Confirms that the case is the one meant before the loss is made: two seats if the join
        // arrived, one if it was dropped.
        EXPECT_EQ(seats->Players.size(), c.seatTaken ? 2u : 1u);
        hub->Disconnect(b.Service(), rt::DisconnectCause::ConnectionLost);
        ASSERT_TRUE(Until(b, S::Disconnected, 3));
        b.TakeStates();

        // The second case needs two attempts, each after more than 3000 ms, so at least 602
        // frames. The first needs one.
        ASSERT_TRUE(Until(b, S::JoinedRoom, 1000));
        EXPECT_EQ(b->GetCurrentRoom()->Name, "group_1");
        EXPECT_EQ(LocalActor(b), 2);
        EXPECT_EQ(b->RetryCount(), 0);
        Frame();
        Strings errors;
        // Keeps error lines and cuts them after the code. In "error 5 32748 text" the code begins
        // at index 8, so the next space from there ends it. "error 1 2" has none, and the whole
        // line is kept.
        for (const std::string& call : b.Listener.Take())
            if (call.rfind("error", 0) == 0) errors.push_back(call.substr(0, call.find(' ', 8)));
        EXPECT_EQ(errors, c.errors);
    }
}

TEST_F(RealtimeClientOnHub, RetriesRunOutIntoIdleWithRetryFailedOnce) {
    struct Case {
        const char* name;
        bool inRoom;
    };
    for (const Case& c : {Case{"master server", false}, Case{"room", true}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Device* d = nullptr;
        if (c.inRoom) {
            d = TwoInRoom().second;
            hub->SetUnreachable(true);
            hub->Disconnect(d->Service(), rt::DisconnectCause::ConnectionLost);
        } else {
            // Set before the client connects, so that the very first attempt fails. In the room
            // case it is set after joining and before the loss, so both cases see four failures:
            // the first one and three retries.
            hub->SetUnreachable(true);
            d = &Add("u1", "alice");
            ASSERT_TRUE((*d)->Connect("app", "1.0"));
        }
        // Three waits of 301 frames make 903. The rest of the 1400 is room for the attempts to be
        // answered.
        ASSERT_TRUE(Until(*d, S::Idle, 1400));
        EXPECT_EQ((*d)->RetryCount(), 0);
        EXPECT_EQ((*d)->LatestErrorData().Error, RealtimeErrorKind::RetryFailed);
        Frames(400);
        EXPECT_EQ((*d)->State(), S::Idle);
        const Strings calls = d->Listener.Take();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "error 2 0"), 1);
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [](const std::string& s) { return s.rfind("error 1 ", 0) == 0; }),
                  4);
        EXPECT_EQ(calls.back(), "error 2 0");
        const S retrying = c.inRoom ? S::RetryJoiningRoom : S::RetryConnectingMasterServer;
        EXPECT_EQ(std::count(d->States.begin(), d->States.end(), retrying), 3);
        // Reachable again: connecting works from Idle.
        hub->SetUnreachable(false);
        ASSERT_TRUE((*d)->Connect("app", "1.0"));
        EXPECT_TRUE(Until(*d, S::ConnectedMasterServer));
    }
}

TEST_F(RealtimeClientOnHub, AStrangersStringKeysArriveAsBytesAndReportsMerge) {
    Device& a = AddConnected("u1", "alice");
    ASSERT_TRUE(a->CreateRoom("group_1", 2, Value::Map(), Value::Map()));
    ASSERT_TRUE(Until(a, S::JoinedRoom));
    // A bare service client of the hub, pumped by hand.
    std::unique_ptr<rt::LoopbackServiceClient> stranger = hub->CreateClient();
    stranger->SetUser("u9", "mallory");
    ASSERT_TRUE(stranger->ConnectToRegionMaster("jp"));
    // No client steps this service, so nothing leaves until it is told to send. Connect and join
    // are therefore pushed out one at a time by hand.
    stranger->SendOutgoingCommands();
    ASSERT_TRUE(stranger->JoinRoom("group_1"));
    stranger->SendOutgoingCommands();
    while (stranger->DispatchIncomingCommand()) {}
    ASSERT_NE(stranger->CurrentRoom(), nullptr);
    ASSERT_TRUE(Until([&] { return Has(a.Listener.Calls, "entered 2 mallory"); }));
    a.Listener.Take();

    ASSERT_TRUE(stranger->RaiseEvent(14, Value(platform::ValueMap{{"3", Value(std::int32_t{30})},
                                                                  {std::uint8_t{4}, Value(std::int32_t{40})},
                                                                  {"300", Value(true)},
                                                                  {std::uint8_t{0}, Value(true)}})));
    // Two reports of "et" within one send reach alice's step as one dictionary.
    ASSERT_TRUE(stranger->SetRoomCustomProperties(
        Value(platform::ValueMap{{"et", Value(std::int32_t{1})}, {"me", Value(false)}})));
    ASSERT_TRUE(stranger->SetRoomCustomProperties(Value(platform::ValueMap{{"et", Value(std::int32_t{2})}})));
    // One send carries the event and both property reports. The listener still gets the merged
    // room properties before the event, since a state step hands properties over first.
    stranger->SendOutgoingCommands();
    Frames(3);
    EXPECT_EQ(a.Listener.Take(), (Strings{"room {\"et\":2,\"me\":false}", "event 14 from 2 {3b:30,4b:40}"}));
}

TEST_F(RealtimeClientOnHub, RejoinRoomTakesBackOnlyTheUsersOwnSeat) {
    auto [a, b] = TwoInRoom("group_1");
    (*b)->Disconnect();
    EXPECT_EQ((*b)->State(), S::Idle);
    EXPECT_TRUE(Until([&] { return Has(a->Listener.Calls, "left 2 inactive"); }));

    struct Case {
        const char* userId;
        S state;
        int actor;
        const char* error;
    };
    // Both users carry the nickname "bob", so only the user id can decide. The stranger goes
    // first, while the seat is still kept, and must not use it up: the owner then still gets actor
    // 2.
    const Case cases[] = {
        {"u7", S::ConnectedMasterServer, 0, "error 4 32748"},
        {"u2", S::JoinedRoom, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userId);
        Device& again = AddConnected(c.userId, "bob");
        ASSERT_TRUE(again->RejoinRoom("group_1"));
        // The list was emptied on connecting, so two entries are JoiningRoom and its outcome.
        // Waiting for the count and not for a state lets one loop serve the failing and the
        // successful case.
        ASSERT_TRUE(Until([&] { return again.States.size() == 2; }));
        EXPECT_EQ(again.States, (std::vector<S>{S::JoiningRoom, c.state}));
        EXPECT_EQ(LocalActor(again), c.actor);
        Frame();
        const Strings calls = again.Listener.Take();
        if (c.error) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].rfind(c.error, 0), 0u) << calls[0];
        } else {
            EXPECT_EQ(calls, (Strings{"joined room group_1 (2)", "entered 1 alice", "entered 2 bob"}));
        }
    }
    Frames(12);
    // The refused attempt leaves no trace for the player in the room, who sees one departure and
    // one return.
    EXPECT_EQ(a->Listener.Take(), (Strings{"left 2 inactive", "entered 2 bob"}));
}

}  // namespace

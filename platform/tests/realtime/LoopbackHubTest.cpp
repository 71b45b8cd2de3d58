// The in-process room service: requests leave only at a client's send, messages arrive only at its
// dispatch (one each call), the client's room copy follows the messages, and the fault switches
// lose connections, delay messages, fail joins and swallow requests.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/loop/Time.h"
#include "platform/realtime/LoopbackHub.h"
#include "platform/testing/LogCapture.h"

namespace {

using platform::Value;
using platform::realtime::DisconnectCause;
using platform::realtime::EventData;
using platform::realtime::LoopbackHub;
using platform::realtime::LoopbackServiceClient;
using platform::realtime::PlayerInfo;
using platform::realtime::RoomCore;
using platform::realtime::RoomInfo;
using platform::realtime::RoomListEntry;
using platform::realtime::RoomOptions;
using platform::realtime::ServiceCallbacks;
using Lines = std::vector<std::string>;

// Writes each callback as a short line; a joined room with its players as the client sees them.
class Recorder : public ServiceCallbacks {
public:
    // Registers itself and unregisters in the destructor, so the client has to outlive its
    // recorder. Code that destroys a client by hand must reset the recorder first.
    explicit Recorder(LoopbackServiceClient& client) : m_client(client) { client.AddCallbackTarget(this); }
    ~Recorder() override { m_client.RemoveCallbackTarget(this); }

    // Hands over the lines and leaves the recorder empty, so a check sees just what happened since
    // the previous Take. Lines nobody took turn up in the next check.
    Lines Take() {
        Lines out;
        out.swap(m_lines);
        return out;
    }

    void OnConnectedToMaster() override { Add("master"); }
    void OnDisconnected(DisconnectCause cause) override {
        // The cause is written as its number. In the tests below 1 follows the client's own
        // Disconnect, 2 a lost connection, 3 an unreachable hub, 4 a rejoin from another
        // connection and 5 a time-out.
        Add("disconnected " + std::to_string(static_cast<int>(cause)));
    }
    void OnCreatedRoom() override { Add("created"); }
    void OnCreateRoomFailed(std::int32_t code, const std::string& message) override {
        Add("create-failed " + std::to_string(code) + " " + message);
    }
    void OnJoinedRoom() override {
        // Reads the client's room copy and not an argument, so the line also proves that the copy
        // is in place when the callback runs. "joined r master 1 [1 2*]" means room r, master
        // client 1, players 1 and 2, and 2 is the local one.
        const auto* room = m_client.CurrentRoom();
        std::ostringstream out;
        out << "joined";
        if (room) {
            out << " " << room->Name << " master " << room->MasterClientActorNumber << " [";
            for (std::size_t i = 0; i < room->Players.size(); ++i)
                out << (i ? " " : "") << room->Players[i].ActorNumber
                    << (room->Players[i].IsLocal ? "*" : "");
            out << "]";
        }
        Add(out.str());
    }
    void OnJoinRoomFailed(std::int32_t code, const std::string& message) override {
        Add("join-failed " + std::to_string(code) + " " + message);
    }
    void OnLeftRoom() override { Add("left"); }
    void OnJoinedLobby() override { Add("lobby"); }
    void OnLeftLobby() override { Add("lobby-left"); }
    void OnRoomListUpdate(const std::vector<RoomListEntry>& entries) override {
        // A removed room gets a minus before its name, and a bare "list" stands for an update
        // without entries.
        std::string line = "list";
        for (const auto& e : entries) line += (e.RemovedFromList ? " -" : " ") + e.Name;
        Add(line);
    }
    void OnPlayerEnteredRoom(const PlayerInfo& p) override {
        Add("entered " + std::to_string(p.ActorNumber));
    }
    void OnPlayerLeftRoom(const PlayerInfo& p) override {
        // Tells a player whose seat is still held from one who is out of the room for good.
        Add((p.IsInactive ? "inactive " : "gone ") + std::to_string(p.ActorNumber));
    }
    void OnRoomPropertiesUpdate(const Value& changes) override { Add("room " + changes.ToString()); }
    void OnPlayerPropertiesUpdate(const PlayerInfo& p, const Value& changes) override {
        Add("player " + std::to_string(p.ActorNumber) + " " + changes.ToString());
    }
    void OnMasterClientSwitched(const PlayerInfo& p) override {
        Add("master-switched " + std::to_string(p.ActorNumber));
    }
    void OnEvent(const EventData& e) override {
        Add("event " + std::to_string(e.Code) + " from " + std::to_string(e.Sender) + " " +
            e.CustomData.ToString());
    }

private:
    void Add(std::string line) { m_lines.push_back(std::move(line)); }
    LoopbackServiceClient& m_client;
    Lines m_lines;
};

// A string-keyed table, the form that room and player properties need. Content below makes the
// byte-keyed kind used for events, whose keys print with a b, as in {1b:300}.
Value Props(const char* key, int value) {
    Value v = Value::Map();
    v.Set(key, value);
    return v;
}

Value Content(std::uint8_t key, int value) {
    Value v = Value::Map();
    v.Set(key, value);
    return v;
}

// Sets the seat count alone, so the times to live stay at their defaults.
RoomOptions Seats(int max) {
    RoomOptions o;
    o.MaxPlayers = max;
    return o;
}

class LoopbackHubTest : public ::testing::Test {
protected:
    // Calls is declared after Client and so is destroyed before it, which the recorder's
    // destructor needs. The arrow operator goes straight to the client: m_bob->X() asks the
    // client, while m_bob.Calls->X() asks the recorder.
    struct Device {
        std::unique_ptr<LoopbackServiceClient> Client;
        std::unique_ptr<Recorder> Calls;
        LoopbackServiceClient* operator->() const { return Client.get(); }
    };

    // The user is set before any connection is made, and the recorder is attached before the first
    // message can arrive.
    Device Make(const std::string& user) {
        Device d;
        d.Client = m_hub->CreateClient();
        d.Client->SetUser(user, user + "-nick");
        d.Calls = std::make_unique<Recorder>(*d.Client);
        return d;
    }

    // One frame of every device: all send, then all dispatch until nothing waits.
    void Frame() {
        // All devices send before any dispatches, so a request and the messages it causes for
        // other devices fit in one frame. Sending goes in the order of m_devices, which puts
        // alice's requests before bob's; several expected lists depend on that.
        for (Device* d : m_devices) d->Client->SendOutgoingCommands();
        for (Device* d : m_devices)
            while (d->Client->DispatchIncomingCommand()) {}
    }

    // Takes the "master" line itself, so the recorder must be empty beforehand and is empty again
    // afterwards. It runs a frame for all devices, not just the one that connects.
    void Connect(Device& d) {
        ASSERT_TRUE(d->ConnectToRegionMaster("jp"));
        Frame();
        ASSERT_EQ(d.Calls->Take(), Lines{"master"});
    }

    // Alice creates "r" for two, bob joins it.
    void Meet() {
        // Leaves both recorders empty, with alice as actor 1 and master client and bob as actor 2.
        // The tests that start with Meet rely on those numbers.
        Connect(m_alice);
        Connect(m_bob);
        ASSERT_TRUE(m_alice->CreateRoom("r", Seats(2)));
        Frame();
        ASSERT_TRUE(m_bob->JoinRoom("r"));
        Frame();
        ASSERT_EQ(m_alice.Calls->Take(), (Lines{"created", "joined r master 1 [1*]", "entered 2"}));
        ASSERT_EQ(m_bob.Calls->Take(), (Lines{"joined r master 1 [1 2*]"}));
    }

    // Declared first, so it is constructed before the hub and the clients and destroyed after
    // them.
    platform::testing::LogCapture m_log;
    // The hub's clock, in milliseconds. It moves when a test changes it, so times to live and
    // time-outs do not depend on how fast the test runs.
    std::int64_t m_now = 1000;
    // Has to be declared before the devices, whose initializers call Make and need the hub, and
    // after m_now, which the clock reads through this.
    std::shared_ptr<LoopbackHub> m_hub = LoopbackHub::Create({}, [this] { return m_now; });
    Device m_alice = Make("alice");
    Device m_bob = Make("bob");
    // The devices that Frame drives. These are plain pointers, so a test that destroys a device's
    // client must take it out of the list before the next frame.
    std::vector<Device*> m_devices = {&m_alice, &m_bob};
};

TEST_F(LoopbackHubTest, RequestsLeaveAtSendAndMessagesArriveOneADispatch) {
    ASSERT_TRUE(m_alice->ConnectToRegionMaster("jp"));
    EXPECT_TRUE(m_alice->IsConnected());
    // The connection exists at once, but its request is still queued, so there is no answer to
    // dispatch.
    EXPECT_FALSE(m_alice->DispatchIncomingCommand());
    EXPECT_EQ(m_alice.Calls->Take(), Lines{});
    EXPECT_EQ(m_alice->OutgoingCount(), 1u);
    EXPECT_EQ(m_hub->Core().PeerCount(), 1u);

    m_alice->SendOutgoingCommands();
    EXPECT_EQ(m_alice->OutgoingCount(), 0u);
    // The hub runs in the same process, so the answer waits at the client as soon as the send
    // returns. No callback has run yet.
    EXPECT_EQ(m_alice->IncomingCount(), 1u);
    EXPECT_EQ(m_alice.Calls->Take(), Lines{});
    // The return value says whether more messages are waiting, not whether one was delivered. Here
    // it is false although this call delivers "master".
    EXPECT_FALSE(m_alice->DispatchIncomingCommand());
    EXPECT_EQ(m_alice.Calls->Take(), Lines{"master"});

    // Two requests travel in one send; their three answers come one per dispatch.
    ASSERT_TRUE(m_alice->CreateRoom("r", Seats(2)));
    EXPECT_FALSE(m_alice->SetRoomCustomProperties(Props("et", 1)));  // not in the room yet
    m_alice->SendOutgoingCommands();
    // The service has the room from the moment of the send, while the client's copy appears with
    // the joined message. The "created" callback comes before that, so CurrentRoom is still null
    // then.
    EXPECT_EQ(m_hub->Core().RoomCount(), 1u);
    EXPECT_EQ(m_alice->CurrentRoom(), nullptr);
    EXPECT_TRUE(m_alice->DispatchIncomingCommand());
    EXPECT_EQ(m_alice.Calls->Take(), Lines{"created"});
    EXPECT_EQ(m_alice->CurrentRoom(), nullptr);
    EXPECT_FALSE(m_alice->DispatchIncomingCommand());
    EXPECT_EQ(m_alice.Calls->Take(), Lines{"joined r master 1 [1*]"});
    ASSERT_NE(m_alice->CurrentRoom(), nullptr);
    EXPECT_FALSE(m_alice->DispatchIncomingCommand());
}

TEST_F(LoopbackHubTest, PropertiesReadOnlyAfterTheEchoAndEventsReachTheOthers) {
    Meet();
    Value mine = Props("pi", 5);
    // A property change is a request like any other. The local copy is not altered until the
    // service sends it back.
    ASSERT_TRUE(m_bob->SetPlayerCustomProperties(2, mine));
    ASSERT_TRUE(m_alice->SetRoomCustomProperties(Props("et", 3)));
    ASSERT_TRUE(m_alice->RaiseEvent(4, Content(1, 300)));
    // Nothing is read back before the service's echo.
    EXPECT_EQ(m_bob->CurrentRoom()->FindPlayer(2)->CustomProperties.Size(), 0u);
    EXPECT_EQ(m_alice->CurrentRoom()->CustomProperties.Size(), 0u);
    // Each device's requests reach the service in the order the devices send: alice first.
    Frame();
    // Bob called first but alice sends first, so the room change precedes the player change. The
    // event is missing from alice's lines because the service does not return an event to the one
    // who raised it.
    EXPECT_EQ(m_alice.Calls->Take(), (Lines{"room {\"et\":3}", "player 2 {\"pi\":5}"}));
    EXPECT_EQ(m_bob.Calls->Take(),
              (Lines{"room {\"et\":3}", "event 4 from 1 {1b:300}", "player 2 {\"pi\":5}"}));
    for (Device* d : m_devices) {
        EXPECT_EQ(d->Client->CurrentRoom()->FindPlayer(2)->CustomProperties, mine);
        EXPECT_EQ(d->Client->CurrentRoom()->CustomProperties["et"], Value(3));
    }

    // A later change merges into what the copy holds.
    ASSERT_TRUE(m_bob->SetPlayerCustomProperties(2, Props("ls", 1)));
    Frame();
    // "pi" came from the first change and "ls" from the second, so an update adds to the table and
    // does not replace it.
    EXPECT_EQ(m_alice->CurrentRoom()->FindPlayer(2)->CustomProperties.ToString(), "{\"pi\":5,\"ls\":1}");

    ASSERT_TRUE(m_alice->LeaveRoom());
    Frame();
    // The first line is left over from the frame before, where nobody took alice's lines. Leaving
    // a room puts the client back on the master server, hence "master" after "left".
    EXPECT_EQ(m_alice.Calls->Take(), (Lines{"player 2 {\"ls\":1}", "left", "master"}));
    // Leaving on purpose gives "gone" and not "inactive", so no seat is held. Alice was the master
    // client, and the role passes to the remaining player.
    EXPECT_EQ(m_bob.Calls->Take(), (Lines{"player 2 {\"ls\":1}", "gone 1", "master-switched 2"}));
    EXPECT_EQ(m_alice->CurrentRoom(), nullptr);
    EXPECT_EQ(m_bob->CurrentRoom()->Players.size(), 1u);
    EXPECT_EQ(m_bob->CurrentRoom()->MasterClientActorNumber, 2);
}

TEST_F(LoopbackHubTest, ALossReportsRoomLeftThenDisconnectedAndRejoinKeepsTheActor) {
    Meet();
    // Sent before the loss but not yet dispatched: lost with the connection.
    ASSERT_TRUE(m_alice->RaiseEvent(3, Content(1, 1)));
    m_alice->SendOutgoingCommands();
    // The event has reached bob's queue, which is where the loss will catch it.
    ASSERT_EQ(m_bob->IncomingCount(), 1u);

    m_hub->Disconnect(*m_bob.Client, DisconnectCause::ConnectionLost);
    // The state changes right away, but the callbacks wait for bob's next dispatch, as with any
    // message.
    EXPECT_FALSE(m_bob->IsConnected());
    EXPECT_EQ(m_bob.Calls->Take(), Lines{});
    EXPECT_FALSE(m_bob->RaiseEvent(3, Content(1, 1)));
    Frame();
    // There is no line for event 3, since the queue went with the connection. "left" comes before
    // "disconnected", so a listener can clean up the room before it handles the loss.
    EXPECT_EQ(m_bob.Calls->Take(), (Lines{"left", "disconnected 2"}));
    EXPECT_EQ(m_alice.Calls->Take(), Lines{"inactive 2"});
    EXPECT_EQ(m_bob->CurrentRoom(), nullptr);
    EXPECT_TRUE(m_alice->CurrentRoom()->FindPlayer(2)->IsInactive);

    ASSERT_TRUE(m_bob->ReconnectAndRejoin());
    // The first call has already opened a connection, so a second one is refused.
    EXPECT_FALSE(m_bob->ReconnectAndRejoin());
    Frame();
    // Bob is actor 2 again, not 3, because his inactive seat was still held.
    EXPECT_EQ(m_bob.Calls->Take(), (Lines{"master", "joined r master 1 [1 2*]"}));
    EXPECT_EQ(m_alice.Calls->Take(), Lines{"entered 2"});
    EXPECT_FALSE(m_alice->CurrentRoom()->FindPlayer(2)->IsInactive);
    // The returning player reuses his entry in alice's copy. A second entry for the same actor
    // would make this 3.
    EXPECT_EQ(m_alice->CurrentRoom()->Players.size(), 2u);
}

TEST_F(LoopbackHubTest, ALossBeforeTheJoinsAnswerRejoinsTheRoomAskedFor) {
    Connect(m_alice);
    Connect(m_bob);
    ASSERT_TRUE(m_alice->CreateRoom("r", Seats(2)));
    Frame();
    m_alice.Calls->Take();
    ASSERT_TRUE(m_bob->JoinRoom("r"));
    // Only bob sends here, with no dispatch, so the service seats him while his answer is still in
    // the queue.
    m_bob->SendOutgoingCommands();
    m_hub->Disconnect(*m_bob.Client, DisconnectCause::ConnectionLost);
    Frame();
    // The service had seated bob; the answer was lost with the connection.
    EXPECT_EQ(m_bob.Calls->Take(), Lines{"disconnected 2"});
    EXPECT_EQ(m_alice.Calls->Take(), (Lines{"entered 2", "inactive 2"}));
    // The client goes by the room name it asked for in JoinRoom. If it used the room it had
    // entered, there would be nothing to rejoin here.
    ASSERT_TRUE(m_bob->ReconnectAndRejoin());
    Frame();
    EXPECT_EQ(m_bob.Calls->Take(), (Lines{"master", "joined r master 1 [1 2*]"}));
}

TEST_F(LoopbackHubTest, AClientDisconnectCanConnectAgain) {
    Connect(m_alice);
    m_alice->Disconnect();
    EXPECT_FALSE(m_alice->IsConnected());
    Frame();
    // Outside a room only the disconnection is reported.
    EXPECT_EQ(m_alice.Calls->Take(), Lines{"disconnected 1"});
    EXPECT_FALSE(m_alice->ReconnectAndRejoin());  // no room was asked for
    Connect(m_alice);
    // One peer and not two: the closed connection was removed from the service, and bob never
    // connected in this test.
    EXPECT_EQ(m_hub->Core().PeerCount(), 1u);
}

TEST_F(LoopbackHubTest, InactivePlayersEndOnTheHubClock) {
    Meet();
    m_hub->Disconnect(*m_bob.Client, DisconnectCause::ConnectionLost);
    Frame();
    m_bob.Calls->Take();
    EXPECT_EQ(m_alice.Calls->Take(), Lines{"inactive 2"});
    // Bob was lost at 1000 and his seat lasts 30000 ms. At 30999 he is still listed; one
    // millisecond later the time is up and alice hears "gone 2".
    m_now += 29999;
    Frame();
    EXPECT_EQ(m_alice.Calls->Take(), Lines{});
    m_now += 1;
    Frame();
    EXPECT_EQ(m_alice.Calls->Take(), Lines{"gone 2"});
    EXPECT_EQ(m_alice->CurrentRoom()->FindPlayer(2), nullptr);
    // Reconnecting still works, since the client remembers the room. The refusal comes from the
    // service, as a failed join after "master".
    ASSERT_TRUE(m_bob->ReconnectAndRejoin());
    Frame();
    EXPECT_EQ(m_bob.Calls->Take(), (Lines{"master", "join-failed 32748 the user has no player in the room"}));
}

TEST_F(LoopbackHubTest, DestroyingAConnectedClientLosesItsConnection) {
    Meet();
    // Must come before the client is destroyed, because Frame calls through every pointer in the
    // list and would reach a null client.
    m_devices.pop_back();
    // The recorder goes first, since its destructor still calls the client.
    m_bob.Calls.reset();
    m_bob.Client.reset();
    Frame();
    // Destroying the client counts as losing the connection and not as leaving, so bob's seat is
    // held.
    EXPECT_EQ(m_alice.Calls->Take(), Lines{"inactive 2"});
    EXPECT_EQ(m_hub->Core().PeerCount(), 1u);
}

TEST_F(LoopbackHubTest, OperationsNeedAConnectionAndARoom) {
    // Operations called in the wrong state return false at once and queue nothing; the
    // OutgoingCount check below confirms it for the connected case.
    EXPECT_FALSE(m_alice->JoinLobby());
    EXPECT_FALSE(m_alice->CreateRoom("r", {}));
    EXPECT_FALSE(m_alice->JoinRoom("r"));
    EXPECT_FALSE(m_alice->RejoinRoom("r"));
    Connect(m_alice);
    EXPECT_FALSE(m_alice->ConnectToRegionMaster("jp"));
    EXPECT_FALSE(m_alice->ReconnectAndRejoin());
    EXPECT_FALSE(m_alice->LeaveRoom());
    EXPECT_FALSE(m_alice->RaiseEvent(1, Content(1, 1)));
    EXPECT_FALSE(m_alice->SetPlayerCustomProperties(1, Props("pi", 1)));
    EXPECT_FALSE(m_alice->SetRoomCustomProperties(Props("et", 1)));
    EXPECT_EQ(m_alice->OutgoingCount(), 0u);
    ASSERT_TRUE(m_alice->CreateRoom("r", {}));
    Frame();
    m_alice.Calls->Take();
    // The client applies the same limit to event codes as the frames do: 199 passes and 200 does
    // not. Bad input is refused before it is queued.
    EXPECT_FALSE(m_alice->RaiseEvent(200, Content(1, 1)));
    EXPECT_TRUE(m_alice->RaiseEvent(199, Content(1, 1)));
    // Properties must be a map, so a bare number is refused even inside a room.
    EXPECT_FALSE(m_alice->SetRoomCustomProperties(Value(3)));
}

TEST_F(LoopbackHubTest, LocalPropertiesGoWithTheJoinAndTheLobbyGetsTheList) {
    Connect(m_alice);
    Connect(m_bob);
    ASSERT_TRUE(m_bob->JoinLobby());
    Frame();
    EXPECT_EQ(m_bob.Calls->Take(), (Lines{"lobby", "list"}));
    // Set while alice is in no room, so there is nobody to tell yet. The client keeps the table
    // and sends it along with the create.
    m_alice->SetLocalPlayerCustomProperties(Props("pi", 4));
    ASSERT_TRUE(m_alice->CreateRoom("r", Seats(2)));
    Frame();
    // Bob is in the lobby and gets the new room without asking again.
    EXPECT_EQ(m_bob.Calls->Take(), Lines{"list r"});
    EXPECT_EQ(m_alice->CurrentRoom()->FindPlayer(1)->CustomProperties, Props("pi", 4));
    ASSERT_TRUE(m_bob->LeaveLobby());
    ASSERT_TRUE(m_bob->JoinRoom("r"));
    Frame();
    EXPECT_EQ(m_bob.Calls->Take(), (Lines{"lobby-left", "joined r master 1 [1 2*]"}));
    // Bob has received no property update for alice. Her table came to him inside the room that
    // the joined message carried.
    EXPECT_EQ(m_bob->CurrentRoom()->FindPlayer(1)->CustomProperties, Props("pi", 4));
}

// With a latency of 2, a message is passed over by two dispatches and delivered by the third.
// "lobby" and "list" were queued together, so the fourth dispatch can deliver "list" without a
// further wait.
TEST_F(LoopbackHubTest, LatencyHoldsEachMessageForMoreDispatches) {
    Connect(m_alice);
    m_hub->SetLatencyFrames(2);
    EXPECT_TRUE(m_alice->IsSimulationEnabled());
    ASSERT_TRUE(m_alice->JoinLobby());
    m_alice->SendOutgoingCommands();
    EXPECT_FALSE(m_alice->DispatchIncomingCommand());
    EXPECT_FALSE(m_alice->DispatchIncomingCommand());
    EXPECT_EQ(m_alice.Calls->Take(), Lines{});
    // True because "list" is still waiting behind the "lobby" just delivered.
    EXPECT_TRUE(m_alice->DispatchIncomingCommand());
    EXPECT_FALSE(m_alice->DispatchIncomingCommand());
    EXPECT_EQ(m_alice.Calls->Take(), (Lines{"lobby", "list"}));
    m_hub->SetLatencyFrames(0);
    EXPECT_FALSE(m_alice->IsSimulationEnabled());
    // A loss is reported at the next dispatch whatever the latency.
    m_hub->SetLatencyFrames(5);
    m_hub->Disconnect(*m_alice.Client, DisconnectCause::Timeout);
    EXPECT_FALSE(m_alice->DispatchIncomingCommand());
    // The 5 is the number of the Timeout cause; that the latency is also 5 is a coincidence.
    EXPECT_EQ(m_alice.Calls->Take(), Lines{"disconnected 5"});
}

TEST_F(LoopbackHubTest, FailNextJoinFailsOneCreateOrJoin) {
    Connect(m_alice);
    Connect(m_bob);
    // The switch works once and covers creates as well as joins. The failure carries exactly the
    // code and text given here.
    m_hub->FailNextJoin(32760, "busy");
    ASSERT_TRUE(m_alice->CreateRoom("r", Seats(2)));
    Frame();
    EXPECT_EQ(m_alice.Calls->Take(), Lines{"create-failed 32760 busy"});
    // The request did not take effect, so the name is free and the same create succeeds next.
    EXPECT_EQ(m_hub->Core().RoomCount(), 0u);
    ASSERT_TRUE(m_alice->CreateRoom("r", Seats(2)));
    Frame();
    EXPECT_EQ(m_alice.Calls->Take(), (Lines{"created", "joined r master 1 [1*]"}));
    m_hub->FailNextJoin(32758, "gone");
    ASSERT_TRUE(m_bob->JoinRoom("r"));
    Frame();
    EXPECT_EQ(m_bob.Calls->Take(), Lines{"join-failed 32758 gone"});
    // The failed join never seated bob, so alice sees nobody enter.
    EXPECT_EQ(m_alice.Calls->Take(), Lines{});
}

TEST_F(LoopbackHubTest, DropOutgoingSwallowsRequestsWhileTheConnectionLooksAlive) {
    Meet();
    // Works in one direction: bob's requests vanish while messages to him still arrive. The calls
    // go on returning true, as they would on a dead link that has not been noticed yet.
    m_hub->DropOutgoing(*m_bob.Client, true);
    EXPECT_TRUE(m_bob->IsSimulationEnabled());
    ASSERT_TRUE(m_bob->SetPlayerCustomProperties(2, Props("pi", 1)));
    ASSERT_TRUE(m_bob->RaiseEvent(5, Content(1, 1)));
    Frame();
    EXPECT_TRUE(m_bob->IsConnected());
    EXPECT_EQ(m_alice.Calls->Take(), Lines{});
    // Bob misses the echo of his own property change too, since the service never saw the request.
    EXPECT_EQ(m_bob.Calls->Take(), Lines{});
    // What reaches bob still arrives.
    ASSERT_TRUE(m_alice->RaiseEvent(6, Content(2, 2)));
    Frame();
    EXPECT_EQ(m_bob.Calls->Take(), Lines{"event 6 from 1 {2b:2}"});

    m_hub->DropOutgoing(*m_bob.Client, false);
    ASSERT_TRUE(m_bob->RaiseEvent(7, Content(1, 1)));
    Frame();
    // Only event 7 arrives. Swallowed requests are lost and not kept for later, unlike those held
    // by the time-out simulation.
    EXPECT_EQ(m_alice.Calls->Take(), Lines{"event 7 from 2 {1b:1}"});
}

// The simulation holds traffic in both directions without losing it, until it has been on for
// longer than the time-out. Then the connection ends with cause 5.
TEST_F(LoopbackHubTest, TheTimeoutSimulationHoldsBothWaysThenLosesTheConnectionForGood) {
    Meet();
    EXPECT_FALSE(m_bob->IsSimulationEnabled());
    m_bob->SetDisconnectTimeout(500);
    ASSERT_TRUE(m_bob->SetSimulationEnabled(true));
    EXPECT_TRUE(m_bob->IsSimulationEnabled());
    ASSERT_TRUE(m_bob->RaiseEvent(5, Content(1, 1)));
    ASSERT_TRUE(m_alice->RaiseEvent(6, Content(2, 2)));
    Frame();
    EXPECT_EQ(m_alice.Calls->Take(), Lines{});
    EXPECT_EQ(m_bob.Calls->Take(), Lines{});
    // Both messages are still in bob's queues, one for each direction, so nothing is lost so far.
    EXPECT_EQ(m_bob->OutgoingCount(), 1u);
    EXPECT_EQ(m_bob->IncomingCount(), 1u);
    // Off in time, what waited goes both ways.
    m_now += 500;
    ASSERT_TRUE(m_bob->SetSimulationEnabled(false));
    Frame();
    EXPECT_EQ(m_alice.Calls->Take(), Lines{"event 5 from 2 {1b:1}"});
    EXPECT_EQ(m_bob.Calls->Take(), Lines{"event 6 from 1 {2b:2}"});

    // Left on past the time-out on the hub clock, the connection is lost.
    ASSERT_TRUE(m_bob->SetSimulationEnabled(true));
    // The count starts anew when the simulation is switched on again at 1500. At 2000 the
    // connection still holds, and at 2001 it is lost.
    m_now += 500;
    Frame();
    EXPECT_TRUE(m_bob->IsConnected());
    m_now += 1;
    Frame();
    EXPECT_FALSE(m_bob->IsConnected());
    EXPECT_EQ(m_bob.Calls->Take(), (Lines{"left", "disconnected 5"}));
    EXPECT_EQ(m_alice.Calls->Take(), Lines{"inactive 2"});
    // The loss ended the simulation: the reconnection goes through, and it stays live.
    EXPECT_FALSE(m_bob->IsSimulationEnabled());
    EXPECT_FALSE(m_bob->SetSimulationEnabled(true)) << "no connection to simulate on";
    ASSERT_TRUE(m_bob->ReconnectAndRejoin());
    Frame();
    EXPECT_EQ(m_bob.Calls->Take(), (Lines{"master", "joined r master 1 [1 2*]"}));
    EXPECT_EQ(m_alice.Calls->Take(), Lines{"entered 2"});
    // Ten times the time-out passes without a loss, which shows that no timer was left running
    // from the simulation.
    m_now += 5000;
    Frame();
    EXPECT_TRUE(m_bob->IsConnected());
}

TEST_F(LoopbackHubTest, AnUnreachableHubFailsEveryConnect) {
    Meet();
    m_hub->SetUnreachable(true);
    EXPECT_TRUE(m_bob->IsConnected());  // connections made before stay
    m_hub->Disconnect(*m_bob.Client, DisconnectCause::ConnectionLost);
    Frame();
    EXPECT_EQ(m_bob.Calls->Take(), (Lines{"left", "disconnected 2"}));
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The call returns true because the attempt was started. The failure is reported at the
        // next dispatch as cause 3, so callers must wait for the callback to know the outcome.
        ASSERT_TRUE(m_bob->ReconnectAndRejoin());
        EXPECT_FALSE(m_bob->IsConnected());
        Frame();
        EXPECT_EQ(m_bob.Calls->Take(), Lines{"disconnected 3"});
    }
    ASSERT_TRUE(m_bob->ConnectToRegionMaster("jp"));
    Frame();
    EXPECT_EQ(m_bob.Calls->Take(), Lines{"disconnected 3"});
    // The failed attempts left no peers behind; alice is the one still connected.
    EXPECT_EQ(m_hub->Core().PeerCount(), 1u);

    m_hub->SetUnreachable(false);
    // The room to rejoin is still remembered after the failed attempts, including the plain
    // connect.
    ASSERT_TRUE(m_bob->ReconnectAndRejoin());
    Frame();
    EXPECT_EQ(m_bob.Calls->Take(), (Lines{"master", "joined r master 1 [1 2*]"}));
    // Nobody took alice's lines since the loss, so both are here. The failed attempts in between
    // caused nothing on her side.
    EXPECT_EQ(m_alice.Calls->Take(), (Lines{"inactive 2", "entered 2"}));
}

TEST_F(LoopbackHubTest, ARejoinFromASecondConnectionClosesTheFirst) {
    Meet();
    // A second client with the same user id, as when a user starts the game on another device.
    Device again = Make("bob");
    // Without this, Frame would not send or dispatch for the new client, and Connect would fail.
    m_devices.push_back(&again);
    Connect(again);
    ASSERT_TRUE(again->RejoinRoom("r"));
    Frame();
    EXPECT_EQ(again.Calls->Take(), Lines{"joined r master 1 [1 2*]"});
    // The old connection loses the room and is closed with cause 4, so one user cannot play a seat
    // from two places.
    EXPECT_EQ(m_bob.Calls->Take(), (Lines{"left", "disconnected 4"}));
    EXPECT_FALSE(m_bob->IsConnected());
    // Alice sees the change as bob going inactive and coming back. He keeps actor number 2.
    EXPECT_EQ(m_alice.Calls->Take(), (Lines{"inactive 2", "entered 2"}));
    ASSERT_TRUE(m_alice->RaiseEvent(9, Content(1, 1)));
    Frame();
    EXPECT_EQ(again.Calls->Take(), Lines{"event 9 from 1 {1b:1}"});
    EXPECT_EQ(m_bob.Calls->Take(), Lines{});
}

TEST(LoopbackHub, WithoutAClockTimesToLiveRunOnTheEngineTick) {
    // The engine's time is static and shared by all tests in the process, so it is reset before
    // the hub reads it and again at the end.
    platform::loop::Time::Reset();
    auto hub = LoopbackHub::Create();
    auto alice = hub->CreateClient();
    auto bob = hub->CreateClient();
    alice->SetUser("alice", "a");
    bob->SetUser("bob", "b");
    // Does the work of the fixture's Frame: both clients send before either dispatches.
    const auto pump = [&] {
        for (auto* c : {alice.get(), bob.get()}) c->SendOutgoingCommands();
        for (auto* c : {alice.get(), bob.get()})
            while (c->DispatchIncomingCommand()) {}
    };
    alice->ConnectToRegionMaster("jp");
    bob->ConnectToRegionMaster("jp");
    pump();
    RoomOptions options;
    options.PlayerTtlMs = 1000;
    alice->CreateRoom("r", options);
    pump();
    bob->JoinRoom("r");
    pump();
    ASSERT_EQ(alice->CurrentRoom()->Players.size(), 2u);
    hub->Disconnect(*bob, DisconnectCause::ConnectionLost);
    pump();
    // Advance takes seconds and PlayerTtlMs milliseconds. 0.999 is 999 ms, one short of the 1000
    // allowed, and the 0.001 below completes it.
    platform::loop::Time::Advance(0.999);
    pump();
    EXPECT_NE(alice->CurrentRoom()->FindPlayer(2), nullptr);
    platform::loop::Time::Advance(0.001);
    pump();
    EXPECT_EQ(alice->CurrentRoom()->FindPlayer(2), nullptr);
    platform::loop::Time::Reset();
}

// The service's rules that hold after every request, and a client's copy against the service's
// room; empty when they agree.
std::string Disagreement(const RoomInfo& service, int limit) {
    int active = 0;
    for (std::size_t i = 0; i < service.Players.size(); ++i) {
        const PlayerInfo& p = service.Players[i];
        // Numbers must rise strictly, which also rules out two players with the same actor number.
        if (i > 0 && p.ActorNumber <= service.Players[i - 1].ActorNumber) return "actors out of order";
        if (!p.IsInactive) ++active;
    }
    if (static_cast<int>(service.Players.size()) > limit) return "more players than seats";
    const PlayerInfo* master = service.FindPlayer(service.MasterClientActorNumber);
    // A room with active players needs a master client who is present and active. An empty or
    // fully inactive room must have 0, as the next line checks.
    if (active > 0 && (!master || master->IsInactive)) return "no active master";
    if (active == 0 && service.MasterClientActorNumber != 0) return "a master in a room nobody is in";
    return {};
}

// Returns the name of the first difference found. The player counts are compared before the loop,
// which indexes both lists with the same i.
std::string Disagreement(const RoomInfo& copy, const RoomInfo& service, const std::string& user) {
    if (copy.Name != service.Name || copy.MaxPlayers != service.MaxPlayers) return "room";
    if (copy.MasterClientActorNumber != service.MasterClientActorNumber) return "master";
    if (!(copy.CustomProperties == service.CustomProperties)) return "room properties";
    if (copy.Players.size() != service.Players.size()) return "player count";
    int locals = 0;
    for (std::size_t i = 0; i < copy.Players.size(); ++i) {
        const PlayerInfo& a = copy.Players[i];
        const PlayerInfo& b = service.Players[i];
        if (a.ActorNumber != b.ActorNumber || a.UserId != b.UserId || a.NickName != b.NickName ||
            a.IsInactive != b.IsInactive || !(a.CustomProperties == b.CustomProperties))
            return "player " + std::to_string(b.ActorNumber);
        // The service's room has no local player, so the flag is checked on the copy alone:
        // exactly one entry, belonging to this client's user and active.
        if (a.IsLocal) {
            ++locals;
            if (a.UserId != user || a.IsInactive) return "the local player";
        }
    }
    return locals == 1 ? "" : "local player count";
}

// Four users play at random on two room names; after each round every client's room copy is the
// service's room, and the service's rooms keep their rules.
TEST(LoopbackHub, RoomCopiesFollowTheServiceThroughRandomPlay) {
    platform::testing::LogCapture log;
    std::int64_t now = 0;
    RoomCore::Settings settings;
    // Three seats for four users, so joins also run into full rooms.
    settings.MaxPlayersPerRoom = 3;
    auto hub = LoopbackHub::Create(settings, [&] { return now; });
    std::vector<std::unique_ptr<LoopbackServiceClient>> clients;
    for (int i = 0; i < 4; ++i) {
        clients.push_back(hub->CreateClient());
        clients.back()->SetUser("u" + std::to_string(i), "n" + std::to_string(i));
    }
    const std::string rooms[] = {"r", "s"};
    // The seed is fixed, so a failing round can be reproduced by running the same build again.
    std::mt19937 rng(27);
    const auto pick = [&](unsigned n) { return static_cast<int>(rng() % n); };
    int joins = 0, losses = 0, expiries = 0;
    for (int round = 0; round < 4000; ++round) {
        LoopbackServiceClient& c = *clients[pick(4)];
        const std::string& room = rooms[pick(2)];
        Value table = Value::Map();
        table.Set(std::string(1, static_cast<char>('a' + pick(3))), pick(10));
        // One random operation a round. Many are refused, for instance because the client is not
        // connected; the results are ignored, as the checks below must hold either way.
        switch (pick(12)) {
            case 0: c.ConnectToRegionMaster("jp"); break;
            case 1: {
                RoomOptions o;
                // Gives 0 to 3. A room with 0 has no limit of its own, and the check below then
                // uses the 3 from the settings.
                o.MaxPlayers = pick(4);
                o.PlayerTtlMs = pick(3) * 100;
                o.EmptyRoomTtlMs = pick(3) * 200;
                if (pick(2)) o.CustomRoomProperties = table;
                c.CreateRoom(room, o);
                break;
            }
            case 2:
                c.SetLocalPlayerCustomProperties(table);
                c.JoinRoom(room);
                break;
            case 3: c.RejoinRoom(room); break;
            case 4: c.LeaveRoom(); break;
            case 5: {
                const RoomInfo* mine = c.CurrentRoom();
                int actor = 1 + pick(3);
                // Three times out of four the client names its own actor. Otherwise it keeps a
                // random number from 1 to 3, which may be another player or nobody.
                if (mine && pick(4))
                    for (const PlayerInfo& p : mine->Players)
                        if (p.IsLocal) actor = p.ActorNumber;
                c.SetPlayerCustomProperties(actor, table);
                break;
            }
            case 6: c.SetRoomCustomProperties(table); break;
            case 7: c.RaiseEvent(static_cast<std::uint8_t>(pick(3)), Content(1, 1)); break;
            case 8:
                // Counted before the disconnect, which changes the state it reads. Losses outside
                // a room are left out, as they do not leave a seat behind.
                losses += c.IsConnected() && c.CurrentRoom();
                hub->Disconnect(c, DisconnectCause::ConnectionLost);
                break;
            case 9: c.ReconnectAndRejoin(); break;
            // A step of 0 to 249 ms is comparable to the times to live chosen above, so some
            // returns come in time and others too late.
            case 10: now += pick(250); break;
            case 11: pick(2) ? c.JoinLobby() : c.LeaveLobby(); break;
        }
        for (auto& x : clients) x->SendOutgoingCommands();
        // A client drained early in a pass may be sent something by a later one, so passes repeat
        // until no queue holds anything. The copies can be compared with the service only after
        // that.
        for (bool more = true; more;) {
            more = false;
            for (auto& x : clients) {
                while (x->DispatchIncomingCommand()) {}
                more = more || x->IncomingCount() > 0;
            }
        }
        for (const std::string& name : rooms) {
            if (const RoomInfo* service = hub->Core().FindRoom(name)) {
                // First the service's own rules are checked, then the copies against the service,
                // so a broken room is reported as such and not as a difference in some client's
                // copy.
                const std::string broken =
                    Disagreement(*service, service->MaxPlayers ? service->MaxPlayers : 3);
                ASSERT_EQ(broken, "") << "round " << round << ", room " << name;
            }
        }
        for (std::size_t i = 0; i < clients.size(); ++i) {
            const LoopbackServiceClient& x = *clients[i];
            const RoomInfo* copy = x.CurrentRoom();
            if (!copy) {
                // Outside a room its user is nobody's active player.
                for (const std::string& name : rooms) {
                    const RoomInfo* service = hub->Core().FindRoom(name);
                    if (!service) continue;
                    for (const PlayerInfo& p : service->Players)
                        ASSERT_TRUE(p.UserId != x.UserId() || p.IsInactive)
                            << "round " << round << ": " << x.UserId() << " active in " << name;
                }
                continue;
            }
            // Counts clients found in a room at the end of a round, so one long stay adds many. It
            // is not the number of join requests.
            ++joins;
            ASSERT_TRUE(x.IsConnected());
            const RoomInfo* service = hub->Core().FindRoom(copy->Name);
            ASSERT_NE(service, nullptr)
                << "round " << round << ": " << x.UserId() << " in a room that is gone";
            ASSERT_EQ(Disagreement(*copy, *service, x.UserId()), "")
                << "round " << round << ", " << x.UserId();
        }
        for (const std::string& name : rooms)
            if (const RoomInfo* service = hub->Core().FindRoom(name))
                for (const PlayerInfo& p : service->Players) expiries += p.IsInactive;
    }
    // The play went through the interesting parts.
    EXPECT_GT(joins, 1000);
    EXPECT_GT(losses, 20);
    EXPECT_GT(expiries, 100);
}

TEST_F(LoopbackHubTest, ATargetRemovedByAnotherIsNotCalled) {
    // Removes another target from inside a callback, while the client is going through its
    // targets. The pointers do not own what they point to.
    struct Remover : ServiceCallbacks {
        LoopbackServiceClient* Client = nullptr;
        ServiceCallbacks* Other = nullptr;
        void OnConnectedToMaster() override { Client->RemoveCallbackTarget(Other); }
    };
    // The fixture's recorder goes, which leaves remover as the first target and the new recorder
    // as the second. The order matters, since the removal must happen before the second one's
    // turn.
    m_alice.Calls.reset();
    Remover remover;
    remover.Client = m_alice.Client.get();
    m_alice->AddCallbackTarget(&remover);
    auto later = std::make_unique<Recorder>(*m_alice.Client);
    remover.Other = later.get();
    // The recorder already registered itself in its constructor. If this added a second entry, one
    // removal might leave the other in place and the line would be recorded.
    m_alice->AddCallbackTarget(later.get());  // a second add changes nothing
    ASSERT_TRUE(m_alice->ConnectToRegionMaster("jp"));
    m_alice->SendOutgoingCommands();
    m_alice->DispatchIncomingCommand();
    // The recorder was registered when the dispatch began, but a target removed during the round
    // must not be called any more, as it may already be destroyed.
    EXPECT_EQ(later->Take(), Lines{});
    // The remover is a local variable and the client lives on in the fixture, so it has to be
    // taken out before it goes out of scope.
    m_alice->RemoveCallbackTarget(&remover);
}

}  // namespace

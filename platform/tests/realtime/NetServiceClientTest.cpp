// The network client against a scripted server on loopback: the test decides every message the
// client gets, so the room it keeps, the order of its notifications and its handling of losses
// and broken frames are checked without the room rules.
#include <gtest/gtest.h>

#include <asio.hpp>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/realtime/FrameCodec.h"
#include "platform/realtime/NetServiceClient.h"
#include "platform/testing/PollUntil.h"
#include "platform/testing/ServiceRecorder.h"

using namespace platform;
using namespace platform::realtime;
using asio::ip::tcp;

namespace {

using Req = ClientRequest::Op;
using Msg = ServerMessage::Op;

// One listening socket and at most one client connection, polled by the test.
class ScriptedServer {
public:
    // Port 0 lets the system pick a free port, so servers running side by side do not clash. The
    // accept armed here completes only once the test calls Poll().
    ScriptedServer() : m_acceptor(m_io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) { Accept(); }

    // The port has to be read back from the acceptor, since binding to port 0 does not tell which
    // one was given.
    std::string Address() const {
        return "tcp://127.0.0.1:" + std::to_string(m_acceptor.local_endpoint().port());
    }
    // poll() runs the handlers that are ready on the calling thread and returns without waiting,
    // so the members need no lock. An io_context that has run out of work stays stopped and would
    // make later polls do nothing; restart() clears that state.
    void Poll() {
        m_io.restart();
        m_io.poll();
    }
    // Turns true with the first accept. The peer hanging up does not make it false, because a
    // failed read only sets m_peerClosed and leaves the socket open.
    bool Connected() const { return m_socket && m_socket->is_open(); }
    // Oldest first, over all connections: a new accept does not empty the queue. Tests get it by
    // mutable reference and clear it themselves before waiting for the next request.
    std::deque<ClientRequest>& Requests() { return m_requests; }
    bool PeerClosed() const { return m_peerClosed; }

    // Needs an accepted connection. A failed ASSERT returns from this function only, so the
    // calling test is marked as failed but runs on.
    void Send(const ServerMessage& m) {
        std::vector<std::uint8_t> frame;
        ASSERT_TRUE(AppendFrame(frame, m).Ok());
        SendRaw(frame);
    }
    void SendRaw(std::vector<std::uint8_t> bytes) {
        // The write is asynchronous and asio does not copy the buffer. The handler's copy of the
        // shared pointer keeps the bytes alive until the write has finished, after this function
        // has returned.
        auto owned = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
        asio::async_write(*m_socket, asio::buffer(*owned), [owned](const asio::error_code&, std::size_t) {});
    }
    // Closing cancels the pending read, whose handler then runs with an error in a later Poll()
    // and sets m_peerClosed, just as when the client hangs up. The error-code overload keeps close
    // from throwing.
    void Close() {
        asio::error_code ignored;
        m_socket->close(ignored);
    }

private:
    // Arms one accept, whose handler arms the next, so a client that reconnects, or a new client
    // in the same test, is taken without further calls.
    void Accept() {
        m_acceptor.async_accept([this](const asio::error_code& error, tcp::socket s) {
            if (error) return;
            // Destroys the socket of the former connection, if there was one, which closes it and
            // cancels its read. The cancelled handler still runs later, and the generation number
            // lets it be told apart.
            m_socket.emplace(std::move(s));
            // Must be raised before Read(), which captures it. Example: a read started under
            // generation 1 is cancelled when the second connection sets 2; its handler sees 1 != 2
            // and returns without marking the new connection as closed.
            ++m_generation;
            m_peerClosed = false;
            // Part of a frame left over from the former connection would otherwise be taken as the
            // start of the new stream.
            m_reader = FrameReader();
            Read();
            Accept();
        });
    }
    void Read() {
        const int generation = m_generation;
        // One read is under way per connection, and the next is started only from this handler
        // after the bytes were handed to m_reader, so m_buffer is not overwritten while still in
        // use.
        m_socket->async_read_some(asio::buffer(m_buffer),
                                  [this, generation](const asio::error_code& error, std::size_t n) {
                                      if (generation != m_generation)
                                          return;  // a connection replaced by the next one
                                      if (error) {
                                          m_peerClosed = true;
                                          return;
                                      }
                                      m_reader.Append(std::span<const std::uint8_t>(m_buffer.data(), n));
                                      // A read may bring several frames, or just a piece of one.
                                      // The loop takes out every whole frame, and an empty body
                                      // means that more bytes are needed. A failed ASSERT leaves
                                      // the handler before the next Read(), so the server then
                                      // hears nothing more on this connection.
                                      for (;;) {
                                          Result<std::span<const std::uint8_t>> body = m_reader.Next();
                                          ASSERT_TRUE(body.Ok()) << body.Message();
                                          if (body->empty()) break;
                                          Result<ClientRequest> r = DecodeRequest(*body);
                                          ASSERT_TRUE(r.Ok()) << r.Message();
                                          m_requests.push_back(*r);
                                      }
                                      Read();
                                  });
    }

    // Declared before the acceptor and the socket because they are built on it. Members are
    // destroyed in reverse order, so it also outlives them.
    asio::io_context m_io;
    tcp::acceptor m_acceptor;
    // Empty until the first accept; Send, SendRaw and Close dereference it unchecked, so a test
    // first waits for a sign of the connection, such as the hello.
    std::optional<tcp::socket> m_socket;
    FrameReader m_reader;
    std::array<std::uint8_t, 4096> m_buffer{};
    std::deque<ClientRequest> m_requests;
    bool m_peerClosed = false;
    // Number of connections accepted so far, and the mark by which a read handler knows whether
    // its connection is still the current one.
    int m_generation = 0;
};

using Recorder = platform::testing::ServiceRecorder;

// The user id follows from the nickname: Player(2, "B") has the id "user-B", and Player(1, "A")
// matches the "user-A" that SetUp gives the client.
PlayerInfo Player(int actor, const char* nick) {
    PlayerInfo p;
    p.ActorNumber = actor;
    p.UserId = std::string("user-") + nick;
    p.NickName = nick;
    return p;
}

class NetServiceClientTest : public ::testing::Test {
protected:
    // Only prepares the client. Each test connects by itself, so it can also check what the client
    // does before that.
    void SetUp() override {
        client = std::make_unique<NetServiceClient>(server.Address());
        client->SetUser("user-A", "A");
        client->SetAppIdAndVersion("app", "1.0");
        client->AddCallbackTarget(&recorder);
    }

    // Pumps both ends until the condition holds; a real-time cap fails the test instead of hanging.
    bool PumpUntil(const std::function<bool()>& done) {
        return platform::testing::PollUntil(
            done,
            [&] {
                // One round lets the server accept and read, has the client write what it queued,
                // then dispatches until nothing is left. An exchange may take several rounds,
                // which is why tests wait for a condition and do not count rounds.
                server.Poll();
                client->SendOutgoingCommands();
                while (client->DispatchIncomingCommand()) {}
            },
            std::chrono::seconds(20));
    }

    bool Heard(const std::string& line) const { return recorder.Heard(line); }

    // Connected and answered, then in the room "room" as actor 1 beside actor 2.
    void EnterRoom() {
        // The ASSERTs here return from EnterRoom only; after a failure the calling test goes on
        // with a client that is not in the room.
        ASSERT_TRUE(client->ConnectToRegionMaster("jp"));
        ASSERT_TRUE(PumpUntil([&] { return !server.Requests().empty(); }));
        // Takes away the hello. Without this the wait after JoinRoom would be satisfied at once,
        // before the join request had arrived.
        server.Requests().clear();
        ServerMessage master;
        master.What = Msg::ConnectedToMaster;
        server.Send(master);
        ASSERT_TRUE(PumpUntil([&] { return Heard("master"); }));
        ASSERT_TRUE(client->JoinRoom("room"));
        ASSERT_TRUE(PumpUntil([&] { return !server.Requests().empty(); }));
        server.Requests().clear();
        ServerMessage joined;
        joined.What = Msg::JoinedRoom;
        joined.Room.Name = "room";
        joined.Room.MaxPlayers = 2;
        joined.Room.Players = {Player(1, "A"), Player(2, "B")};
        joined.Room.MasterClientActorNumber = 1;
        // Tells the client which player in the list it is; actor 1 thereby becomes the one marked
        // IsLocal.
        joined.LocalActorNumber = 1;
        server.Send(joined);
        ASSERT_TRUE(PumpUntil([&] { return Heard("joined"); }));
        // Drops "master" and "joined", so that tests can compare the whole list, or its size, with
        // what happens after the entry.
        recorder.lines.clear();
    }

    // Declared before the client, so it is listening when SetUp asks for its address and is still
    // there when the client is destroyed.
    ScriptedServer server;
    std::unique_ptr<NetServiceClient> client;
    Recorder recorder;
};

TEST(ServiceAddress, OnlyLoopbackTcpAddressesWithAPortAreTaken) {
    struct Case {
        const char* address;
        bool ok;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"tcp://127.0.0.1:4000", true, "127.0.0.1", 4000},
        {"tcp://127.8.9.10:1", true, "127.8.9.10", 1},
        {"tcp://[::1]:65535", true, "::1", 65535},
        {"", false, "", 0},
        {"tcp://10.0.0.1:4000", false, "", 0},
        {"tcp://0.0.0.0:4000", false, "", 0},
        {"tcp://192.168.1.2:4000", false, "", 0},
        {"tcp://[::]:4000", false, "", 0},
        {"tcp://[::ffff:127.0.0.1]:4000", false, "", 0},
        {"tcp://example.com:4000", false, "", 0},
        {"tcp://localhost:4000", false, "", 0},
        {"udp://127.0.0.1:4000", false, "", 0},
        {"127.0.0.1:4000", false, "", 0},
        {"tcp://127.0.0.1", false, "", 0},
        {"tcp://127.0.0.1:0", false, "", 0},
        {"tcp://127.0.0.1:65536", false, "", 0},
        {"tcp://127.0.0.1:40x", false, "", 0},
        {"tcp://[::1]4000", false, "", 0},
    };
    for (const Case& c : cases) {
        Result<ServiceEndpoint> e = ParseServiceAddress(c.address);
        EXPECT_EQ(e.Ok(), c.ok) << c.address;
        // The endpoint is read only when parsing succeeded; a row with the wrong outcome is
        // already reported by the line above, and the remaining rows still run.
        if (c.ok && e.Ok()) {
            EXPECT_EQ(e->Host, c.host);
            EXPECT_EQ(e->Port, c.port);
        }
    }
}

TEST(NetServiceClient, ARefusedAddressFailsTheConnectAtTheNextDispatch) {
    for (const char* address : {"", "tcp://10.1.2.3:4000", "tcp://127.0.0.1:notaport"}) {
        NetServiceClient client(address);
        Recorder recorder;
        client.AddCallbackTarget(&recorder);
        // The connect call returns true even for an address that cannot be used. The failure comes
        // as a notification, the same way as one that is found out later on the network.
        EXPECT_TRUE(client.ConnectToRegionMaster("jp"));
        EXPECT_TRUE(recorder.lines.empty()) << "notifications come only from dispatch";
        EXPECT_FALSE(client.IsConnected());
        // The return value is false although this very call delivers the notification, so a caller
        // must not take false to mean that nothing was reported.
        EXPECT_FALSE(client.DispatchIncomingCommand());
        EXPECT_EQ(recorder.lines, std::vector<std::string>{"disconnected 3"}) << address;
    }
}

TEST(NetServiceClient, NobodyListeningFailsTheConnect) {
    // A port that was just free: bound, read and released.
    std::string address;
    {
        // The inner scope closes the acceptor before the client is made, which leaves a valid
        // loopback address with nobody behind it.
        asio::io_context io;
        tcp::acceptor a(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        address = "tcp://127.0.0.1:" + std::to_string(a.local_endpoint().port());
    }
    NetServiceClient client(address);
    Recorder recorder;
    client.AddCallbackTarget(&recorder);
    ASSERT_TRUE(client.ConnectToRegionMaster("jp"));
    // There is no scripted server here, so the client is pumped by hand. If the cap is reached the
    // list is still empty and the comparison below fails, so the test cannot hang.
    const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (recorder.lines.empty() && std::chrono::steady_clock::now() < cap) {
        client.SendOutgoingCommands();
        client.DispatchIncomingCommand();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(recorder.lines, std::vector<std::string>{"disconnected 3"});
    EXPECT_FALSE(client.IsConnected());
}

TEST_F(NetServiceClientTest, HelloCarriesTheUserAndRequestsWaitForTheSend) {
    ASSERT_TRUE(client->ConnectToRegionMaster("jp"));
    EXPECT_FALSE(client->ConnectToRegionMaster("jp")) << "a second connect while connecting";
    // Dispatch alone polls the socket but writes nothing framed since the last send.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // PumpUntil would not do here, since it also calls SendOutgoingCommands. Dispatch alone is
    // enough to bring the connection up.
    while (!server.Connected() && std::chrono::steady_clock::now() < until) {
        server.Poll();
        client->DispatchIncomingCommand();
    }
    ASSERT_TRUE(server.Connected());
    // Further rounds on the open connection give a hello written too early the chance to show up
    // before the queue is checked.
    for (int i = 0; i < 50; ++i) {
        server.Poll();
        client->DispatchIncomingCommand();
    }
    EXPECT_TRUE(server.Requests().empty());
    // The first SendOutgoingCommands of this test happens in here, and it is what releases the
    // hello.
    ASSERT_TRUE(PumpUntil([&] { return !server.Requests().empty(); }));
    const ClientRequest& hello = server.Requests().front();
    EXPECT_EQ(hello.What, Req::Hello);
    EXPECT_EQ(hello.UserId, "user-A");
    EXPECT_EQ(hello.NickName, "A");
    EXPECT_EQ(hello.AppId, "app");
    EXPECT_EQ(hello.AppVersion, "1.0");
}

TEST_F(NetServiceClientTest, RefusedRequestsSendNothing) {
    // Before connecting, and outside a room, the requests that need either are refused.
    EXPECT_FALSE(client->JoinRoom("room"));
    EXPECT_FALSE(client->CreateRoom("room", {}));
    EXPECT_FALSE(client->ReconnectAndRejoin()) << "no room was joined";
    EnterRoom();
    EXPECT_FALSE(client->JoinRoom("other")) << "already in a room";
    EXPECT_FALSE(client->RaiseEvent(200, Value::Map()));
    // Property maps take string keys only. The same byte-keyed map is refused by both property
    // setters and then accepted as event content below.
    Value byteKeyed = Value::Map();
    byteKeyed.Set(std::uint8_t{3}, Value(true));
    EXPECT_FALSE(client->SetRoomCustomProperties(byteKeyed));
    EXPECT_FALSE(client->SetPlayerCustomProperties(1, byteKeyed));
    Value tooBig = Value::Map();
    // The <= makes MaxPropertyEntries + 1 entries, one more than is allowed.
    for (std::size_t i = 0; i <= MaxPropertyEntries; ++i) tooBig.Set("k" + std::to_string(i), Value(true));
    EXPECT_FALSE(client->SetRoomCustomProperties(tooBig));
    EXPECT_FALSE(client->ReconnectAndRejoin()) << "still connected";
    // Event content may be keyed by bytes.
    EXPECT_TRUE(client->RaiseEvent(4, byteKeyed));
    ASSERT_TRUE(PumpUntil([&] { return !server.Requests().empty(); }));
    // Exactly one request shows that the refused calls queued nothing: a request queued by one of
    // them would have gone out ahead of this event.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests().front().What, Req::RaiseEvent);
    EXPECT_EQ(server.Requests().front().Properties, byteKeyed);
}

TEST_F(NetServiceClientTest, KeepsTheRoomFromTheMessages) {
    EnterRoom();
    const RoomInfo* room = client->CurrentRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->Name, "room");
    ASSERT_EQ(room->Players.size(), 2u);
    EXPECT_TRUE(room->Players[0].IsLocal);
    EXPECT_FALSE(room->Players[1].IsLocal);

    // All seven messages are sent before the client is pumped again, so the comparison below
    // checks their order as well as their content.
    std::vector<ServerMessage> script(7);
    script[0].What = Msg::PlayerLeft;
    script[0].Player = Player(2, "B");
    // An inactive player keeps its place in the room. That is why three players are counted after
    // the script, though one left and one entered.
    script[0].Player.IsInactive = true;
    script[1].What = Msg::PlayerEntered;
    script[1].Player = Player(3, "C");
    script[2].What = Msg::RoomProperties;
    script[2].Properties.Set("et", Value(std::int32_t{1}));
    script[3].What = Msg::RoomProperties;
    // Property messages are merged into what the room has: "et" goes from 1 to 2 and "me" is
    // added. The notification carries just the entries of its own message.
    script[3].Properties.Set("et", Value(std::int32_t{2}));
    script[3].Properties.Set("me", Value(true));
    script[4].What = Msg::PlayerProperties;
    script[4].ActorNumber = 3;
    script[4].Properties.Set("pi", Value(std::int32_t{5}));
    script[5].What = Msg::MasterClientSwitched;
    script[5].ActorNumber = 3;
    script[6].What = Msg::Event;
    script[6].Event.Code = 8;
    script[6].Event.Sender = 3;
    script[6].Event.CustomData = Value::Map();
    script[6].Event.CustomData.Set(std::uint8_t{1}, Value(std::int32_t{300}));
    for (const ServerMessage& m : script) server.Send(m);
    ASSERT_TRUE(PumpUntil([&] { return recorder.lines.size() >= script.size(); }));
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{
                                  "player left 2 inactive",
                                  "entered 3",
                                  "room {\"et\":1}",
                                  "room {\"et\":2,\"me\":true}",
                                  "player 3 {\"pi\":5}",
                                  "master 3",
                                  "event 8 from 3 {1b:300}",
                              }));
    room = client->CurrentRoom();
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->Players.size(), 3u);
    EXPECT_TRUE(room->Players[1].IsInactive);
    EXPECT_EQ(room->Players[2].CustomProperties["pi"], Value(std::int32_t{5}));
    EXPECT_EQ(room->CustomProperties["et"], Value(std::int32_t{2}));
    EXPECT_EQ(room->CustomProperties["me"], Value(true));
    EXPECT_EQ(room->MasterClientActorNumber, 3);

    // The inactive player comes back under its number; a removed one goes from the room.
    ServerMessage back;
    // Actor 2 is still listed as inactive, so entering again revives that entry and adds no second
    // one. Actor 3 leaves without the inactive mark and is removed, which takes the list from
    // three players to two.
    back.What = Msg::PlayerEntered;
    back.Player = Player(2, "B");
    ServerMessage gone;
    gone.What = Msg::PlayerLeft;
    gone.Player = Player(3, "C");
    server.Send(back);
    server.Send(gone);
    ASSERT_TRUE(PumpUntil([&] { return recorder.lines.size() >= script.size() + 2; }));
    // Reads through the pointer fetched before the last pump, so it relies on the room object
    // staying in place while messages change it.
    ASSERT_EQ(room->Players.size(), 2u);
    EXPECT_EQ(room->Players[1].ActorNumber, 2);
    EXPECT_FALSE(room->Players[1].IsInactive);

    ASSERT_TRUE(client->LeaveRoom());
    ServerMessage left;
    left.What = Msg::LeftRoom;
    server.Send(left);
    ASSERT_TRUE(PumpUntil([&] { return Heard("left"); }));
    EXPECT_EQ(client->CurrentRoom(), nullptr);
    EXPECT_FALSE(client->ReconnectAndRejoin()) << "a room left for good is not rejoined";
}

TEST_F(NetServiceClientTest, ALossReportsTheRoomLeftThenTheCause) {
    // One row is one way to lose the connection, run on a client that is already in the room, with
    // the cause it must report.
    struct Case {
        const char* name;
        std::function<void(ScriptedServer&, NetServiceClient&)> lose;
        int cause;
    };
    const Case cases[] = {
        {"server closes", [](ScriptedServer& s, NetServiceClient&) { s.Close(); },
         static_cast<int>(DisconnectCause::ServerDisconnect)},
        {"server ends it",
         [](ScriptedServer& s, NetServiceClient&) {
             ServerMessage bye;
             bye.What = Msg::Disconnect;
             bye.Cause = DisconnectCause::ServerDisconnect;
             bye.Message = "stopping";
             s.Send(bye);
         },
         static_cast<int>(DisconnectCause::ServerDisconnect)},
        {"broken frame",
         [](ScriptedServer& s, NetServiceClient&) {
             // SendRaw goes around AppendFrame, so the client gets a body it cannot decode. It has
             // to end the connection itself, hence ConnectionLost and not ServerDisconnect.
             s.SendRaw({3, 0, 0, 0, 0x91, 0x01, 0x02});
         },
         static_cast<int>(DisconnectCause::ConnectionLost)},
        {"over the bound",
         [](ScriptedServer& s, NetServiceClient&) {
             // These four bytes alone must bring the loss; the client may not wait for a body to
             // follow.
             s.SendRaw({0xff, 0xff, 0xff, 0x7f});
         },
         static_cast<int>(DisconnectCause::ConnectionLost)},
        {"simulated", [](ScriptedServer&, NetServiceClient& c) { c.SimulateConnectionLoss(); },
         static_cast<int>(DisconnectCause::ConnectionLost)},
        {"client",
         [](ScriptedServer&, NetServiceClient& c) { c.Disconnect(DisconnectCause::ClientDisconnect); },
         static_cast<int>(DisconnectCause::ClientDisconnect)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new client, while the server and the recorder are shared. The lines of
        // the previous row are therefore cleared before EnterRoom.
        client = std::make_unique<NetServiceClient>(server.Address());
        client->SetUser("user-A", "A");
        client->AddCallbackTarget(&recorder);
        recorder.lines.clear();
        EnterRoom();
        c.lose(server, *client);
        ASSERT_TRUE(PumpUntil([&] { return recorder.lines.size() >= 2; }));
        // Comparing the full list fixes the order, the room first and then the cause, and that
        // neither is reported twice up to this point.
        EXPECT_EQ(recorder.lines,
                  (std::vector<std::string>{"left", "disconnected " + std::to_string(c.cause)}));
        EXPECT_FALSE(client->IsConnected());
        EXPECT_EQ(client->CurrentRoom(), nullptr);
        // The flag is reset at each accept, so an earlier row cannot satisfy this wait.
        ASSERT_TRUE(PumpUntil([&] { return server.PeerClosed(); })) << "the socket is closed";
    }
}

TEST_F(NetServiceClientTest, ReconnectAndRejoinSaysHelloThenRejoinsTheLastRoom) {
    EnterRoom();
    client->SimulateConnectionLoss();
    ASSERT_TRUE(PumpUntil([&] { return recorder.lines.size() >= 2; }));
    ASSERT_TRUE(client->ReconnectAndRejoin());
    // Already true before anything was pumped, so it tells that a connection is being made or
    // exists, not that the server has answered.
    EXPECT_TRUE(client->IsConnected());
    // The server sends no answer to the hello, so the rejoin request has to follow it without
    // waiting for ConnectedToMaster.
    ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() >= 2; }));
    EXPECT_EQ(server.Requests()[0].What, Req::Hello);
    EXPECT_EQ(server.Requests()[1].What, Req::RejoinRoom);
    EXPECT_EQ(server.Requests()[1].RoomName, "room");
}

TEST_F(NetServiceClientTest, ALossBeforeTheJoinIsAnsweredStillRejoinsThatRoom) {
    ASSERT_TRUE(client->ConnectToRegionMaster("jp"));
    ServerMessage master;
    master.What = Msg::ConnectedToMaster;
    // The arrival of the hello also proves that the connection was accepted, which Send needs.
    ASSERT_TRUE(PumpUntil([&] { return !server.Requests().empty(); }));
    server.Send(master);
    ASSERT_TRUE(PumpUntil([&] { return Heard("master"); }));
    ASSERT_TRUE(client->JoinRoom("asked"));
    // The hello was not cleared, so the second request is the join. It has reached the server and
    // stays unanswered when the loss comes.
    ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() >= 2; }));
    client->SimulateConnectionLoss();
    // 2 is the number of ConnectionLost, the cause a simulated loss reports.
    ASSERT_TRUE(PumpUntil([&] { return Heard("disconnected 2"); }));
    EXPECT_FALSE(Heard("left")) << "it was in no room";
    server.Requests().clear();
    ASSERT_TRUE(client->ReconnectAndRejoin());
    ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() >= 2; }));
    EXPECT_EQ(server.Requests()[1].What, Req::RejoinRoom);
    EXPECT_EQ(server.Requests()[1].RoomName, "asked");
}

TEST_F(NetServiceClientTest, SilenceBeyondTheDisconnectTimeoutIsALoss) {
    EnterRoom();
    // Shortened only after the entry, so that the handshake does not run under the tight limit.
    client->SetDisconnectTimeout(200);
    // The server answers nothing, not even the pings.
    ASSERT_TRUE(PumpUntil([&] { return recorder.lines.size() >= 2; }));
    EXPECT_EQ(recorder.lines,
              (std::vector<std::string>{
                  "left", "disconnected " + std::to_string(static_cast<int>(DisconnectCause::Timeout))}));
}

TEST_F(NetServiceClientTest, ASimulatedDeadNetworkNeitherSendsNorReadsAndTimesOut) {
    EnterRoom();
    ASSERT_TRUE(client->SetSimulationEnabled(true));
    EXPECT_TRUE(client->IsSimulationEnabled());
    Value content = Value::Map();
    content.Set(std::uint8_t{1}, Value(std::int32_t{2}));
    // Accepted although the network is simulated as dead: the request is queued, not refused.
    ASSERT_TRUE(client->RaiseEvent(4, content));
    ServerMessage props;
    props.What = Msg::RoomProperties;
    props.Properties.Set("x", Value(true));
    server.Send(props);
    // Long enough for a live connection to carry both ways many times over.
    for (int i = 0; i < 200; ++i) {
        server.Poll();
        client->SendOutgoingCommands();
        while (client->DispatchIncomingCommand()) {}
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(recorder.lines.empty());

    // Back on, what waited goes both ways.
    ASSERT_TRUE(client->SetSimulationEnabled(false));
    // Both the queued event and the unread message come through on the same connection, so the
    // simulation delays traffic and does not drop it.
    ASSERT_TRUE(PumpUntil([&] { return !server.Requests().empty() && Heard("room {\"x\":true}"); }));
    EXPECT_EQ(server.Requests().front().What, Req::RaiseEvent);

    // Left on, the silence is a loss after the disconnect time-out.
    recorder.lines.clear();
    // Set only now; during the first half it could have turned the quiet period into a loss.
    client->SetDisconnectTimeout(200);
    ASSERT_TRUE(client->SetSimulationEnabled(true));
    ASSERT_TRUE(PumpUntil([&] { return recorder.lines.size() >= 2; }));
    EXPECT_EQ(recorder.lines,
              (std::vector<std::string>{
                  "left", "disconnected " + std::to_string(static_cast<int>(DisconnectCause::Timeout))}));

    // The loss ended the simulation: the reconnection talks, and nothing switches it on offline.
    EXPECT_FALSE(client->IsSimulationEnabled());
    EXPECT_FALSE(client->SetSimulationEnabled(true));
    // Old requests would shift the indexes checked below, where the hello must come first.
    server.Requests().clear();
    ASSERT_TRUE(client->ReconnectAndRejoin());
    ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() >= 2; }));
    EXPECT_EQ(server.Requests()[0].What, Req::Hello);
    EXPECT_EQ(server.Requests()[1].What, Req::RejoinRoom);
}

TEST_F(NetServiceClientTest, AnIdleConnectionPings) {
    EnterRoom();
    // The test sends nothing in either direction here, so a ping can come only from the client
    // noticing that it is idle.
    ASSERT_TRUE(PumpUntil([&] {
        for (const ClientRequest& r : server.Requests())
            if (r.What == Req::Ping) return true;
        return false;
    }));
    // A pong is no notification.
    ServerMessage pong;
    pong.What = Msg::Pong;
    server.Send(pong);
    ServerMessage props;
    props.What = Msg::RoomProperties;
    props.Properties.Set("x", Value(true));
    // Sent after the pong on the same stream, so once its line is heard the pong has been handled
    // too. A list with this single line then proves that the pong was not reported.
    server.Send(props);
    ASSERT_TRUE(PumpUntil([&] { return !recorder.lines.empty(); }));
    EXPECT_EQ(recorder.lines, std::vector<std::string>{"room {\"x\":true}"});
}

}  // namespace

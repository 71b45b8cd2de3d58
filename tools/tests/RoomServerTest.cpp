// The room server in process on a free loopback port, with network clients polled here: two
// players create and join a room, share properties and events, lose and regain the connection;
// bad frames from a third connection close only that connection while the pair plays on.
// Every wait polls under a generous real-time cap.
#include <gtest/gtest.h>

#include <asio.hpp>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/formats/MsgPack.h"
#include "platform/realtime/FrameCodec.h"
#include "platform/realtime/NetServiceClient.h"
#include "platform/testing/PollUntil.h"
#include "platform/testing/ServiceRecorder.h"
#include "tools/room-server/RoomServer.h"

using namespace platform;
using namespace platform::realtime;
using asio::ip::tcp;
using roomserver::BackgroundRoomServer;
using roomserver::RoomServer;
using roomserver::RoomServerOptions;

namespace {

using Req = ClientRequest::Op;
using Msg = ServerMessage::Op;

// Exercises the room server through two kinds of peer: Device, a network client that records its
// callbacks as lines, and RawPeer, a plain socket that can send malformed frames. A Device hears
// nothing until it is pumped, so the waits pump the devices between checks. The RoomServerTest
// cases start with Meet, which seats A as actor 1 and B as actor 2, and use RoundTrip to show that
// the pair still works. The later RoomServer cases build their own server with options that bring
// one limit within reach.
constexpr const char* RoomName = "net.sorvane.demo_00042";
constexpr auto Cap = std::chrono::seconds(30);

// Runs step between checks of done until done holds or the cap passes. An empty step suits waits
// where the server's own thread does all the work.
bool WaitUntil(const std::function<bool()>& done, const std::function<void()>& step) {
    return platform::testing::PollUntil(done, step, Cap);
}

// One network client and what it heard.
struct Device : platform::testing::ServiceRecorder {
    // Registers itself for callbacks, so the address of a Device must stay the same while it
    // lives; the fixture holds its devices by unique_ptr.
    Device(const std::string& address, const std::string& user) : client(address) {
        client.SetUser("user-" + user, user);
        client.SetAppIdAndVersion("sorvane", "1.0");
        client.AddCallbackTarget(this);
    }
    // The client is a member and still alive here, so it can drop the pointer to this object
    // before the recorder is destroyed.
    ~Device() override { client.RemoveCallbackTarget(this); }

    // Sends what is queued, then dispatches until nothing is left, so one call may add several
    // lines.
    void Pump() {
        client.SendOutgoingCommands();
        while (client.DispatchIncomingCommand()) {}
    }
    // The local view of an actor's property, nil when unknown.
    Value PlayerProperty(int actor, const char* key) const {
        const RoomInfo* room = client.CurrentRoom();
        const PlayerInfo* p = room ? room->FindPlayer(actor) : nullptr;
        return p ? p->CustomProperties[key] : Value();
    }
    // Gives 0 outside a room or when no player is local; the actors in these tests count from 1.
    int LocalActor() const {
        if (const RoomInfo* room = client.CurrentRoom())
            for (const PlayerInfo& p : room->Players)
                if (p.IsLocal) return p.ActorNumber;
        return 0;
    }

    NetServiceClient client;
};

// A map with one entry: Props("pi", 5) prints as {"pi":5}.
Value Props(const char* key, Value v) {
    Value t = Value::Map();
    t.Set(key, std::move(v));
    return t;
}

class RoomServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        a = std::make_unique<Device>(server.Address(), "A");
        b = std::make_unique<Device>(server.Address(), "B");
    }

    // The list of devices is built anew on each pass, so a test may fill extra or replace b
    // between waits. Empty pointers are passed over.
    bool PumpUntil(const std::function<bool()>& done) {
        return WaitUntil(done, [&] {
            for (Device* d : {a.get(), b.get(), extra.get()})
                if (d) d->Pump();
        });
    }

    // A device must already sit in a, b or extra, since PumpUntil pumps only those; any other
    // would wait out the cap.
    void Connect(Device& d) {
        ASSERT_TRUE(d.client.ConnectToRegionMaster("jp"));
        ASSERT_TRUE(PumpUntil([&] { return d.Heard("master"); })) << "no answer to the Hello";
    }

    // A creates the room, B joins it; both see both.
    void Meet() {
        Connect(*a);
        Connect(*b);
        RoomOptions options;
        options.MaxPlayers = 2;
        ASSERT_TRUE(a->client.CreateRoom(RoomName, options));
        ASSERT_TRUE(PumpUntil([&] { return a->Heard("joined"); }));
        EXPECT_TRUE(a->Heard("created"));
        ASSERT_TRUE(b->client.JoinRoom(RoomName));
        // The joiner's answer and the news to A travel on different connections, so both are
        // awaited before the player lists are compared.
        ASSERT_TRUE(PumpUntil([&] { return b->Heard("joined") && a->Heard("entered 2"); }));
        ASSERT_EQ(a->client.CurrentRoom()->Players.size(), 2u);
        ASSERT_EQ(b->client.CurrentRoom()->Players.size(), 2u);
        // Numbers follow the order of entry. The tests below write 1 and 2 directly and depend on
        // A entering first.
        EXPECT_EQ(a->LocalActor(), 1);
        EXPECT_EQ(b->LocalActor(), 2);
        EXPECT_EQ(b->client.CurrentRoom()->MasterClientActorNumber, 1);
    }

    // A writes a player property; both read it once the room echoed it (A alone while B is away).
    void RoundTrip(int value, bool both = true) {
        // Give a value that differs from the last one. If "ci" already held it, the wait would end
        // at once and prove nothing about the echo.
        ASSERT_TRUE(a->client.SetPlayerCustomProperties(1, Props("ci", Value(std::int32_t{value}))));
        ASSERT_TRUE(PumpUntil([&] {
            return a->PlayerProperty(1, "ci") == Value(std::int32_t{value}) &&
                   (!both || b->PlayerProperty(1, "ci") == Value(std::int32_t{value}));
        })) << "property round trip "
            << value;
    }

    BackgroundRoomServer server;
    std::unique_ptr<Device> a, b, extra;
};

TEST_F(RoomServerTest, TwoPlayersMeetAndAPropertyReadsOnBothOnlyAfterTheEcho) {
    Meet();
    // A true result means the request was taken, not that the property changed; the local view
    // follows only when the server's echo is dispatched.
    ASSERT_TRUE(a->client.SetPlayerCustomProperties(1, Props("pi", Value(std::int32_t{5}))));
    ASSERT_TRUE(a->client.SetRoomCustomProperties(Props("et", Value(std::int32_t{3}))));
    // Not yet sent, so neither side reads it.
    EXPECT_TRUE(a->PlayerProperty(1, "pi").IsNil());
    EXPECT_TRUE(a->client.CurrentRoom()->CustomProperties["et"].IsNil());
    ASSERT_TRUE(PumpUntil([&] {
        return a->PlayerProperty(1, "pi") == Value(std::int32_t{5}) &&
               b->PlayerProperty(1, "pi") == Value(std::int32_t{5}) &&
               b->client.CurrentRoom()->CustomProperties["et"] == Value(std::int32_t{3});
    }));
    EXPECT_TRUE(a->Heard("player 1 {\"pi\":5}")) << "the sender hears its own change back";

    // Events go to the other player only.
    Value content = Value::Map();
    // The key is a byte, not a string, and must arrive as one: the recorder prints it as 1b,
    // without quotes.
    content.Set(std::uint8_t{1}, Value(std::int32_t{300}));
    ASSERT_TRUE(a->client.RaiseEvent(8, content));
    ASSERT_TRUE(PumpUntil([&] { return b->Heard("event 8 from 1 {1b:300}"); }));
    RoundTrip(1);  // after the event: had A heard it, it would be in its lines by now
    // Searching back from position 0 can match only at the start of the line, so this tests for a
    // prefix.
    for (const std::string& line : a->lines) EXPECT_EQ(line.rfind("event", 0), std::string::npos) << line;
}

TEST_F(RoomServerTest, APlayerLostComesBackAsTheSameActor) {
    Meet();
    b->client.SimulateConnectionLoss();
    ASSERT_TRUE(PumpUntil([&] { return b->Heard("disconnected 2") && a->Heard("player left 2 inactive"); }));
    // The last line is the disconnect itself, so the one before it is read.
    EXPECT_EQ(b->lines.end()[-2], "left") << "room left comes before disconnected";
    // A lost player stays in A's list, marked inactive, and so keeps actor number 2 for the
    // return.
    const PlayerInfo* gone = a->client.CurrentRoom()->FindPlayer(2);
    ASSERT_NE(gone, nullptr);
    EXPECT_TRUE(gone->IsInactive);

    // While B is away nothing reaches it; A still plays.
    ASSERT_TRUE(a->client.RaiseEvent(3, Props("1", Value(std::int32_t{7}))));
    // B is left out of the wait because it can't receive. The value 2 is stored in the room
    // meanwhile and is what B must find after rejoining.
    RoundTrip(2, false);

    // Without this the "joined" and "entered 2" lines left from Meet would satisfy the next wait
    // before any reconnect.
    a->lines.clear();
    b->lines.clear();
    // One call covers both the new connection and the return to the room, so there is no Connect
    // or JoinRoom here.
    ASSERT_TRUE(b->client.ReconnectAndRejoin());
    ASSERT_TRUE(PumpUntil([&] { return b->Heard("joined") && a->Heard("entered 2"); }));
    EXPECT_EQ(b->LocalActor(), 2);
    EXPECT_FALSE(a->client.CurrentRoom()->FindPlayer(2)->IsInactive);
    EXPECT_FALSE(b->Heard("event 3 from 1 {\"1\":7}")) << "events are not kept for later";
    // B sees what A wrote while it was away.
    EXPECT_EQ(b->PlayerProperty(1, "ci"), Value(std::int32_t{2}));
    ASSERT_TRUE(a->client.RaiseEvent(3, Props("1", Value(std::int32_t{8}))));
    ASSERT_TRUE(PumpUntil([&] { return b->Heard("event 3 from 1 {\"1\":8}"); }));

    // A new connection under the same user (a restarted game) gets the same actor too.
    b->client.SimulateConnectionLoss();
    // The rejoin had set the flag back to false, so seeing it true again marks this second loss.
    ASSERT_TRUE(PumpUntil([&] { return a->client.CurrentRoom()->FindPlayer(2)->IsInactive; }));
    // The new client knows nothing of the old session. It shares only the user id "user-B", and
    // that is how a plain JoinRoom gets actor 2 back.
    b = std::make_unique<Device>(server.Address(), "B");
    Connect(*b);
    ASSERT_TRUE(b->client.JoinRoom(RoomName));
    ASSERT_TRUE(PumpUntil([&] { return b->Heard("joined"); }));
    EXPECT_EQ(b->LocalActor(), 2);
    RoundTrip(3);
}

TEST_F(RoomServerTest, ASecondCreateOfTheNameFails) {
    Meet();
    extra = std::make_unique<Device>(server.Address(), "C");
    // C is stored in extra first, so that PumpUntil serves it along with the pair.
    Connect(*extra);
    // The call succeeds because the request is only being sent; the refusal comes later as a
    // callback.
    ASSERT_TRUE(extra->client.CreateRoom(RoomName, {}));
    ASSERT_TRUE(
        PumpUntil([&] { return extra->Heard("create failed " + std::to_string(ErrorCode::RoomNameInUse)); }));
    // The failed create leaves C connected and free to ask again. The room was made for two
    // players and holds two, so this join fails with another code.
    ASSERT_TRUE(extra->client.JoinRoom(RoomName));
    ASSERT_TRUE(
        PumpUntil([&] { return extra->Heard("join failed " + std::to_string(ErrorCode::RoomFull)); }));
    RoundTrip(4);
}

// A bare connection speaking frames, for what a network client never sends.
class RawPeer {
public:
    // The socket is opened by hand because the receive buffer has to be set before connecting,
    // when TCP agrees on its window. A failed connect throws.
    explicit RawPeer(std::uint16_t port, int receiveBuffer = 0) : m_socket(m_io) {
        m_socket.open(tcp::v4());
        if (receiveBuffer > 0) m_socket.set_option(asio::socket_base::receive_buffer_size(receiveBuffer));
        m_socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    }
    void Send(const ClientRequest& r) {
        std::vector<std::uint8_t> frame;
        ASSERT_TRUE(AppendFrame(frame, r).Ok());
        Raw(frame);
    }
    // False once the server has closed the connection.
    bool Raw(const std::vector<std::uint8_t>& bytes) {
        // The system may still accept bytes just after the other side has closed, so false can
        // come a write or more late.
        asio::error_code ec;
        asio::write(m_socket, asio::buffer(bytes), ec);
        return !ec;
    }
    // Says Hello and creates a room of its own; true once it is in it.
    bool EnterOwnRoom(const std::string& user, const std::string& room) {
        // Both requests go out without waiting for an answer between them. Replies ahead of
        // JoinedRoom are read and passed over.
        ClientRequest hello;
        hello.What = Req::Hello;
        hello.UserId = user;
        hello.NickName = user;
        Send(hello);
        ClientRequest create;
        create.What = Req::CreateRoom;
        create.RoomName = room;
        create.Options.MaxPlayers = 2;
        Send(create);
        return ReadUntil([](const ServerMessage& m) { return m.What == Msg::JoinedRoom; });
    }
    // Reads messages until one satisfies the test; false when the connection ends first.
    bool ReadUntil(const std::function<bool(const ServerMessage&)>& wanted) {
        // A blocking read could hang past the cap if the server sent nothing, so the socket is
        // polled instead.
        m_socket.non_blocking(true);
        // Returns the socket to blocking mode on every way out. Raw needs that: on a non-blocking
        // socket its write would fail with would_block as soon as the send buffer was full.
        struct Blocking {
            tcp::socket& s;
            ~Blocking() {
                asio::error_code ignored;
                s.non_blocking(false, ignored);
            }
        } restore{m_socket};
        const auto until = std::chrono::steady_clock::now() + Cap;
        while (std::chrono::steady_clock::now() < until) {
            std::array<std::uint8_t, 4096> buffer{};
            asio::error_code ec;
            const std::size_t n = m_socket.read_some(asio::buffer(buffer), ec);
            if (ec == asio::error::would_block) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            // An orderly close and a reset both arrive as an error here and count as the end of
            // the connection.
            if (ec) {
                m_ended = true;
                return false;
            }
            // One read may bring part of a frame or several frames. The reader keeps the
            // remainder, also across calls.
            m_reader.Append(std::span<const std::uint8_t>(buffer.data(), n));
            for (;;) {
                Result<std::span<const std::uint8_t>> body = m_reader.Next();
                // An empty body means that no whole frame has arrived yet, so more has to be read.
                if (!body || body->empty()) break;
                Result<ServerMessage> m = DecodeMessage(*body);
                if (!m) break;
                // Noted before the test is asked, so the cause is kept even when the caller wants
                // some other message.
                if (m->What == Msg::Disconnect) m_farewell = m->Message;
                if (wanted(*m)) return true;
            }
        }
        // Time ran out with m_ended still false, which lets Closed tell a connection that stayed
        // open from one that ended.
        return false;
    }
    // True once the server closed the connection (within the cap).
    bool Closed() {
        // The test here accepts no message, so reading goes on to the end and picks up the
        // farewell on the way. An end seen earlier is remembered and not read for again.
        if (!m_ended) ReadUntil([](const ServerMessage&) { return false; });
        return m_ended;
    }
    // The cause the server gave in its Disconnect message, when it sent one.
    const std::string& Farewell() const { return m_farewell; }

private:
    // Declared before the socket, which is built on it and must be destroyed first.
    asio::io_context m_io;
    tcp::socket m_socket;
    FrameReader m_reader;
    bool m_ended = false;
    std::string m_farewell;
};

// Puts the body's length in front as four bytes, lowest first, not counting those four: a body of
// 300 bytes starts with 44, 1, 0, 0. It takes any value, so it can frame bodies that no
// ClientRequest could express.
std::vector<std::uint8_t> Framed(const Value& body) {
    std::vector<std::uint8_t> bytes = formats::MsgPack::Pack(body);
    const auto n = static_cast<std::uint32_t>(bytes.size());
    bytes.insert(bytes.begin(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                                 static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)});
    return bytes;
}

// Builds a request body field by field, with no check of the op or of the kinds of the values,
// which is what the malformed cases need.
Value Body(Req op, std::initializer_list<std::pair<const char*, Value>> fields) {
    Value v = Value::Map();
    v.Set("op", Value(static_cast<std::int32_t>(op)));
    for (const auto& [k, x] : fields) v.Set(k, x);
    return v;
}

// Each case uses a fresh connection in a room of its own, sends its frames, and expects a
// Disconnect naming the cause. After each one the pair must still complete a property round trip.
TEST_F(RoomServerTest, ABadFrameClosesOnlyItsSendersConnection) {
    Meet();
    Value byteKeyed = Value::Map();
    byteKeyed.Set(std::uint8_t{3}, Value(true));
    // Byte 0 is the low byte of the length. The room name alone has 11 letters, so a length of 6
    // ends inside the map.
    std::vector<std::uint8_t> truncated = Framed(Body(Req::RejoinRoom, {{"r", Value("a-room-name")}}));
    truncated[0] = 6;  // the length cuts the map short
    // One more than the bound of 262144 is 262145, sent as the bytes 1, 0, 4, 0. No body follows:
    // the length alone must be enough for the refusal.
    const std::uint32_t over = static_cast<std::uint32_t>(MaxFrameBytes) + 1;
    // Sixty entries are accepted in one frame, so this table serves as the valid first step of the
    // two table cases.
    Value wide = Value::Map();
    for (int i = 0; i < 60; ++i) wide.Set("k" + std::to_string(i), Value(true));

    // The frames are sent in order on one connection; cause is a piece of text that the farewell
    // must contain.
    struct Case {
        const char* name;
        std::vector<std::vector<std::uint8_t>> frames;
        const char* cause;
    };
    const std::vector<Case> cases = {
        {"over the cap",
         {{static_cast<std::uint8_t>(over), static_cast<std::uint8_t>(over >> 8),
           static_cast<std::uint8_t>(over >> 16), static_cast<std::uint8_t>(over >> 24)}},
         "passes the 262144 byte bound"},
        {"truncated", {truncated}, "request frame"},
        {"not a map", {Framed(Value(ValueArray{Value(std::int32_t{1})}))}, "body is not a map"},
        {"wrong kind", {Framed(Body(Req::RejoinRoom, {{"r", Value(std::int32_t{1})}}))}, "not a string"},
        {"unknown op", {Framed(Body(static_cast<Req>(12), {}))}, "unknown op 12"},
        {"event code 200",
         {Framed(Body(Req::RaiseEvent, {{"c", Value(std::int32_t{200})}, {"p", Value::Map()}}))},
         "outside 0..199"},
        {"non-string room property key",
         {Framed(Body(Req::SetRoomProperties, {{"p", byteKeyed}}))},
         "not a string"},
        {"non-string player property key",
         {Framed(Body(Req::SetPlayerProperties, {{"an", Value(std::int32_t{1})}, {"p", byteKeyed}}))},
         "not a string"},
        {"a table past the frame's bound",
         {Framed(Body(Req::SetRoomProperties, {{"p", wide}})),
          Framed(Body(Req::SetRoomProperties, {{"p",
                                                [] {
                                                    // Sixty m keys and sixty n keys make 120 entries in
                                                    // a single frame, which is refused for its own size
                                                    // whatever the room already holds.
                                                    Value more = Value::Map();
                                                    for (int i = 0; i < 60; ++i)
                                                        more.Set("m" + std::to_string(i), Value(true));
                                                    for (int i = 0; i < 60; ++i)
                                                        more.Set("n" + std::to_string(i), Value(true));
                                                    return more;
                                                }()}}))},
         "holds 120 entries"},
        {"a merged table past its bound",
         {Framed(Body(Req::SetRoomProperties, {{"p", wide}})),
          Framed(Body(Req::SetRoomProperties, {{"p",
                                                [] {
                                                    // New names, so they add to the table: 60 k keys and
                                                    // 60 m keys make 120, still within 128.
                                                    Value more = Value::Map();
                                                    for (int i = 0; i < 60; ++i)
                                                        more.Set("m" + std::to_string(i), Value(true));
                                                    return more;
                                                }()}})),
          Framed(Body(Req::SetRoomProperties, {{"p",
                                                [] {
                                                    // No frame here is too large by itself, but 120
                                                    // stored entries and 60 more would make 180, so the
                                                    // merge is refused.
                                                    Value more = Value::Map();
                                                    for (int i = 0; i < 60; ++i)
                                                        more.Set("n" + std::to_string(i), Value(true));
                                                    return more;
                                                }()}}))},
         "would pass 128 entries"},
        {"an empty frame", {{0, 0, 0, 0}}, "empty body"},
    };
    // The number goes into the user, the room and the property value, so every case has its own:
    // raw-10, raw_10 and 10, then raw-11 and so on.
    int round = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawPeer peer(server.Server().Port());
        const std::string room = std::string("raw_") + std::to_string(round);
        // Being in a room first means that property and event requests are judged by their
        // content, and the pair's room is not involved.
        ASSERT_TRUE(peer.EnterOwnRoom("raw-" + std::to_string(round), room));
        // The result of Raw is ignored, since the server may close before the last frame is
        // written.
        for (const auto& frame : c.frames) peer.Raw(frame);
        // This has to come before Farewell is read, because the cause is collected while reading
        // to the end.
        ASSERT_TRUE(peer.Closed());
        EXPECT_NE(peer.Farewell().find(c.cause), std::string::npos) << peer.Farewell();
        // The pair plays on.
        RoundTrip(round++);
        EXPECT_TRUE(a->client.IsConnected());
        EXPECT_TRUE(b->client.IsConnected());
    }
    // Only A and B remain. The server drops a closed connection in its own time, so the count is
    // awaited and not read once.
    ASSERT_TRUE(PumpUntil([&] { return server.Server().ConnectionCount() == 2; }));
}

// The peer keeps asking for large echoes and reads none, so the unsent output grows at the server
// until it closes the connection.
TEST_F(RoomServerTest, AClientThatNeverReadsIsClosedPastTheOutputBound) {
    Meet();
    // A small receive buffer, so the server's output piles up on its side soon.
    RawPeer flood(server.Server().Port(), 4096);
    ASSERT_TRUE(flood.EnterOwnRoom("flood", "flood_room"));
    // Each change is echoed to the sender, which reads nothing.
    ClientRequest change;
    change.What = Req::SetPlayerProperties;
    // The flooding peer made its room and is alone there, so it is actor 1.
    change.ActorNumber = 1;
    // At 102400 characters the value keeps the frame below the 262144 byte bound, so its size is
    // no reason to refuse it.
    change.Properties = Props("big", Value(std::string(100 * 1024, 'x')));
    std::vector<std::uint8_t> frame;
    ASSERT_TRUE(AppendFrame(frame, change).Ok());
    // Enough frames for twice the output bound, plus 64 to spare. Were the bound 1 MiB, 2097152
    // divided by about 102500 gives 20, so needed would be 84 and the loop would stop at 840.
    const std::size_t needed = 2 * roomserver::MaxQueuedOutputBytes / frame.size() + 64;
    std::size_t sent = 0;
    // Ends when a write fails, which is the result hoped for, or at the limit, so a server that
    // never closes can't hold the test forever.
    while (sent < 10 * needed && flood.Raw(frame)) {
        ++sent;
        // Keep the pair's frames flowing meanwhile.
        if (sent % 8 == 0) {
            a->Pump();
            b->Pump();
        }
    }
    // Reaching the limit exactly means that no write ever failed.
    EXPECT_LT(sent, 10 * needed) << "the server kept taking frames it could not answer";
    ASSERT_TRUE(PumpUntil([&] { return server.Server().ConnectionCount() == 2; }));
    RoundTrip(1);
}

TEST(RoomServer, ListensOnLoopbackOnlyAndWritesItsPort) {
    // The host must be a loopback address in figures: even the name "localhost" is refused. Start
    // reports this through its result.
    for (const char* host : {"0.0.0.0", "10.0.0.1", "::", "localhost", ""}) {
        RoomServerOptions options;
        options.Host = host;
        RoomServer server(options);
        platform::Result<std::uint16_t> started = server.Start();
        ASSERT_FALSE(started.Ok()) << host;
        EXPECT_NE(started.Message().find("loopback"), std::string::npos) << started.Message();
    }
    // The process id in the name keeps test runs at the same time from sharing the file.
    const std::filesystem::path portFile =
        std::filesystem::temp_directory_path() / ("room-server-port-" + std::to_string(getpid()));
    RoomServerOptions options;
    options.PortFile = portFile.string();
    RoomServer server(options);
    platform::Result<std::uint16_t> started = server.Start();
    ASSERT_TRUE(started.Ok()) << started.Message();
    std::ifstream in(portFile);
    int written = 0;
    in >> written;
    // The file is read without a wait, so Start must have written the port by the time it returns.
    EXPECT_EQ(written, *started);
    EXPECT_EQ(server.Address(), "tcp://127.0.0.1:" + std::to_string(*started));
    std::filesystem::remove(portFile);
}

TEST(RoomServer, DropsASilentConnectionAndStopsWhenIdle) {
    RoomServerOptions options;
    // The farewell below names 150 ms, three heartbeats of 50 ms.
    options.HeartbeatMs = 50;
    options.IdleExitSeconds = 1;
    RoomServer server(options);
    // Started here and not in the thread, so that the port is known before the peer connects.
    ASSERT_TRUE(server.Start().Ok());
    // Written by the server's thread and read by this one, hence atomic.
    std::atomic<bool> ran{false};
    std::thread run([&] {
        server.Run();
        ran = true;
    });
    {
        RawPeer silent(server.Port());
        ClientRequest hello;
        hello.What = Req::Hello;
        hello.UserId = "quiet";
        // With the Hello sent, the silence that follows is the only ground for closing.
        silent.Send(hello);
        EXPECT_TRUE(silent.Closed());
        EXPECT_NE(silent.Farewell().find("silent for more than 150 ms"), std::string::npos)
            << silent.Farewell();
    }
    // With no connection left the server stops by itself.
    const bool stopped = WaitUntil([&] { return ran.load(); }, [] {});
    // If the idle exit did not come, Run has to be ended by hand, or the join would never return.
    // The result is checked only after the join, since a thread still joinable at its destructor
    // ends the program.
    if (!stopped) server.Stop();
    run.join();
    EXPECT_TRUE(stopped);
}

TEST(RoomServer, APlayerGoneLongerThanTheTimeToLiveGivenIsRemoved) {
    RoomServerOptions options;
    // Short enough to run out during the test, unlike the minute the room asks for below.
    options.PlayerTtlMs = 200;
    BackgroundRoomServer server(options);
    Device a(server.Address(), "A"), b(server.Address(), "B");
    auto pump = [&](const std::function<bool()>& done) {
        return WaitUntil(done, [&] {
            a.Pump();
            b.Pump();
        });
    };
    ASSERT_TRUE(a.client.ConnectToRegionMaster("jp"));
    ASSERT_TRUE(b.client.ConnectToRegionMaster("jp"));
    ASSERT_TRUE(pump([&] { return a.Heard("master") && b.Heard("master"); }));
    RoomOptions room;
    room.MaxPlayers = 2;
    room.PlayerTtlMs = 60000;  // the server's option takes its place
    ASSERT_TRUE(a.client.CreateRoom(RoomName, room));
    ASSERT_TRUE(pump([&] { return a.Heard("joined"); }));
    ASSERT_TRUE(b.client.JoinRoom(RoomName));
    ASSERT_TRUE(pump([&] { return a.Heard("entered 2"); }));
    b.client.SimulateConnectionLoss();
    // A hears of the loss twice: with "inactive" while the seat is kept, and without it once the
    // 200 ms are over.
    ASSERT_TRUE(pump([&] { return a.Heard("player left 2"); }));
    EXPECT_TRUE(a.Heard("player left 2 inactive"));
    // Not merely inactive: the player is no longer in the list at all.
    EXPECT_EQ(a.client.CurrentRoom()->FindPlayer(2), nullptr);
    // Its seat is gone with it: there is no player to take back.
    b.lines.clear();
    ASSERT_TRUE(b.client.ReconnectAndRejoin());
    // Either answer ends the wait, so a join that should not happen fails at the check below at
    // once and not after the cap.
    ASSERT_TRUE(pump([&] {
        return b.Heard("join failed " + std::to_string(ErrorCode::PlayerNotInRoom)) || b.Heard("joined");
    }));
    EXPECT_FALSE(b.Heard("joined")) << "a rejoin after the time-to-live finds no player to take back";
}

TEST(RoomServer, RefusesConnectionsPastItsBound) {
    RoomServerOptions options;
    // These peers send nothing after their Hello, so a long heartbeat keeps them from being
    // dropped as silent while the seats fill.
    options.HeartbeatMs = 60000;
    BackgroundRoomServer server(options);
    ClientRequest hello;
    hello.What = Req::Hello;
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (std::size_t i = 0; i < roomserver::MaxConnections; ++i) {
        peers.push_back(std::make_unique<RawPeer>(server.Server().Port()));
        hello.UserId = "peer-" + std::to_string(i);
        peers.back()->Send(hello);  // so none is closed for want of it
    }
    ASSERT_TRUE(
        WaitUntil([&] { return server.Server().ConnectionCount() == roomserver::MaxConnections; }, [] {}));
    // The connect itself still succeeds; the refusal shows as the server closing the connection
    // afterwards.
    RawPeer oneTooMany(server.Server().Port());
    EXPECT_TRUE(oneTooMany.Closed());
    EXPECT_EQ(server.Server().ConnectionCount(), roomserver::MaxConnections);
    // A seat freed is taken again.
    peers.pop_back();
    // The server must have noticed the departure before the next peer arrives, or that one would
    // be refused as well.
    ASSERT_TRUE(WaitUntil([&] { return server.Server().ConnectionCount() == roomserver::MaxConnections - 1; },
                          [] {}));
    RawPeer next(server.Server().Port());
    hello.UserId = "next";
    next.Send(hello);
    // An answer to the Hello shows that the peer was really admitted and not just connected.
    EXPECT_TRUE(next.ReadUntil([](const ServerMessage& m) { return m.What == Msg::ConnectedToMaster; }));
}

TEST(RoomServer, PolledOnTheTestsThreadItServesAsOnItsOwn) {
    // This server gets no thread of its own: nothing is accepted or answered except inside Poll.
    RoomServer server(RoomServerOptions{});
    ASSERT_TRUE(server.Start().Ok());
    Device a(server.Address(), "A");
    ASSERT_TRUE(a.client.ConnectToRegionMaster("jp"));
    // Polls the server, then the client, so a request sent in one pass is answered in a later one.
    auto pump = [&] {
        server.Poll();
        a.Pump();
    };
    ASSERT_TRUE(WaitUntil([&] { return a.Heard("master"); }, pump));
    ASSERT_TRUE(a.client.CreateRoom(RoomName, {}));
    ASSERT_TRUE(WaitUntil([&] { return a.Heard("joined"); }, pump));
    // Server and test share a thread, so the count can't change under the check and needs no wait.
    EXPECT_EQ(server.ConnectionCount(), 1u);
}

TEST(RoomServer, ClosesAConnectionThatNeverSaysHello) {
    RoomServerOptions options;
    options.HeartbeatMs = 60000;  // the heartbeat would come much later
    BackgroundRoomServer server(options);
    // Connects and sends nothing. The 5000 ms limit is fixed apart from the heartbeat option, so
    // this test takes about five seconds, well within the 30 second cap.
    RawPeer mute(server.Server().Port());
    EXPECT_TRUE(mute.Closed());
    EXPECT_NE(mute.Farewell().find("no Hello within 5000 ms"), std::string::npos) << mute.Farewell();
}

}  // namespace

/*
 * Speaks the room service's framed protocol over a TCP connection to a loopback address, driven
 * wholly by the caller's thread. Requests are framed into a buffer, and SendOutgoingCommands moves
 * them to the socket. Bytes read are decoded into an inbox, from which each
 * DispatchIncomingCommand takes one entry, updates the local picture of the room and then raises
 * the callbacks. Network handlers run only inside Poll, which both of those calls reach, so a
 * caller that stops calling them stops the connection's progress and its time-out too. A lost or
 * refused connection is an inbox entry as well, so it is reported after the messages read before
 * it.
 */
#include "platform/realtime/NetServiceClient.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include <asio.hpp>

#include "platform/log/Log.h"
#include "platform/realtime/FrameCodec.h"

namespace platform::realtime {
namespace {

using asio::ip::tcp;
using log::Log;
using Msg = ServerMessage::Op;
using Req = ClientRequest::Op;

// Counts on the steady clock, so a change of the system's wall time can neither cause nor delay a
// time-out or a ping. The values only have meaning as differences.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The most one read takes, not a limit on a frame: the reader joins a longer frame from several
// reads.
constexpr std::size_t ReadChunkBytes = 16 * 1024;

}  // namespace

// Takes numeric hosts only: nothing is resolved, so a host name such as localhost is refused. The
// host comes back in the form asio prints it, without brackets.
Result<ServiceEndpoint> ParseServiceAddress(std::string_view address) {
    constexpr std::string_view scheme = "tcp://";
    if (address.substr(0, scheme.size()) != scheme)
        return MakeError(platform::ErrorCode::InvalidArgument,
                         fmt::format("room service address \"{}\": not tcp://", address));
    std::string_view rest = address.substr(scheme.size());
    std::string_view host;
    std::string_view port;
    // The bracketed v6 form. For "[::1]:7000" the bracket closes at index 4, index 5 must be the
    // colon, the host is the 3 characters from index 1 and the port starts at index 6.
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        // The size test must come before the index, since the closing bracket may be the last
        // character.
        if (close == std::string_view::npos || close + 1 >= rest.size() || rest[close + 1] != ':')
            return MakeError(platform::ErrorCode::InvalidArgument,
                             fmt::format("room service address \"{}\": no port after the host", address));
        host = rest.substr(1, close - 1);
        port = rest.substr(close + 2);
    } else {
        // The last colon divides host and port, so an unbracketed "::1:7000" also splits into ::1
        // and 7000.
        const std::size_t colon = rest.rfind(':');
        if (colon == std::string_view::npos)
            return MakeError(platform::ErrorCode::InvalidArgument,
                             fmt::format("room service address \"{}\": no port after the host", address));
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
    }
    unsigned number = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
    // The whole text has to be a number: "80x" stops at the x and is refused. 70000 does parse, so
    // the range test is what keeps the later cast to 16 bits from cutting it.
    if (port.empty() || ec != std::errc() || end != port.data() + port.size() || number == 0 ||
        number > 65535)
        return MakeError(platform::ErrorCode::InvalidArgument,
                         fmt::format("room service address \"{}\": bad port", address));
    asio::error_code parseError;
    const asio::ip::address ip = asio::ip::make_address(std::string(host), parseError);
    if (parseError || !ip.is_loopback())
        return MakeError(
            platform::ErrorCode::InvalidArgument,
            fmt::format("room service address \"{}\": the host is not a loopback address", address));
    // A v4 address mapped into v6 (::ffff:127.0.0.1) is not taken: the loopback rule is on the
    // address as written.
    return ServiceEndpoint{ip.to_string(), static_cast<std::uint16_t>(number)};
}

// The handlers capture a pointer to this object, so it must stay at one address for as long as
// they can run; the client holds it on the heap.
struct NetServiceClient::State {
    // A loss (or a refused connect) waiting in the inbox behind the messages read before it.
    struct Loss {
        DisconnectCause Cause = DisconnectCause::ConnectionLost;
    };
    // Without a Message the entry is a loss, and only then is Lost read.
    struct Incoming {
        std::optional<ServerMessage> Message;
        Loss Lost;
    };
    // Connecting already counts as connected for callers: requests are accepted and wait until the
    // link is Open.
    enum class Link { Closed, Connecting, Open };

    explicit State(std::string addr) : address(std::move(addr)) {}

    std::string address;
    std::string userId, nickName, appId, appVersion;
    int disconnectTimeoutMs = DefaultDisconnectTimeoutMs;
    // Sent along with each create and join, but not with a rejoin.
    Value localProperties = Value::Map();

    // Declared before the socket so that it is destroyed after it; a socket must not outlive its
    // io_context.
    asio::io_context io;
    std::optional<tcp::socket> socket;
    Link link = Link::Closed;
    // Each connection's handlers carry its number; a handler of a closed connection finds
    // another number and does nothing.
    std::uint64_t generation = 0;
    // Set when a connection starts, when it is established and at each successful read. Poll
    // measures the silence from here, so the time-out also bounds a connect that gets no answer.
    std::int64_t lastHeardMs = 0;
    // When the last write started, or when the connection was opened; the ping interval counts
    // from it.
    std::int64_t lastSentMs = 0;
    // The simulated dead network: no writes, no reads.
    bool simulating = false;

    // Requests framed since the last send; bytes handed to the socket; the write in flight.
    std::vector<std::uint8_t> framed;
    std::vector<std::uint8_t> outbox;
    // The socket reads from this buffer until the write completes, so new bytes go to outbox and
    // never here.
    std::vector<std::uint8_t> writing;
    bool writeInFlight = false;

    FrameReader reader;
    std::array<std::uint8_t, ReadChunkBytes> readBuffer{};
    // Outlives the connection: CloseSocket leaves it alone, so messages already read are still
    // dispatched.
    std::deque<Incoming> inbox;

    // The room as the messages describe it.
    bool inRoom = false;
    RoomInfo room;
    int localActor = 0;
    // The room ReconnectAndRejoin asks for. A loss keeps it; leaving the room or a plain connect
    // clears it.
    std::string lastRoomName;

    // Not owned: a target has to be removed before it is destroyed.
    std::vector<ServiceCallbacks*> targets;

    // True means only that the request is in the buffer. It leaves with a later
    // SendOutgoingCommands, and the server's answer comes as a message.
    bool Frame(const ClientRequest& request) {
        if (Status s = AppendFrame(framed, request); !s) {
            Log::Error("room service: request not sent: {}", s.Message());
            return false;
        }
        return true;
    }

    // A create or join: its room is the one a reconnection rejoins, even when the connection
    // is lost before the answer.
    bool Asked(const ClientRequest& request) {
        if (!Frame(request)) return false;
        lastRoomName = request.RoomName;
        return true;
    }

    // Closes at once but reports later: IsConnected is false from here on, while the room stays
    // visible and the callbacks wait until the queued entry is dispatched. Once closed, a second
    // loss adds nothing, so one connection is not reported lost twice.
    void Lose(DisconnectCause cause, std::string_view why) {
        if (link == Link::Closed) return;
        if (!why.empty()) Log::Warning("room service {}: connection lost: {}", address, why);
        CloseSocket();
        inbox.push_back(Incoming{std::nullopt, Loss{cause}});
    }

    // Resets what belongs to one connection, including requests not yet written. The inbox, the
    // room and lastRoomName stay, and no loss is queued; that is up to the caller.
    void CloseSocket() {
        // Handlers of the old socket may still run at a later poll, some with a success that was
        // already waiting. With the number moved on, say from 3 to 4, a handler carrying 3 returns
        // before it touches the new connection's socket or buffers.
        ++generation;
        if (socket) {
            asio::error_code ignored;
            socket->shutdown(tcp::socket::shutdown_both, ignored);
            socket->close(ignored);
        }
        socket.reset();
        link = Link::Closed;
        // The simulation belongs to the connection: a new one starts live.
        simulating = false;
        framed.clear();
        outbox.clear();
        writing.clear();
        writeInFlight = false;
        // Half a frame left from the old stream would otherwise be joined to the first bytes of
        // the next one.
        reader = FrameReader();
    }

    // Starts a connection; Hello is the first frame it writes.
    bool Open() {
        // False means the address was refused, with a ConnectFailed loss queued. A connect that
        // fails later queues the same loss from its handler, so callers hear of both in one way.
        Result<ServiceEndpoint> endpoint = ParseServiceAddress(address);
        // Has to come before Hello is framed, because it empties the buffer, and before the
        // generation is captured, because it changes it.
        CloseSocket();
        if (!endpoint) {
            Log::Error("room service: cannot connect: {}", endpoint.Message());
            inbox.push_back(Incoming{std::nullopt, Loss{DisconnectCause::ConnectFailed}});
            return false;
        }
        asio::error_code ec;
        // The error is not looked at: the text is what asio printed for an address it had already
        // parsed.
        const asio::ip::address ip = asio::ip::make_address(endpoint->Host, ec);
        socket.emplace(io);
        link = Link::Connecting;
        lastHeardMs = NowMs();
        lastSentMs = lastHeardMs;
        ClientRequest hello;
        hello.What = Req::Hello;
        hello.UserId = userId;
        hello.NickName = nickName;
        hello.AppId = appId;
        hello.AppVersion = appVersion;
        Frame(hello);
        const std::uint64_t gen = generation;
        socket->async_connect(tcp::endpoint(ip, endpoint->Port), [this, gen](const asio::error_code& error) {
            if (gen != generation) return;
            if (error) {
                Log::Warning("room service {}: connect failed: {}", address, error.message());
                CloseSocket();
                inbox.push_back(Incoming{std::nullopt, Loss{DisconnectCause::ConnectFailed}});
                return;
            }
            asio::error_code ignored;
            // Turns off Nagle's algorithm, so small frames are not held back to be joined with
            // later ones.
            socket->set_option(tcp::no_delay(true), ignored);
            link = Link::Open;
            lastHeardMs = NowMs();
            Read();
            // Sends what earlier SendOutgoingCommands calls left in outbox while the link was
            // still connecting. If there was no such call yet, this does nothing and Hello goes
            // with the next send.
            Write();
        });
        return true;
    }

    // Keeps one read outstanding: the handler takes the frames out and then starts the next read.
    // Each return through Lose ends the chain.
    void Read() {
        const std::uint64_t gen = generation;
        socket->async_read_some(
            asio::buffer(readBuffer), [this, gen](const asio::error_code& error, std::size_t n) {
                if (gen != generation) return;
                if (error) {
                    // An orderly end of the stream counts as the server's decision; other errors
                    // count as a lost connection.
                    Lose(error == asio::error::eof ? DisconnectCause::ServerDisconnect
                                                   : DisconnectCause::ConnectionLost,
                         error.message());
                    return;
                }
                // Whatever bytes arrive count as a sign of life, even part of a frame.
                lastHeardMs = NowMs();
                reader.Append(std::span<const std::uint8_t>(readBuffer.data(), n));
                // One read may hold several frames or a piece of one. With two and a half frames,
                // two are decoded, then the empty body ends the loop and the half waits in the
                // reader for the next read.
                for (;;) {
                    Result<std::span<const std::uint8_t>> body = reader.Next();
                    if (!body) return Lose(DisconnectCause::ConnectionLost, body.Message());
                    if (body->empty()) break;
                    Result<ServerMessage> message = DecodeMessage(*body);
                    if (!message) return Lose(DisconnectCause::ConnectionLost, message.Message());
                    // Needs no dispatch: its arrival has already renewed lastHeardMs.
                    if (message->What == Msg::Pong) continue;
                    // Turned into a loss here, behind the messages already in the inbox; frames
                    // after it in the same read are dropped. A cause of None is replaced, so
                    // targets get a real one, and the empty reason avoids a second log line.
                    if (message->What == Msg::Disconnect) {
                        Log::Warning("room service {}: the server ends the connection: {}", address,
                                     message->Message);
                        const DisconnectCause cause = message->Cause == DisconnectCause::None
                                                          ? DisconnectCause::ServerDisconnect
                                                          : message->Cause;
                        return Lose(cause, "");
                    }
                    inbox.push_back(Incoming{std::move(*message), {}});
                }
                Read();
            });
    }

    // Only one async_write may run on a stream at a time, or their bytes could mix. Bytes that
    // arrive meanwhile pile up in outbox, and the completion handler calls Write again to send
    // them.
    void Write() {
        if (link != Link::Open || writeInFlight || outbox.empty()) return;
        writing.swap(outbox);
        outbox.clear();
        writeInFlight = true;
        lastSentMs = NowMs();
        const std::uint64_t gen = generation;
        asio::async_write(*socket, asio::buffer(writing),
                          [this, gen](const asio::error_code& error, std::size_t) {
                              if (gen != generation) return;
                              writeInFlight = false;
                              writing.clear();
                              if (error) return Lose(DisconnectCause::ConnectionLost, error.message());
                              Write();
                          });
    }

    // While the simulation is on the handlers do not run, so lastHeardMs stands still and the
    // normal time-out ends the connection.
    void Poll() {
        if (!socket) return;
        if (!simulating) {
            // An io_context that ran out of work is stopped, and poll would then return at once
            // without running later handlers.
            io.restart();
            io.poll();
        }
        // Checked after the handlers ran, so data that arrived during a long pause of the caller
        // can renew lastHeardMs first. With a time-out of 5000 a silence of 5000 ms still holds
        // and 5001 ends it. The handlers may also have closed the link already.
        if (link != Link::Closed && NowMs() - lastHeardMs > disconnectTimeoutMs)
            Lose(DisconnectCause::Timeout, fmt::format("nothing heard for {} ms", disconnectTimeoutMs));
    }

    template <class F>
    void Raise(F&& f) {
        // A target may remove itself (or another) while it is called.
        const std::vector<ServiceCallbacks*> now = targets;
        // Going over the copy keeps the loop valid when targets changes, and the lookup skips a
        // target removed meanwhile, which may no longer exist. A target added during the call
        // first hears the next callback.
        for (ServiceCallbacks* t : now)
            if (std::find(targets.begin(), targets.end(), t) != targets.end()) f(*t);
    }

    PlayerInfo* FindPlayer(int actor) { return inRoom ? room.FindPlayer(actor) : nullptr; }

    // Callers run this before they raise OnLeftRoom, so a target that asks for CurrentRoom then
    // gets null.
    void LeaveRoomMirror() {
        inRoom = false;
        room = RoomInfo();
        localActor = 0;
    }

    // Changes only the keys it is given: {a: 1, b: 2} with {b: 3} becomes {a: 1, b: 3}. A value
    // that is not a map is replaced by an empty one first.
    static void Merge(Value& into, const Value& changes) {
        if (!into.IsMap()) into = Value::Map();
        for (const auto& [k, v] : changes.AsMap()) into.Set(k, v);
    }

    // The room is updated before the callbacks, so a target sees the new state through
    // CurrentRoom. Messages about a room are dropped while the client is in none.
    void Handle(const ServerMessage& m) {
        switch (m.What) {
            case Msg::ConnectedToMaster: Raise([](ServiceCallbacks& t) { t.OnConnectedToMaster(); }); break;
            case Msg::JoinedLobby: Raise([](ServiceCallbacks& t) { t.OnJoinedLobby(); }); break;
            case Msg::LeftLobby: Raise([](ServiceCallbacks& t) { t.OnLeftLobby(); }); break;
            case Msg::RoomList: Raise([&](ServiceCallbacks& t) { t.OnRoomListUpdate(m.Entries); }); break;
            case Msg::CreatedRoom: Raise([](ServiceCallbacks& t) { t.OnCreatedRoom(); }); break;
            case Msg::CreateRoomFailed:
                Raise([&](ServiceCallbacks& t) { t.OnCreateRoomFailed(m.Code, m.Message); });
                break;
            case Msg::JoinedRoom:
                room = m.Room;
                localActor = m.LocalActorNumber;
                inRoom = true;
                lastRoomName = room.Name;
                // PlayerEntered relies on this order to find the place of a new player.
                std::sort(
                    room.Players.begin(), room.Players.end(),
                    [](const PlayerInfo& a, const PlayerInfo& b) { return a.ActorNumber < b.ActorNumber; });
                Raise([](ServiceCallbacks& t) { t.OnJoinedRoom(); });
                break;
            case Msg::JoinRoomFailed:
                Raise([&](ServiceCallbacks& t) { t.OnJoinRoomFailed(m.Code, m.Message); });
                break;
            case Msg::LeftRoom:
                if (!inRoom) break;
                LeaveRoomMirror();
                // A room left on purpose is not one to come back to: ReconnectAndRejoin returns
                // false after this.
                lastRoomName.clear();
                Raise([](ServiceCallbacks& t) { t.OnLeftRoom(); });
                break;
            case Msg::PlayerEntered: {
                if (!inRoom) break;
                PlayerInfo p = m.Player;
                p.IsLocal = p.ActorNumber == localActor;
                // A player who had gone inactive is still in the list, so the entry is overwritten
                // and the actor number stays unique.
                if (PlayerInfo* known = room.FindPlayer(p.ActorNumber)) {
                    *known = p;
                } else {
                    // Inserts before the first higher number: 3 arriving among 1, 2, 5 gives 1, 2,
                    // 3, 5. With no higher number it goes to the end.
                    auto at =
                        std::find_if(room.Players.begin(), room.Players.end(),
                                     [&](const PlayerInfo& q) { return q.ActorNumber > p.ActorNumber; });
                    room.Players.insert(at, p);
                }
                Raise([&](ServiceCallbacks& t) { t.OnPlayerEnteredRoom(p); });
                break;
            }
            case Msg::PlayerLeft: {
                if (!inRoom) break;
                // The player as the room knew it (its properties too), gone or inactive now.
                PlayerInfo* known = room.FindPlayer(m.Player.ActorNumber);
                // Copied before the erase below, which leaves known pointing at a removed entry.
                PlayerInfo p = known ? *known : m.Player;
                p.IsInactive = m.Player.IsInactive;
                p.IsLocal = p.ActorNumber == localActor;
                // An inactive player keeps its place in the list and is only marked; otherwise the
                // entry is removed.
                if (known && p.IsInactive)
                    known->IsInactive = true;
                else if (known)
                    std::erase_if(room.Players,
                                  [&](const PlayerInfo& q) { return q.ActorNumber == p.ActorNumber; });
                Raise([&](ServiceCallbacks& t) { t.OnPlayerLeftRoom(p); });
                break;
            }
            case Msg::RoomProperties:
                if (!inRoom) break;
                Merge(room.CustomProperties, m.Properties);
                Raise([&](ServiceCallbacks& t) { t.OnRoomPropertiesUpdate(m.Properties); });
                break;
            case Msg::PlayerProperties: {
                PlayerInfo* p = FindPlayer(m.ActorNumber);
                if (!p) {
                    if (inRoom)
                        Log::Warning("room service: properties of unknown actor {} dropped", m.ActorNumber);
                    break;
                }
                Merge(p->CustomProperties, m.Properties);
                // The callbacks get a copy, since a target may dispatch again and change the list
                // p points into.
                const PlayerInfo copy = *p;
                Raise([&](ServiceCallbacks& t) { t.OnPlayerPropertiesUpdate(copy, m.Properties); });
                break;
            }
            case Msg::MasterClientSwitched: {
                if (!inRoom) break;
                room.MasterClientActorNumber = m.ActorNumber;
                const PlayerInfo* found = room.FindPlayer(m.ActorNumber);
                PlayerInfo master = found ? *found : PlayerInfo{};
                // A master the list does not know is still reported, with nothing but its actor
                // number filled in.
                if (!found) master.ActorNumber = m.ActorNumber;
                Raise([&](ServiceCallbacks& t) { t.OnMasterClientSwitched(master); });
                break;
            }
            case Msg::Event:
                if (!inRoom) break;
                Raise([&](ServiceCallbacks& t) { t.OnEvent(m.Event); });
                break;
            // Read deals with both before the inbox, so they need no work here.
            case Msg::Disconnect:
            case Msg::Pong: break;
        }
    }

    // The socket is closed by now. The room is left first, then the loss is reported, and
    // lastRoomName is kept so that a target can call ReconnectAndRejoin.
    void HandleLoss(DisconnectCause cause) {
        if (inRoom) {
            LeaveRoomMirror();
            Raise([](ServiceCallbacks& t) { t.OnLeftRoom(); });
        }
        Raise([cause](ServiceCallbacks& t) { t.OnDisconnected(cause); });
    }
};

NetServiceClient::NetServiceClient(std::string address)
    : m_state(std::make_unique<State>(std::move(address))) {}

// Closes without queueing a loss, so destroying a connected client raises no callbacks.
NetServiceClient::~NetServiceClient() { m_state->CloseSocket(); }

// Read when the next connection builds its Hello; a change while connected does not reach the
// server before that.
void NetServiceClient::SetUser(const std::string& userId, const std::string& nickName) {
    m_state->userId = userId;
    m_state->nickName = nickName;
}
const std::string& NetServiceClient::UserId() const { return m_state->userId; }
const std::string& NetServiceClient::NickName() const { return m_state->nickName; }
void NetServiceClient::SetDisconnectTimeout(int milliseconds) {
    // Zero or less selects the default, so the time-out cannot be switched off.
    m_state->disconnectTimeoutMs = milliseconds > 0 ? milliseconds : DefaultDisconnectTimeoutMs;
}
void NetServiceClient::SetAppIdAndVersion(const std::string& appId, const std::string& version) {
    m_state->appId = appId;
    m_state->appVersion = version;
}

// False only when a connection exists already. A refused address still returns true and comes back
// as OnDisconnected with ConnectFailed. The region plays no part; the address given at
// construction decides.
bool NetServiceClient::ConnectToRegionMaster(const std::string& /*region*/) {
    State& s = *m_state;
    if (s.link != State::Link::Closed) return false;
    s.lastRoomName.clear();
    s.Open();
    return true;
}

bool NetServiceClient::IsConnected() const { return m_state->link != State::Link::Closed; }

// Requests not yet written are thrown away, so a LeaveRoom followed at once by this may not reach
// the server. OnDisconnected comes with a later dispatch.
void NetServiceClient::Disconnect(DisconnectCause cause) {
    State& s = *m_state;
    if (s.link == State::Link::Closed) return;
    s.CloseSocket();
    s.inbox.push_back(State::Incoming{std::nullopt, State::Loss{cause}});
}

bool NetServiceClient::JoinLobby() {
    State& s = *m_state;
    if (s.link == State::Link::Closed || s.inRoom) return false;
    ClientRequest r;
    r.What = Req::JoinLobby;
    return s.Frame(r);
}

bool NetServiceClient::LeaveLobby() {
    State& s = *m_state;
    if (s.link == State::Link::Closed) return false;
    ClientRequest r;
    r.What = Req::LeaveLobby;
    return s.Frame(r);
}

// A refusal here is only the false return, with no callback. The room check goes by dispatched
// messages, so it does not see a create or join still waiting for its answer.
bool NetServiceClient::CreateRoom(const std::string& name, const RoomOptions& options) {
    State& s = *m_state;
    if (s.link == State::Link::Closed || s.inRoom || name.empty()) return false;
    if (Status ok = CheckPropertyTable(options.CustomRoomProperties, KeyKinds::Strings); !ok) {
        Log::Error("room service: create of \"{}\" refused: its room properties {}", name, ok.Message());
        return false;
    }
    ClientRequest r;
    r.What = Req::CreateRoom;
    r.RoomName = name;
    r.Options = options;
    r.Properties = s.localProperties;
    return s.Asked(r);
}

bool NetServiceClient::JoinRoom(const std::string& name) {
    State& s = *m_state;
    if (s.link == State::Link::Closed || s.inRoom || name.empty()) return false;
    ClientRequest r;
    r.What = Req::JoinRoom;
    r.RoomName = name;
    r.Properties = s.localProperties;
    return s.Asked(r);
}

bool NetServiceClient::RejoinRoom(const std::string& name) {
    State& s = *m_state;
    if (s.link == State::Link::Closed || s.inRoom || name.empty()) return false;
    ClientRequest r;
    r.What = Req::RejoinRoom;
    r.RoomName = name;
    return s.Asked(r);
}

// Frames the rejoin right behind Hello, without waiting for OnConnectedToMaster, so both can go
// with the same send.
bool NetServiceClient::ReconnectAndRejoin() {
    State& s = *m_state;
    if (s.link != State::Link::Closed || s.lastRoomName.empty()) return false;
    if (!s.Open()) return true;  // the refusal is reported at the next dispatch
    ClientRequest r;
    r.What = Req::RejoinRoom;
    r.RoomName = s.lastRoomName;
    return s.Frame(r);
}

// The client counts as in the room until the server's LeftRoom is dispatched.
bool NetServiceClient::LeaveRoom() {
    State& s = *m_state;
    if (s.link == State::Link::Closed || !s.inRoom) return false;
    ClientRequest r;
    r.What = Req::LeaveRoom;
    return s.Frame(r);
}

// Replaces the whole table and sends nothing, even in a room; the next create or join carries it.
// A refused table leaves the old one in place.
void NetServiceClient::SetLocalPlayerCustomProperties(const Value& properties) {
    State& s = *m_state;
    if (Status ok = CheckPropertyTable(properties, KeyKinds::Strings); !ok) {
        Log::Error("room service: local player properties refused: the table {}", ok.Message());
        return;
    }
    s.localProperties = properties;
}

// The local room is not changed here: the new values show once the server's PlayerProperties
// message is dispatched. The actor number is not checked against the room.
bool NetServiceClient::SetPlayerCustomProperties(int actorNumber, const Value& properties) {
    State& s = *m_state;
    if (s.link == State::Link::Closed || !s.inRoom) return false;
    if (Status ok = CheckPropertyTable(properties, KeyKinds::Strings); !ok) {
        Log::Error("room service: player properties refused: the table {}", ok.Message());
        return false;
    }
    ClientRequest r;
    r.What = Req::SetPlayerProperties;
    r.ActorNumber = actorNumber;
    r.Properties = properties;
    return s.Frame(r);
}

bool NetServiceClient::SetRoomCustomProperties(const Value& properties) {
    State& s = *m_state;
    if (s.link == State::Link::Closed || !s.inRoom) return false;
    if (Status ok = CheckPropertyTable(properties, KeyKinds::Strings); !ok) {
        Log::Error("room service: room properties refused: the table {}", ok.Message());
        return false;
    }
    ClientRequest r;
    r.What = Req::SetRoomProperties;
    r.Properties = properties;
    return s.Frame(r);
}

// Nil content is allowed and skips the check. Other content may have keys other than strings,
// unlike the property tables. The options are not used.
bool NetServiceClient::RaiseEvent(std::uint8_t code, const Value& content, const RaiseOptions& /*options*/) {
    State& s = *m_state;
    if (s.link == State::Link::Closed || !s.inRoom || code > MaxEventCode) return false;
    if (!content.IsNil()) {
        if (Status ok = CheckPropertyTable(content, KeyKinds::Any); !ok) {
            Log::Error("room service: event {} refused: its content {}", code, ok.Message());
            return false;
        }
    }
    ClientRequest r;
    r.What = Req::RaiseEvent;
    r.Code = code;
    r.Properties = content;
    return s.Frame(r);
}

// The result tells whether more entries wait, not whether one was handled: a single message is
// handled and returns false. The network is polled only when the inbox is empty, so a backlog goes
// out first.
bool NetServiceClient::DispatchIncomingCommand() {
    State& s = *m_state;
    if (s.inbox.empty()) s.Poll();
    if (s.inbox.empty()) return false;
    // Taken out of the inbox before the callbacks, so a target may dispatch or disconnect from
    // within one.
    State::Incoming next = std::move(s.inbox.front());
    s.inbox.pop_front();
    if (next.Message)
        s.Handle(*next.Message);
    else
        s.HandleLoss(next.Lost.Cause);
    return !s.inbox.empty();
}

void NetServiceClient::SendOutgoingCommands() {
    State& s = *m_state;
    if (s.link == State::Link::Closed) return;
    // Pings only an open link with nothing waiting. Because framed must be empty, a ping held back
    // by the simulation is not joined by a second one.
    if (s.framed.empty() && s.link == State::Link::Open && s.outbox.empty() && !s.writeInFlight &&
        NowMs() - s.lastSentMs >= PingIntervalMs) {
        ClientRequest ping;
        ping.What = Req::Ping;
        s.Frame(ping);
    }
    // While the simulation is on, requests stay in framed and go with the first send after it is
    // off.
    if (!s.simulating) {
        s.outbox.insert(s.outbox.end(), s.framed.begin(), s.framed.end());
        s.framed.clear();
        s.Write();
    }
    // Polls whatever the inbox holds, so reads and the time-out go on while a backlog waits for
    // dispatch.
    s.Poll();
}

// Points at the live room, which later dispatches change; do not keep it as a snapshot.
const RoomInfo* NetServiceClient::CurrentRoom() const { return m_state->inRoom ? &m_state->room : nullptr; }

// Null and repeated targets are ignored, so a target gets each callback once.
void NetServiceClient::AddCallbackTarget(ServiceCallbacks* target) {
    if (target &&
        std::find(m_state->targets.begin(), m_state->targets.end(), target) == m_state->targets.end())
        m_state->targets.push_back(target);
}

void NetServiceClient::RemoveCallbackTarget(ServiceCallbacks* target) {
    std::erase(m_state->targets, target);
}

// Switching on needs a connection, switching off always succeeds. A closed connection ends the
// simulation by itself.
bool NetServiceClient::SetSimulationEnabled(bool on) {
    if (on && m_state->link == State::Link::Closed) return false;
    m_state->simulating = on;
    return true;
}

bool NetServiceClient::IsSimulationEnabled() const { return m_state->simulating; }

// Takes the same path as a real loss, so the room can be rejoined afterwards; the empty reason
// only leaves out the log line.
void NetServiceClient::SimulateConnectionLoss() {
    State& s = *m_state;
    if (s.link == State::Link::Closed) return;
    s.Lose(DisconnectCause::ConnectionLost, "");
}

}  // namespace platform::realtime

/*
 * Carries requests from TCP sockets to a RoomCore and the core's messages back. Bytes read become
 * frames, then requests, then core calls; the core answers through Deliver, which appends to a
 * per-connection buffer that Write drains. Handlers and Housekeeping run on the thread that is
 * inside Run or Poll, so the tables need no lock; the atomics are what other threads touch.
 * Closing takes two steps: Doom marks and queues a connection, and CloseDoomed removes it from the
 * core later, because the core may be in the middle of a call when Doom is reached. Start must
 * succeed before Run or Poll do anything.
 */
#include "tools/room-server/RoomServer.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <asio.hpp>

#include "platform/core/Fatal.h"
#include "platform/log/Log.h"
#include "platform/realtime/FrameCodec.h"
#include "platform/realtime/RoomCore.h"

namespace roomserver {
namespace {

namespace rt = platform::realtime;
using asio::ip::tcp;
using platform::log::Log;
using Req = rt::ClientRequest::Op;
using Msg = rt::ServerMessage::Op;

// Steady time, so a change of the wall clock moves no deadline. The values mean something only as
// differences; lingerUntilMs and idleSinceMs use 0 for "not set".
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// How often Run wakes for the time-to-live, Hello and heartbeat checks.
constexpr int HousekeepingMs = 20;
// The size of one read, not a bound on a frame: a longer frame arrives over several reads and is
// put together by the FrameReader.
constexpr std::size_t ReadChunkBytes = 16 * 1024;
// How long a dropped connection may take to be written its Disconnect message.
constexpr int LingerMs = 1000;

// Held by shared_ptr and captured by its read and write handlers, so socket and buffers outlive
// the removal from the connections table until the last handler is done.
struct Connection {
    explicit Connection(tcp::socket s) : socket(std::move(s)) {}
    rt::RoomCore::PeerId peer = 0;
    tcp::socket socket;
    rt::FrameReader reader;
    std::array<std::uint8_t, ReadChunkBytes> readBuffer{};
    // Frames gather here while a write runs. They cannot be added to `writing`, because growing
    // that vector could move the bytes asio is still sending.
    std::vector<std::uint8_t> outbox;
    std::vector<std::uint8_t> writing;
    // Allows one async_write at a time; two at once on the same socket could mix their bytes
    // within a frame.
    bool writeInFlight = false;
    // No more input is handled; the socket may stay open a little to write a last message.
    bool closed = false;
    // Zero means close at once, with no last message to wait for.
    std::int64_t lingerUntilMs = 0;
    // Set when a Hello request arrives, before the core has judged it; from then on the Hello
    // timeout no longer applies.
    bool saidHello = false;
    std::int64_t acceptedMs = 0;
    // Moved on by any bytes received, even part of a frame.
    std::int64_t lastHeardMs = 0;
    // The room the peer is in, as the messages sent to it tell.
    std::string room;
};

}  // namespace

struct RoomServer::State {
    explicit State(RoomServerOptions o) : options(std::move(o)) {}

    RoomServerOptions options;
    // Declared before the acceptor and the connections, so it is destroyed after them: their
    // sockets need a live io_context.
    asio::io_context io;
    // Stays empty until Start has wholly succeeded; Start, Poll and Run read it as the "started"
    // mark.
    std::optional<tcp::acceptor> acceptor;
    std::unique_ptr<rt::RoomCore> core;
    std::unordered_map<rt::RoomCore::PeerId, std::shared_ptr<Connection>> connections;
    // Connections to drop once the core's current call has returned.
    std::vector<std::shared_ptr<Connection>> doomed;
    // Dropped connections whose last message is still being written.
    std::vector<std::shared_ptr<Connection>> lingering;
    // Set by Stop and by the idle exit. Nothing here sets it back, so a Run after a stop returns
    // at once.
    std::atomic<bool> stopRequested{false};
    std::atomic<std::uint16_t> port{0};
    // A copy of connections.size() that another thread may read without touching the map; it is
    // updated wherever the map changes.
    std::atomic<std::size_t> connectionCount{0};
    // Zero while there is a connection; otherwise the time since which there has been none.
    std::int64_t idleSinceMs = 0;
    std::int64_t lastHousekeepingMs = 0;

    // Ends a connection's part in the service: its input is no longer handled and, once the
    // core's current call has returned, the core drops its peer. tell: the client gets a
    // Disconnect message with the cause, written before the socket closes (within LingerMs).
    void Doom(const std::shared_ptr<Connection>& c, std::string cause, bool tell = true) {
        // The first cause wins. A second call neither logs, nor replaces the last message, nor
        // queues the connection twice.
        if (c->closed) return;
        c->closed = true;
        if (cause.empty())
            Log::Info("room server: connection {} closed by the client", c->peer);
        else
            Log::Warning("room server: connection {} closed: {}", c->peer, cause);
        if (tell) {
            rt::ServerMessage bye;
            bye.What = Msg::Disconnect;
            bye.Cause = rt::DisconnectCause::ServerDisconnect;
            bye.Message = std::move(cause);
            // Frames not yet handed to asio are thrown away, so the Disconnect message comes right
            // after whatever `writing` still holds.
            c->outbox.clear();
            // If even this message cannot be framed, `tell` turns false and the connection closes
            // without it.
            tell = rt::AppendFrame(c->outbox, bye).Ok();
        }
        c->lingerUntilMs = tell ? NowMs() + LingerMs : 0;
        doomed.push_back(c);
    }

    // Closing cancels pending reads and writes, whose handlers then run with an error. Callers set
    // `closed` first, so those handlers do not doom the connection again.
    void CloseSocket(Connection& c) {
        if (!c.socket.is_open()) return;
        asio::error_code ignored;
        c.socket.shutdown(tcp::socket::shutdown_both, ignored);
        c.socket.close(ignored);
    }

    // Drops what was doomed from the core; dropping a peer makes the core tell the others,
    // which may doom more.
    void CloseDoomed() {
        // The loop tests the queue anew each time because DropPeer can come back through Deliver
        // and Doom and append to it. The front is moved out beforehand for the same reason.
        while (!doomed.empty()) {
            std::shared_ptr<Connection> c = std::move(doomed.front());
            doomed.erase(doomed.begin());
            // Erased before the core is told, so anything the core sends to this peer during
            // DropPeer finds no connection and is skipped.
            if (connections.erase(c->peer) == 0) continue;
            connectionCount = connections.size();
            core->DropPeer(c->peer, NowMs());
            if (c->lingerUntilMs != 0 && (c->writeInFlight || !c->outbox.empty())) {
                lingering.push_back(c);
                // Returns at once if a write is in flight; that write's handler then calls Write
                // again, which sends the rest and finally closes the socket.
                Write(c);
            } else {
                CloseSocket(*c);
            }
        }
        if (connections.empty() && idleSinceMs == 0) idleSinceMs = NowMs();
    }

    // What the core sends to one peer.
    void Deliver(rt::RoomCore::PeerId peer, const rt::ServerMessage& message) {
        auto it = connections.find(peer);
        if (it == connections.end() || it->second->closed) return;
        // A reference of its own keeps the connection alive whatever happens to the table entry.
        const std::shared_ptr<Connection> c = it->second;
        if (message.What == Msg::Disconnect) {
            // The core has let the peer go (a request before Hello, a rejoin from elsewhere):
            // its message is the last the connection carries.
            return Doom(c, message.Message.empty() ? std::string("ended by the service") : message.Message);
        }
        // The room name is learnt from the outgoing messages, so it follows what the core decided
        // rather than what the client asked for. Overflows depends on it.
        if (message.What == Msg::JoinedRoom) c->room = message.Room.Name;
        if (message.What == Msg::LeftRoom) c->room.clear();
        if (platform::Status framed = rt::AppendFrame(c->outbox, message); !framed)
            return Doom(c, fmt::format("a message could not be framed: {}", framed.Message()));
        // Counts both waiting and in-flight bytes: 600,000 in flight and 500,000 waiting make
        // 1,100,000, over the 1,048,576 allowed. No last message is sent, since it would wait
        // behind the same unread bytes.
        if (c->outbox.size() + c->writing.size() > MaxQueuedOutputBytes)
            return Doom(c, fmt::format("more than {} bytes of output wait unread", MaxQueuedOutputBytes),
                        false);
        Write(c);
    }

    void Write(const std::shared_ptr<Connection>& c) {
        if (!c->socket.is_open() || c->writeInFlight) return;
        if (c->outbox.empty()) {
            if (c->closed) CloseSocket(*c);  // a lingering connection has said its last word
            return;
        }
        // The swap gives asio a buffer that nothing else changes and leaves the emptied one for
        // new frames.
        c->writing.swap(c->outbox);
        c->outbox.clear();
        c->writeInFlight = true;
        asio::async_write(c->socket, asio::buffer(c->writing),
                          [this, c](const asio::error_code& error, std::size_t) {
                              c->writeInFlight = false;
                              c->writing.clear();
                              if (error) {
                                  if (!c->closed)
                                      Doom(c, fmt::format("write failed: {}", error.message()), false);
                                  CloseSocket(*c);
                                  // A handler runs outside any core call, so the doomed can be
                                  // dropped here.
                                  return CloseDoomed();
                              }
                              // Sends what gathered meanwhile, or closes the socket if the
                              // connection is lingering and nothing is left.
                              Write(c);
                          });
    }

    // A property change that would grow the room's or a player's merged table past its bound.
    bool Overflows(const Connection& c, const rt::ClientRequest& r) const {
        // With no known room there is no table to measure; the request goes on to the core, which
        // answers it.
        if (c.room.empty()) return false;
        const rt::RoomInfo* room = core->FindRoom(c.room);
        if (!room) return false;
        const platform::Value* table = nullptr;
        if (r.What == Req::SetRoomProperties) {
            table = &room->CustomProperties;
        } else if (const rt::PlayerInfo* p = room->FindPlayer(r.ActorNumber)) {
            table = &p->CustomProperties;
        }
        if (!table) return false;
        // Only keys the table lacks add to the count. With 126 entries, three changes of which one
        // names a present key give 128 and pass; three new keys give 129 and do not.
        std::size_t entries = table->Size();
        for (const auto& entry : r.Properties.AsMap())
            if (!table->Find(entry.first)) ++entries;
        return entries > MaxMergedPropertyEntries;
    }

    void Handle(const std::shared_ptr<Connection>& c, const rt::ClientRequest& request) {
        // Answered here without the core. It does not count as Hello, so a client that sends
        // nothing but pings still meets the Hello timeout.
        if (request.What == Req::Ping) {
            rt::ServerMessage pong;
            pong.What = Msg::Pong;
            return Deliver(c->peer, pong);
        }
        if (request.What == Req::Hello) c->saidHello = true;
        // Checked before the core sees the request, so a refused change leaves the table as it
        // was.
        if ((request.What == Req::SetRoomProperties || request.What == Req::SetPlayerProperties) &&
            Overflows(*c, request))
            return Doom(c, fmt::format("a property table would pass {} entries", MaxMergedPropertyEntries));
        core->Handle(c->peer, request, NowMs());
    }

    void Read(const std::shared_ptr<Connection>& c) {
        c->socket.async_read_some(
            asio::buffer(c->readBuffer), [this, c](const asio::error_code& error, std::size_t n) {
                // Leaving without a new Read ends the chain of reads for a connection that was
                // doomed or closed meanwhile.
                if (c->closed) return;
                if (error) {
                    // An empty cause: the client ended the connection, no fault.
                    Doom(c,
                         error == asio::error::eof ? std::string()
                                                   : fmt::format("read failed: {}", error.message()),
                         false);
                    return CloseDoomed();
                }
                c->lastHeardMs = NowMs();
                c->reader.Append(std::span<const std::uint8_t>(c->readBuffer.data(), n));
                // One read may carry several frames, and handling one may doom the connection,
                // after which the remaining frames are not handled.
                while (!c->closed) {
                    platform::Result<std::span<const std::uint8_t>> body = c->reader.Next();
                    if (!body) {
                        Doom(c, body.Message());
                        break;
                    }
                    // No whole frame is left; the reader keeps the partial one for the next read.
                    if (body->empty()) break;
                    platform::Result<rt::ClientRequest> request = rt::DecodeRequest(*body);
                    if (!request) {
                        Doom(c, request.Message());
                        break;
                    }
                    Handle(c, *request);
                }
                // Waits until the loop is over, when every core call made in it has returned.
                CloseDoomed();
                if (!c->closed) Read(c);
            });
    }

    void Accept() {
        acceptor->async_accept([this](const asio::error_code& error, tcp::socket socket) {
            if (error) {
                // Closing the acceptor gives operation_aborted, and accepting must end there.
                // After other errors it goes on.
                if (error != asio::error::operation_aborted) {
                    Log::Warning("room server: accept failed: {}", error.message());
                    Accept();
                }
                return;
            }
            // Lingering connections are no longer in the table and do not count towards the bound.
            if (connections.size() >= MaxConnections) {
                Log::Warning("room server: a connection past {} refused", MaxConnections);
                asio::error_code ignored;
                socket.close(ignored);
                return Accept();
            }
            auto c = std::make_shared<Connection>(std::move(socket));
            asio::error_code ignored;
            c->socket.set_option(tcp::no_delay(true), ignored);
            c->peer = core->AddPeer();
            c->acceptedMs = c->lastHeardMs = NowMs();
            connections.emplace(c->peer, c);
            connectionCount = connections.size();
            idleSinceMs = 0;
            Read(c);
            Accept();
        });
    }

    void Housekeeping() {
        const std::int64_t now = NowMs();
        // Poll may be called far more often than the checks are needed.
        if (now - lastHousekeepingMs < HousekeepingMs) return;
        lastHousekeepingMs = now;
        // May reach Deliver and doom connections; CloseDoomed below takes them too.
        core->Tick(now);
        // Widened before multiplying, so a large heartbeat cannot overflow an int. The default
        // 5000 gives 15,000 ms.
        const std::int64_t silentMs = 3 * static_cast<std::int64_t>(options.HeartbeatMs);
        // Doom only marks and queues, so the map does not change while it is walked.
        for (auto& [peer, c] : connections) {
            if (!c->saidHello && now - c->acceptedMs > HelloTimeoutMs)
                Doom(c, fmt::format("no Hello within {} ms", HelloTimeoutMs));
            else if (options.HeartbeatMs > 0 && now - c->lastHeardMs > silentMs)
                Doom(c, fmt::format("silent for more than {} ms", silentMs));
        }
        CloseDoomed();
        // Entries whose socket Write has already closed go at once, the others when their time is
        // up.
        std::erase_if(lingering, [&](const std::shared_ptr<Connection>& c) {
            if (c->socket.is_open() && now < c->lingerUntilMs) return false;
            CloseSocket(*c);
            return true;
        });
        if (options.IdleExitSeconds > 0 && connections.empty() && idleSinceMs != 0 &&
            now - idleSinceMs >= static_cast<std::int64_t>(options.IdleExitSeconds) * 1000) {
            Log::Info("room server: no connection for {} s, stopping", options.IdleExitSeconds);
            // Only a flag: Run leaves at its next test, while Poll does not look at it.
            stopRequested = true;
        }
    }

    // Ends everything without last messages and without telling the core. It takes no lock, so no
    // thread may still be in Run or Poll.
    void CloseAll() {
        if (acceptor) {
            asio::error_code ignored;
            acceptor->close(ignored);
        }
        for (auto& [peer, c] : connections) {
            c->closed = true;
            CloseSocket(*c);
        }
        for (auto& c : lingering) CloseSocket(*c);
        connections.clear();
        lingering.clear();
        connectionCount = 0;
    }
};

RoomServer::RoomServer(RoomServerOptions options) : m_state(std::make_unique<State>(std::move(options))) {}

RoomServer::~RoomServer() {
    m_state->CloseAll();
    // Handlers still queued hold their connections; they go with the io_context.
}

platform::Result<std::uint16_t> RoomServer::Start() {
    State& s = *m_state;
    if (s.acceptor) return platform::MakeError(platform::ErrorCode::State, "room server: already started");
    asio::error_code ec;
    const asio::ip::address ip = asio::ip::make_address(s.options.Host, ec);
    // Checked before any socket is opened. Host must be a numeric address, as make_address looks
    // up no names.
    if (ec || !ip.is_loopback())
        return platform::MakeError(
            platform::ErrorCode::InvalidArgument,
            fmt::format("room server: \"{}\" is not a loopback address (127.0.0.0/8 or ::1); "
                        "the server listens on loopback only",
                        s.options.Host));
    rt::RoomCore::Settings settings;
    settings.PlayerTtlMs = s.options.PlayerTtlMs;
    settings.EmptyRoomTtlMs = s.options.EmptyRoomTtlMs;
    settings.MaxRooms = MaxRooms;
    settings.MaxPlayersPerRoom = MaxPlayersPerRoom;
    // The callback keeps a reference to the State, which also owns the core, so the reference
    // lives as long as the core does.
    s.core = std::make_unique<rt::RoomCore>(
        [&s](rt::RoomCore::PeerId peer, rt::ServerMessage message) { s.Deliver(peer, message); }, settings);

    // Kept local until every step has worked: a failed Start leaves s.acceptor empty.
    tcp::acceptor acceptor(s.io);
    const tcp::endpoint endpoint(ip, s.options.Port);
    acceptor.open(endpoint.protocol(), ec);
    // Lets a restarted server bind a port on which old connections are still in TIME_WAIT. Each
    // step runs only if the one before succeeded, so `ec` keeps the first error.
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        return platform::MakeError(platform::ErrorCode::Io,
                                   fmt::format("room server: cannot listen on {}:{}: {}", s.options.Host,
                                               s.options.Port, ec.message()));
    // With port 0 the system picks the number, so it is asked for after the bind.
    const std::uint16_t port = acceptor.local_endpoint(ec).port();
    if (ec) return platform::MakeError(platform::ErrorCode::Io, fmt::format("room server: {}", ec.message()));
    if (!s.options.PortFile.empty()) {
        // Written aside and then renamed: on POSIX the rename replaces the name in one step, so a
        // process waiting for the file does not see it half written. The server already listens by
        // then.
        const std::string temp = s.options.PortFile + ".tmp";
        {
            std::ofstream out(temp);
            out << port << "\n";
            if (!out.flush())
                return platform::MakeError(platform::ErrorCode::Io,
                                           fmt::format("room server: cannot write the port file {}", temp));
        }
        if (std::rename(temp.c_str(), s.options.PortFile.c_str()) != 0)
            return platform::MakeError(
                platform::ErrorCode::Io,
                fmt::format("room server: cannot write the port file {}", s.options.PortFile));
    }
    s.acceptor.emplace(std::move(acceptor));
    s.port = port;
    // Counting from here lets the idle exit also end a server that no client ever reached.
    s.idleSinceMs = NowMs();
    s.Accept();
    return port;
}

void RoomServer::Poll() {
    State& s = *m_state;
    if (!s.acceptor) return;
    // An io_context that was stopped or ran out of work returns at once from poll until it is
    // restarted.
    s.io.restart();
    s.io.poll();
    s.Housekeeping();
}

void RoomServer::Run() {
    State& s = *m_state;
    if (!s.acceptor) return;
    while (!s.stopRequested) {
        s.io.restart();
        // A Stop that falls between the loop's test and the restart has its io.stop() undone by
        // the restart; this second test still sees its flag. A Stop after this line makes run_for
        // return early.
        if (s.stopRequested) break;
        s.io.run_for(std::chrono::milliseconds(HousekeepingMs));
        s.Housekeeping();
    }
}

void RoomServer::Stop() {
    // The flag goes first: Run relies on finding it set whenever io.stop() has been called.
    m_state->stopRequested = true;
    m_state->io.stop();
}

std::uint16_t RoomServer::Port() const { return m_state->port; }

std::string RoomServer::Address() const {
    const std::string& host = m_state->options.Host;
    if (host.find(':') != std::string::npos) return fmt::format("tcp://[{}]:{}", host, Port());
    return fmt::format("tcp://{}:{}", host, Port());
}

std::size_t RoomServer::ConnectionCount() const { return m_state->connectionCount; }

BackgroundRoomServer::BackgroundRoomServer(RoomServerOptions options) : m_server(std::move(options)) {
    // Started on the caller's thread, so the port and Address are known before the constructor
    // returns.
    platform::Result<std::uint16_t> started = m_server.Start();
    if (!started) platform::Fatal("background room server: {}", started.Message());
    m_thread = std::thread([this] { m_server.Run(); });
}

BackgroundRoomServer::~BackgroundRoomServer() {
    // Run must have returned before m_server is destroyed, hence stop, then join.
    m_server.Stop();
    if (m_thread.joinable()) m_thread.join();
}

std::string BackgroundRoomServer::Address() const { return m_server.Address(); }

// The other thread is inside Run meanwhile, so callers keep to Stop, Port, Address and
// ConnectionCount; Poll would enter the same State from a second thread.
RoomServer& BackgroundRoomServer::Server() { return m_server; }

}  // namespace roomserver

// RoomServer: the realtime room service on a loopback TCP socket. Single-threaded asio around
// RoomCore: each connection's bytes go through a FrameReader, each whole frame is decoded into a
// request and handed to the core, and the core's messages are encoded and queued on their peer's
// connection. A frame that breaks a bound closes only its own connection, with the cause logged;
// the other connections play on. A connection silent for three heartbeats is dropped (its player
// stays inactive in its room for the room's player time-to-live).
//
// Anyone who can reach the port and knows a room's name can join it while a seat is free: the
// core's room checks (full, closed, name in use) are the only gate. Hence loopback only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/Result.h"

namespace roomserver {

// Bounds of the service. The frame size and the property-table bounds are FrameCodec's
// (platform/realtime/FrameCodec.h): a frame past them is refused before it is decoded.
// Open connections at once; a connection past this is closed as soon as it is accepted.
inline constexpr std::size_t MaxConnections = 256;
// Rooms at once; a create past this fails.
inline constexpr std::size_t MaxRooms = 1024;
// Players in one room, whatever its creator asks for.
inline constexpr int MaxPlayersPerRoom = 16;
// Entries of a room's or a player's merged property table: a change that would add keys past
// this closes the connection that sent it.
inline constexpr std::size_t MaxMergedPropertyEntries = 128;
// Encoded bytes waiting to be written to one connection: a client that reads nothing while
// messages pile up past this is closed.
inline constexpr std::size_t MaxQueuedOutputBytes = 1024 * 1024;
// A connection must say Hello within this time of being accepted.
inline constexpr int HelloTimeoutMs = 5000;

struct RoomServerOptions {
    std::string Host = "127.0.0.1";             // loopback only; anything else is refused
    std::uint16_t Port = 0;                     // 0: chosen by the system
    std::string PortFile;                       // written once listening, when not empty
    int IdleExitSeconds = 0;                    // 0: never; else stop after that long with no connection
    int PlayerTtlMs = -1, EmptyRoomTtlMs = -1;  // -1: the rooms' own
    int HeartbeatMs = 5000;                     // a connection silent for 3 heartbeats is dropped
};

class RoomServer {
public:
    explicit RoomServer(RoomServerOptions options);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Binds and listens; the port. Fails for a host that is not a loopback address, a port in
    // use, or a port file that cannot be written.
    platform::Result<std::uint16_t> Start();
    // Runs what is ready, never waits.
    void Poll();
    // Until Stop or the idle exit.
    void Run();
    // Thread-safe: Run returns soon after.
    void Stop();
    std::uint16_t Port() const;
    // "tcp://127.0.0.1:PORT".
    std::string Address() const;

    // Reading, for tests.
    std::size_t ConnectionCount() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Runs a RoomServer on a thread of its own for tests (single-threaded asio on that thread). The
// server is started in the constructor; a failure to start is fatal (tests only).
class BackgroundRoomServer {
public:
    explicit BackgroundRoomServer(RoomServerOptions options = {});
    ~BackgroundRoomServer();
    BackgroundRoomServer(const BackgroundRoomServer&) = delete;
    BackgroundRoomServer& operator=(const BackgroundRoomServer&) = delete;

    std::string Address() const;
    RoomServer& Server();

private:
    RoomServer m_server;
    std::thread m_thread;
};

}  // namespace roomserver

// LoopbackHub: the room service in one process, RoomCore behind an inbound queue per client, so
// dispatch and send keep their batching meaning: a client's requests reach the core only at its
// SendOutgoingCommands, and the core's messages wait in the client's queue until its
// DispatchIncomingCommand. Fault switches let tests lose connections, slow delivery, fail a join
// and swallow a client's requests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/realtime/IServiceClient.h"
#include "platform/realtime/RoomCore.h"

namespace platform::realtime {

class LoopbackServiceClient;

class LoopbackHub : public std::enable_shared_from_this<LoopbackHub> {
public:
    // clockMs: the time the core's time-to-live counts on; the engine's tick (TickCount64) when
    // empty.
    static std::shared_ptr<LoopbackHub> Create(RoomCore::Settings settings = {},
                                               std::function<std::int64_t()> clockMs = {});
    ~LoopbackHub();

    // A new client of this hub; it keeps the hub alive.
    std::unique_ptr<LoopbackServiceClient> CreateClient();
    RoomCore& Core();

    // ---- Fault switches ----
    // The client's connection is lost now: it gets "room left" (when in a room), then
    // "disconnected" with the cause at its next dispatch; the core keeps its player inactive.
    void Disconnect(LoopbackServiceClient& client, DisconnectCause cause);
    // Each message waits this many more dispatch calls of its client before it is handed over.
    void SetLatencyFrames(int frames);
    // The next create or join of any client fails with this code and message.
    void FailNextJoin(std::int32_t code, std::string message);
    // While on, the client's requests are dropped at its send (the connection looks alive).
    void DropOutgoing(LoopbackServiceClient& client, bool on);

private:
    LoopbackHub();
    struct State;
    std::unique_ptr<State> m_state;
    friend class LoopbackServiceClient;
};

class LoopbackServiceClient : public IServiceClient {
public:
    ~LoopbackServiceClient() override;
    // (IServiceClient operations, declared by the hub's implementation.)
};

}  // namespace platform::realtime

// Main-thread CPU of one frame of the realtime layer for a device in a full two-player room:
// RealtimeClient::Service then UpdateState, over the room server (in process, on its own
// thread, over loopback TCP) beside the same frame over the in-process hub. Idle: nothing
// changes, only pings pass. Busy: every 100 ms of engine time each device changes its player
// properties and raises each of the 17 group-play event codes, and the host changes a room
// property, so every frame carries the partner's changes and the echo of its own.
//
// A frame advances the engine clock by 1/60 s; only the measured device's frame is timed, by
// the thread's CPU clock (the partner's frame and a short real-time pause, in which the
// server relays what was sent, are outside it).
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "groupplay/RealtimeClient.h"
#include "platform/core/Fatal.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/realtime/LoopbackHub.h"
#include "platform/realtime/NetServiceClient.h"
#include "tools/room-server/RoomServer.h"

namespace {

namespace rt = platform::realtime;
using game::RealtimeClient;
using game::RealtimeClientState;
using platform::Value;

constexpr double FrameSeconds = 1.0 / 60.0;
constexpr int FramesPerRun = 600;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Counts what reaches the listener, so the busy case can check that changes flow.
struct Counting : game::RealtimeClientListener {
    long events = 0, properties = 0;
    void OnDidReceiveEvent(int, std::uint8_t, const Value&) override { ++events; }
    void OnDidUpdatePlayerProperties(int, const Value&) override { ++properties; }
    void OnDidUpdateRoomProperties(const Value&) override { ++properties; }
};

struct Device {
    RealtimeClient client;
    Counting heard;
    int actor = 0;

    void Frame() {
        client.Service();
        client.UpdateState();
    }
};

// Two devices in one room of two, over the service the factory makes.
class Room {
public:
    explicit Room(const RealtimeClient::ServiceFactory& factory, bool paced) : m_paced(paced) {
        platform::log::Log::SetLevel(platform::log::Level::Warning);
        RealtimeClient::Factory = factory;
        const char* names[] = {"A", "B"};
        for (int i = 0; i < 2; ++i) {
            m_devices[i] = std::make_unique<Device>();
            Device& d = *m_devices[i];
            d.client.Listener = &d.heard;
            if (!d.client.Initialize("jp", std::string("user-") + names[i], names[i]) ||
                !d.client.Connect("sorvane", "1.0"))
                platform::Fatal("realtime bench: the client does not start");
        }
        RunUntil([&] { return Both(RealtimeClientState::ConnectedMasterServer); });
        if (!A().client.CreateRoom("net.sorvane.bench_00001", 2, Value::Map(), Value::Map()))
            platform::Fatal("realtime bench: create refused");
        RunUntil([&] { return A().client.State() == RealtimeClientState::JoinedRoom; });
        if (!B().client.JoinRoom("net.sorvane.bench_00001", Value::Map()))
            platform::Fatal("realtime bench: join refused");
        RunUntil([&] {
            const rt::RoomInfo* room = A().client.GetCurrentRoom();
            return Both(RealtimeClientState::JoinedRoom) && room && room->Players.size() == 2;
        });
        for (auto& d : m_devices)
            for (const rt::PlayerInfo& p : d->client.GetCurrentRoom()->Players)
                if (p.IsLocal) d->actor = p.ActorNumber;
        RealtimeClient::Factory = {};
    }

    Device& A() { return *m_devices[0]; }
    Device& B() { return *m_devices[1]; }

    // One frame: the clock, the busy changes when due, the measured device's frame (its CPU
    // time returned), the partner's frame, and the pause in which the server relays.
    double Frame(bool busy) {
        platform::loop::Time::Advance(FrameSeconds);
        const std::int64_t now = platform::loop::Time::TickCount64();
        if (busy && now - m_lastChange >= 100) {
            m_lastChange = now;
            ++m_round;
            Change(A(), true);
            Change(B(), false);
        }
        const double start = ThreadCpuSeconds();
        MeasuredFrame();
        const double spent = ThreadCpuSeconds() - start;
        B().Frame();
        if (m_paced) std::this_thread::sleep_for(std::chrono::microseconds(500));
        return spent;
    }

    bool InRoom() { return Both(RealtimeClientState::JoinedRoom); }

private:
    [[gnu::noinline]] void MeasuredFrame() { A().Frame(); }

    void Change(Device& d, bool host) {
        Value props = Value::Map();
        props.Set("cs", Value(std::int32_t{m_round}));
        props.Set("ci", Value(std::int32_t{m_round * 7}));
        d.client.SetPlayerCustomProperties(d.actor, props);
        if (host) {
            Value room = Value::Map();
            room.Set("et", Value(std::int32_t{m_round}));
            d.client.SetRoomCustomProperties(room);
        }
        for (std::uint8_t code = 1; code <= 17; ++code) {
            Value payload = Value::Map();
            payload.Set(std::uint8_t{1}, Value(std::int32_t{m_round}));
            d.client.RaiseEvent(code, payload);
        }
    }

    bool Both(RealtimeClientState s) { return A().client.State() == s && B().client.State() == s; }

    template <class F>
    void RunUntil(F done) {
        const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > cap)
                platform::Fatal("realtime bench: the room never formed");
            Frame(false);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    bool m_paced;
    std::unique_ptr<Device> m_devices[2];
    std::int64_t m_lastChange = 0;
    int m_round = 0;
};

void RunFrames(benchmark::State& state, Room& room, bool busy) {
    for (auto _ : state) state.SetIterationTime(room.Frame(busy));
    if (!room.InRoom()) state.SkipWithError("a device left the room");
    if (busy && room.A().heard.events == 0) state.SkipWithError("no event arrived");
    state.counters["events_heard"] = static_cast<double>(room.A().heard.events);
}

void BM_FrameOverRoomServer(benchmark::State& state) {
    roomserver::BackgroundRoomServer server;
    const std::string address = server.Address();
    Room room([address] { return std::make_unique<rt::NetServiceClient>(address); }, true);
    RunFrames(state, room, state.range(0) != 0);
}

void BM_FrameOverLoopbackHub(benchmark::State& state) {
    std::shared_ptr<rt::LoopbackHub> hub = rt::LoopbackHub::Create();
    Room room([hub] { return hub->CreateClient(); }, true);
    RunFrames(state, room, state.range(0) != 0);
}

// Argument 0: idle, 1: busy.
BENCHMARK(BM_FrameOverLoopbackHub)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(FramesPerRun)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOverRoomServer)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(FramesPerRun)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

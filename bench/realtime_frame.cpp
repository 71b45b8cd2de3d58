// Main-thread CPU of one frame of the realtime layer for a device in a full two-player room:
// RealtimeSession::UpdateSession (the room's sends, then the client's Service and UpdateState
// with the listener's work on the room model), over the room server (in process, on its own
// thread, over loopback TCP) beside the same frame over the in-process hub. Idle: nothing
// changes, only pings pass. Busy: every 100 ms of engine time each device changes two player
// properties and every batched event-borne state, and the host changes a room property, so every
// frame carries the partner's changes and the echo of its own.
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
#include "groupplay/RealtimeSession.h"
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

struct Device {
    game::RealtimeSession session;

    void Frame() { session.UpdateSession(); }
    game::RealtimePlayer* Local() { return session.GetLocalPlayer(); }
};

// Two devices in one room of two, over the service the factory makes.
class Room {
public:
    explicit Room(const RealtimeClient::ServiceFactory& factory, bool paced) : m_paced(paced) {
        // A present arriving every 100 ms finds no screen to announce it on and no server client.
        platform::log::Log::SetLevel(platform::log::Level::Error);
        RealtimeClient::Factory = factory;
        const char* names[] = {"A", "B"};
        for (int i = 0; i < 2; ++i) {
            m_devices[i] = std::make_unique<Device>();
            Device& d = *m_devices[i];
            d.session.Initialize(std::string("user-") + names[i], names[i]);
            if (!d.session.Connect("sorvane")) platform::Fatal("realtime bench: the client does not start");
        }
        RunUntil([&] { return Both(RealtimeClientState::ConnectedMasterServer); });
        if (!A().session.CreateRoom("net.sorvane.bench_00001", 2))
            platform::Fatal("realtime bench: create refused");
        RunUntil([&] { return A().session.State() == RealtimeClientState::JoinedRoom; });
        if (!B().session.JoinRoom("net.sorvane.bench_00001")) platform::Fatal("realtime bench: join refused");
        RunUntil([&] { return Both(RealtimeClientState::JoinedRoom) && A().session.IsRoomFull() &&
                              B().session.IsRoomFull(); });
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
        using namespace game;
        RealtimePlayer* local = d.Local();
        if (!local) return;
        const int r = m_round;
        local->PlayerProperties.CryptographState.SetValue(r % 9);
        local->PlayerProperties.CommandId.SetValue(r * 7);
        if (host) d.session.Room()->RoomProperties.EventTimerSec.SetValue(static_cast<float>(r));
        local->SetState(static_cast<PlayerPlayState>(r % 4));
        local->SetSyncCommandState(static_cast<SyncCommandState>(r % 3));
        local->SetChoiceCommandId(r);
        local->SetChoiceStartCommandId(r);
        local->SetChoiceJudgeResult(static_cast<ChoiceJudgeResult>(r % 6));
        local->SetGameEndState(r % 16);
        local->SetMatchingSceneState(static_cast<MatchingSceneState>(r % 8));
        local->SetPresentAsset(r % 5, r);
        local->SetAppVersion("1.0." + std::to_string(r), "2");
        local->SetQTEState(static_cast<QTEState>(r % 4));
        local->SetQTEResult(static_cast<QTEResultState>(r % 4));
        local->SetQTESyncState(static_cast<QTESyncState>(r % 14));
        local->SetQTEBarrageCount(r);
        local->SetQTEBarrageResult(static_cast<QTEResultState>(r % 4));
        local->SetQTEMagicState(static_cast<QTEMagicState>(r % 5));
    }

    bool Both(RealtimeClientState s) { return A().session.State() == s && B().session.State() == s; }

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
    // The partner's choice id is the round it last changed everything in.
    const game::RealtimePlayer* partner = room.A().session.Room() ? room.A().session.Room()->Partner() : nullptr;
    const int heard = partner ? partner->ChoiceCommandId() : 0;
    if (busy && heard == 0) state.SkipWithError("no change of the partner arrived");
    state.counters["partner_round"] = static_cast<double>(heard);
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

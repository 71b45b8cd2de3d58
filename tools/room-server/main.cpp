// sorvane-room-server: the realtime room service on a loopback address. It writes its port to
// --port-file, prints "room server: tcp://HOST:PORT" once listening, and stops on SIGINT or
// SIGTERM, after --exit-when-idle seconds without a connection, or with --exit-with-parent once
// the process that started it is gone.
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "tools/room-server/RoomServer.h"

int main(int argc, char** argv) {
    roomserver::RoomServerOptions options;
    int port = 0;
    CLI::App app{"sorvane-room-server: the realtime room service on a loopback address"};
    app.add_option("--host", options.Host, "loopback address to listen on (127.0.0.0/8 or ::1)")
        ->capture_default_str();
    app.add_option("--port", port, "port to listen on (0: any free one)")->check(CLI::Range(0, 65535));
    app.add_option("--port-file", options.PortFile, "file the bound port is written to");
    app.add_option("--exit-when-idle", options.IdleExitSeconds,
                   "stop after this many seconds without a connection (0: never)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--player-ttl-ms", options.PlayerTtlMs,
                   "time-to-live of a gone player in place of the room's own (-1: the room's)")
        ->check(CLI::Range(-1, 1 << 30));
    app.add_option("--empty-room-ttl-ms", options.EmptyRoomTtlMs,
                   "time-to-live of an empty room in place of the room's own (-1: the room's)")
        ->check(CLI::Range(-1, 1 << 30));
    app.add_option("--heartbeat-ms", options.HeartbeatMs,
                   "a connection silent for three heartbeats is dropped")
        ->capture_default_str()
        ->check(CLI::Range(1, 1 << 30));
    bool withParent = false;
    app.add_flag("--exit-with-parent", withParent, "stop when the process that started this one ends");
    CLI11_PARSE(app, argc, argv);
    options.Port = static_cast<std::uint16_t>(port);

    // The signals wait for this thread's sigwait; the server's thread never sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // The parent's end sends SIGTERM; a parent already gone before the request is seen by its id.
    const pid_t parent = getppid();
    if (withParent && (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)) {
        std::fprintf(stderr, "the parent process is gone\n");
        return 1;
    }

    roomserver::RoomServer server(options);
    if (auto started = server.Start(); !started) {
        std::fprintf(stderr, "%s\n", started.Message().c_str());
        return 1;
    }
    std::printf("room server: %s\n", server.Address().c_str());
    std::fflush(stdout);

    std::thread run([&server] {
        server.Run();
        // An idle exit wakes the signal wait below.
        kill(getpid(), SIGTERM);
    });
    int received = 0;
    sigwait(&stopSignals, &received);
    server.Stop();
    run.join();
    std::printf("room server: stopped\n");
    return 0;
}

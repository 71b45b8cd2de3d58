// sorvane-standin-server: the stand-in API server on a loopback address. It answers the token
// grant and the batch endpoint from state kept in memory (seeded from the JSON files of
// --seed; with --state-file the returning players' part of it is read from and kept in that
// file; each login name of a token grant is a user of its own), writes its port to
// --port-file, prints the call ids of each batch it answered ("calls: 050020 050030"), and
// stops on SIGINT/SIGTERM, after --exit-when-idle seconds without a request, or with
// --exit-with-parent once the process that started it is gone. With --developer it also
// answers the developer operations ("0120xx"), which it refuses otherwise; with --group-only it
// is a server of the group demo alone, the title tutorial done, with --solo-only one of the solo
// demo alone; with --cleared every user has
// cleared the demo drama. The seed's own store folder (the house ads' pictures) is served under
// /store/ beside the --store folder.
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "tools/standin/StandinServer.h"
#include "tools/standin/StandinServerLog.h"

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }
}  // namespace

int main(int argc, char** argv) {
    std::string listen = "127.0.0.1:0";
    std::string portFile;
    std::string seed = SORVANE_STANDIN_SEED;
    std::string store;
    std::string keys;
    std::string minAppVersion;
    std::string stateFile;
    double idleSeconds = 0;
    bool withParent = false;
    bool developer = false;
    bool groupOnly = false;
    bool cleared = false;
    bool soloOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf(
                "sorvane-standin-server [--listen HOST:PORT] [--port-file FILE] [--seed DIR] "
                "[--exit-when-idle S] [--exit-with-parent] [--store DIR] [--keys DIR] [--min-app-version V]\n"
                "  [--state-file FILE] [--developer] [--group-only] [--solo-only] [--cleared]\n"
                "  --listen          loopback HOST:PORT to bind, PORT from 0 to 65535 (0 picks a free "
                "one; default 127.0.0.1:0)\n"
                "  --port-file       file the bound port is written to\n"
                "  --seed            folder of user_status.json, languages.json, login.json, shop.json\n"
                "                    and player.json; its store/ folder (the house ads' pictures) is\n"
                "                    served under /store/ too\n"
                "  --state-file      file the players' state is kept in between runs (each user's:\n"
                "                    known, the tutorial, the questionnaires answered, the name, the\n"
                "                    saves): read\n"
                "                    at the start over the seed, rewritten after each batch that\n"
                "                    changed it; a broken one is reported, kept as FILE.broken and\n"
                "                    the seed is used\n"
                "  --store           folder served by GET under /store/ (the content packs)\n"
                "  --keys            folder of the content build's manifest keys (<package>.key); the\n"
                "                    demo drama's manifest is then served under its key\n"
                "  --exit-when-idle  stop after this many seconds without a request (0: never)\n"
                "  --exit-with-parent  stop when the process that started this one ends\n"
                "  --min-app-version the group room confirmation names the devices below this version\n"
                "                    (dotted numbers) as the ones to update\n"
                "  --developer       answer the developer operations (user and asset resets, grants,\n"
                "                    chapter jumps, ending opens, questionnaire resets), which are refused\n"
                "                    without it\n"
                "  --group-only      list the group demo's package alone (to a program of any package)\n"
                "                    and count the title tutorial as done for every user, so the login\n"
                "                    goes to the group road\n"
                "  --solo-only       offer the solo demo alone, not the group demo beside it, so the login\n"
                "                    shows no play-mode page\n"
                "  --cleared         every user (the seeded one and each new one) has cleared the demo\n"
                "                    drama: known, the tutorial done, ending 1 reached and marked new,\n"
                "                    no save of the drama, so the solo login lands on the title page;\n"
                "                    a start over (\"050032\") makes the drama playable again from its\n"
                "                    first episode (with --state-file, what the file keeps of a\n"
                "                    returning player is read over it)\n");
            return 0;
        }
        if (arg == "--exit-with-parent") {
            withParent = true;
            continue;
        }
        if (arg == "--developer") {
            developer = true;
            continue;
        }
        if (arg == "--group-only") {
            groupOnly = true;
            continue;
        }
        if (arg == "--cleared") {
            cleared = true;
            continue;
        }
        if (arg == "--solo-only") {
            soloOnly = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value (see --help)\n", argv[i]);
            return 2;
        }
        const std::string value = argv[++i];
        if (arg == "--listen") {
            listen = value;
        } else if (arg == "--port-file") {
            portFile = value;
        } else if (arg == "--seed") {
            seed = value;
        } else if (arg == "--store") {
            store = value;
        } else if (arg == "--keys") {
            keys = value;
        } else if (arg == "--state-file") {
            stateFile = value;
        } else if (arg == "--min-app-version") {
            if (!standin::CompareVersions(value, "0")) {
                std::fprintf(stderr, "--min-app-version needs numbers joined by \".\"\n");
                return 2;
            }
            minAppVersion = value;
        } else if (arg == "--exit-when-idle") {
            try {
                idleSeconds = std::stod(value);
            } catch (const std::exception&) {
                std::fprintf(stderr, "--exit-when-idle needs a number of seconds\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "unknown option %s (see --help)\n", argv[i - 1]);
            return 2;
        }
    }

    if (groupOnly && soloOnly) {
        std::fprintf(stderr, "--group-only and --solo-only exclude each other\n");
        return 2;
    }
    const auto colon = listen.rfind(':');
    if (colon == std::string::npos) {
        std::fprintf(stderr, "--listen needs HOST:PORT\n");
        return 2;
    }
    std::string host = listen.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const std::string portText = listen.substr(colon + 1);
    int port = -1;
    const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (portText.empty() || ec != std::errc() || end != portText.data() + portText.size() || port < 0 ||
        port > 65535) {
        std::fprintf(stderr,
                     "--listen: the port must be a number from 0 to 65535 (0: any free port), not '%s'\n",
                     portText.c_str());
        return 2;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The parent's end sends SIGTERM; a parent already gone before the request is seen by its id.
    const pid_t parent = getppid();
    if (withParent && (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)) {
        std::fprintf(stderr, "the parent process is gone\n");
        return 1;
    }

    standin::StandinServer server;
    platform::Status seeded;
    server.WithHandlers([&](standin::StandinHandlers& h) {
        seeded = h.Seed(seed);
        // Each program is a player of its own: its own login name, its own part of the state.
        h.State().UsersByLogin = true;
        h.State().GroupEpisodes.MinimumAppVersion = minAppVersion;
        if (seeded && groupOnly) standin::OfferOnlyGroupDemo(h.State());
        if (seeded && cleared) standin::ClearDemoForEveryUser(h.State());
        // After the seed: the user reset goes back to the seeded user status.
        h.SetDeveloper(developer);
    });
    if (!seeded) {
        std::fprintf(stderr, "seed: %s\n", seeded.Message().c_str());
        return 1;
    }
    if (const std::filesystem::path seedStore = std::filesystem::path(seed) / "store";
        std::filesystem::is_directory(seedStore)) {
        platform::Status added;
        server.WithStore([&](standin::ObjectStore& objects) { added = objects.AddFolder(seedStore); });
        if (!added) {
            std::fprintf(stderr, "seed store: %s\n", added.Message().c_str());
            return 1;
        }
    }
    if (!store.empty()) {
        platform::Status added;
        server.WithStore([&](standin::ObjectStore& objects) { added = objects.AddFolder(store); });
        // The solo demo, and the group demo when its packs are in the store.
        const bool groupDemo =
            std::filesystem::exists(std::filesystem::path(store) / standin::GroupDemoPackage / "digests.json");
        const std::pair<const char*, std::int32_t> dramas[] = {{standin::DemoPackage, standin::DemoDramaId},
                                                                {standin::GroupDemoPackage, standin::GroupDemoDramaId}};
        for (const auto& [package, dramaId] : dramas) {
            if (!added || (dramaId == standin::GroupDemoDramaId && (!groupDemo || soloOnly))) continue;
            std::string key;
            if (!keys.empty()) {
                auto read = standin::ReadManifestKey(keys, package);
                if (!read) {
                    added = read.Err();
                    break;
                }
                key = *read;
            }
            // The store and the handlers share one lock: the catalogue is filled beside them.
            standin::StandinCatalogue catalogue;
            server.WithHandlers([&](standin::StandinHandlers& h) { catalogue = h.State().Catalogue; });
            server.WithStore([&](standin::ObjectStore& objects) {
                added = standin::AddPackedDrama(catalogue, store, package, dramaId, &objects, key);
            });
            if (added)
                server.WithHandlers([&](standin::StandinHandlers& h) {
                    h.State().Catalogue = std::move(catalogue);
                    if (dramaId == standin::GroupDemoDramaId) standin::OfferGroupDemo(h.State());
                });
        }
        if (!added) {
            std::fprintf(stderr, "store: %s\n", added.Message().c_str());
            return 1;
        }
    }
    if (!stateFile.empty())
        if (auto kept = server.KeepStateIn(stateFile); !kept)
            std::fprintf(stderr, "state file: %s; the seed's state is used\n", kept.Message().c_str());
    standin::SetServerLogPrinter([](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    if (auto started = server.Start(host, port); !started) {
        std::fprintf(stderr, "%s\n", started.Message().c_str());
        return 1;
    }
    if (!portFile.empty()) {
        const std::string temp = portFile + ".tmp";
        std::ofstream(temp) << server.Port() << "\n";
        std::rename(temp.c_str(), portFile.c_str());
    }
    std::printf("sorvane-standin-server listening on %s\n", server.BaseUrl().c_str());
    std::fflush(stdout);

    const auto idleLimit = std::chrono::duration<double>(idleSeconds);
    std::uint64_t seen = 0;
    auto printCalls = [&] {
        for (const auto& ids : server.BatchIdsSince(seen)) {
            std::string line = "calls:";
            for (const std::string& id : ids) line += " " + id;
            std::printf("%s\n", line.c_str());
        }
        std::fflush(stdout);
    };
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        printCalls();
        if (idleSeconds > 0 && server.IdleFor() > idleLimit) {
            std::printf("idle for %.0f s, stopping\n", idleSeconds);
            break;
        }
        if (withParent && getppid() != parent) {
            std::printf("the parent process is gone, stopping\n");
            break;
        }
    }
    server.Stop();
    printCalls();
    return 0;
}

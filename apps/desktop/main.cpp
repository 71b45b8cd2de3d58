// The desktop program `sorvane`: reads its flags, sets up the folders and the log, and
// reports what it would play with.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "platform/log/Log.h"
#include "platform/storage/Paths.h"

int main(int argc, char** argv) {
    using platform::storage::Paths;
    CLI::App app{"Sorvane, an interactive-drama game"};
    std::string logLevel = "info";
    std::string dataDir;
    std::string cacheDir;
    std::string resourcesDir;
    app.add_option("--log-level", logLevel, "debug, info, warning, error or off")->capture_default_str();
    app.add_option("--data-dir", dataDir, "folder for saves and settings (default: $XDG_DATA_HOME/sorvane)");
    app.add_option("--cache-dir", cacheDir, "folder for downloads and logs (default: $XDG_CACHE_HOME/sorvane)");
    app.add_option("--resources", resourcesDir, "folder of the built-in resources");
    app.set_version_flag("--version", std::string("sorvane ") + SORVANE_VERSION);
    CLI11_PARSE(app, argc, argv);

    platform::log::Level level;
    if (!platform::log::Log::ParseLevel(logLevel, level)) {
        std::fprintf(stderr, "unknown log level: %s (use debug, info, warning, error or off)\n", logLevel.c_str());
        return 2;
    }
    platform::log::Log::SetLevel(level);
    if (!dataDir.empty()) Paths::SetPersistentDataPath(dataDir);
    if (!cacheDir.empty()) Paths::SetTemporaryCachePath(cacheDir);
    if (!resourcesDir.empty()) Paths::SetResourcesPath(resourcesDir);

    std::printf("sorvane %s\n", SORVANE_VERSION);
    std::printf("data folder:      %s\n", Paths::PersistentDataPath().string().c_str());
    std::printf("cache folder:     %s\n", Paths::TemporaryCachePath().string().c_str());
    std::printf("resources folder: %s\n", Paths::ResourcesPath().string().c_str());
    std::printf("No chapter is played yet: the story runner is still to come.\n");
    return 0;
}

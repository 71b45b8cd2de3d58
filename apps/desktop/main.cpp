// The desktop program `sorvane`.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "platform/log/Log.h"

int main(int argc, char** argv) {
    CLI::App app{"Sorvane, an interactive-drama game"};
    std::string logLevel = "info";
    app.add_option("--log-level", logLevel, "debug, info, warning, error or off");
    app.set_version_flag("--version", std::string("sorvane ") + SORVANE_VERSION);
    CLI11_PARSE(app, argc, argv);

    platform::log::Level level;
    if (!platform::log::Log::ParseLevel(logLevel, level)) {
        std::fprintf(stderr, "unknown log level: %s\n", logLevel.c_str());
        return 2;
    }
    platform::log::Log::SetLevel(level);
    std::printf("sorvane %s\n", SORVANE_VERSION);
    return 0;
}

#include "platform/log/Log.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <memory>

namespace platform::log {

namespace {

Level g_level = Level::Info;
bool g_inCallback = false;

std::shared_ptr<spdlog::logger>& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = std::make_shared<spdlog::logger>("sorvane",
                                                  std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        l->set_pattern("%H:%M:%S.%e %^%l%$ %v");
        l->set_level(spdlog::level::trace);
        return l;
    }();
    return logger;
}

Level LevelOf(LogType type) {
    switch (type) {
        case LogType::Log: return Level::Info;
        case LogType::Warning: return Level::Warning;
        default: return Level::Error;
    }
}

}  // namespace

Signal<const std::string&, const std::string&, LogType>& Log::MessageReceived() {
    static Signal<const std::string&, const std::string&, LogType> signal;
    return signal;
}

void Log::Write(LogType type, std::string_view message) {
    if (LevelOf(type) >= g_level && g_level != Level::Off) {
        auto& l = Logger();
        switch (type) {
            case LogType::Log: l->info("{}", message); break;
            case LogType::Warning: l->warn("{}", message); break;
            case LogType::Exception: l->error("[exception] {}", message); break;
            case LogType::Assert: l->error("[assert] {}", message); break;
            case LogType::Error: l->error("{}", message); break;
        }
    }
    if (g_inCallback) return;  // a listener that logs must not recurse
    g_inCallback = true;
    std::string text(message);
    std::string trace = (type == LogType::Error || type == LogType::Exception) ? StackTrace(2) : std::string();
    MessageReceived().Invoke(text, trace, type);
    g_inCallback = false;
}

void Log::SetLevel(Level level) { g_level = level; }
Level Log::GetLevel() { return g_level; }

bool Log::ParseLevel(std::string_view text, Level& out) {
    if (text == "debug") out = Level::Debug;
    else if (text == "info") out = Level::Info;
    else if (text == "warning") out = Level::Warning;
    else if (text == "error") out = Level::Error;
    else if (text == "off") out = Level::Off;
    else return false;
    return true;
}

void Log::AddFileSink(const std::string& path) {
    try {
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, 4 * 1024 * 1024, 2);
        Logger()->sinks().push_back(sink);
    } catch (const std::exception& e) {
        Logger()->error("cannot open log file {}: {}", path, e.what());
    }
}

std::string Log::StackTrace(int skipFrames) {
    void* frames[32];
    int n = backtrace(frames, 32);
    std::string out;
    for (int i = skipFrames; i < n; ++i) {
        Dl_info info{};
        if (dladdr(frames[i], &info) && info.dli_sname) {
            int status = 0;
            char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
            out += (status == 0 && demangled) ? demangled : info.dli_sname;
            std::free(demangled);
        } else {
            out += fmt::format("{}", frames[i]);
        }
        out += '\n';
    }
    return out;
}

}  // namespace platform::log

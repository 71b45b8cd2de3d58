#include "platform/log/Log.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "platform/core/Fatal.h"
#include "platform/core/MainThreadDispatcher.h"

namespace platform::log {

namespace {

std::atomic<Level> g_level{Level::Info};  // read by logging threads
bool g_inCallback = false;                // main thread only

spdlog::sinks::sink* g_console = nullptr;  // the stderr sink, which Fatal writes to itself

std::shared_ptr<spdlog::logger>& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        g_console = console.get();
        auto l = std::make_shared<spdlog::logger>("sorvane", std::move(console));
        l->set_pattern("%H:%M:%S.%e %^%l%$ %v");
        l->set_level(spdlog::level::trace);
        return l;
    }();
    return logger;
}

// Fatal's hook: the message and a stack trace go to every sink but the console (Fatal printed
// both there already), flushed, since the process aborts next.
void LogFatal(std::string_view message) {
    auto& l = Logger();
    const std::string text = fmt::format("[fatal] {}\n{}", message, Log::StackTrace(3));
    const spdlog::details::log_msg entry(l->name(), spdlog::level::critical, text);
    for (auto& sink : l->sinks()) {
        if (sink.get() == g_console) continue;
        try {
            sink->log(entry);
            sink->flush();
        } catch (...) {
            // The process is stopping; a sink that cannot write loses only its own copy.
        }
    }
}

// Installed while the log is linked in: static initialisation, before main.
const bool g_fatalHookInstalled = (SetFatalHook(&LogFatal), true);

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

namespace {

// Raises MessageReceived; main thread only.
void Deliver(const std::string& text, const std::string& trace, LogType type) {
    if (g_inCallback) return;
    struct Reset {
        ~Reset() { g_inCallback = false; }
    } reset;
    g_inCallback = true;
    Log::MessageReceived().Invoke(text, trace, type);
}

}  // namespace

void Log::Write(LogType type, std::string_view message) {
    Level level = g_level.load();
    if (LevelOf(type) >= level && level != Level::Off) {
        auto& l = Logger();
        switch (type) {
            case LogType::Log: l->info("{}", message); break;
            case LogType::Warning: l->warn("{}", message); break;
            case LogType::Exception: l->error("[exception] {}", message); break;
            case LogType::Assert: l->error("[assert] {}", message); break;
            case LogType::Error: l->error("{}", message); break;
        }
    }
    auto& dispatcher = MainThreadDispatcher::Instance();
    bool mainThread = dispatcher.IsMainThread();
    if (mainThread && g_inCallback) return;  // a listener that logs must not recurse
    std::string text(message);
    std::string trace =
        (type == LogType::Error || type == LogType::Exception) ? StackTrace(2) : std::string();
    if (!mainThread) {
        // Listeners are main-thread code; the trace is taken here, where it means something.
        dispatcher.Post(
            [text = std::move(text), trace = std::move(trace), type] { Deliver(text, trace, type); });
        return;
    }
    Deliver(text, trace, type);
}

void Log::Prepare() {
    (void)Logger();
    (void)MainThreadDispatcher::Instance();
    (void)MessageReceived();
}

void Log::SetLevel(Level level) { g_level = level; }
Level Log::GetLevel() { return g_level; }

bool Log::ParseLevel(std::string_view text, Level& out) {
    if (text == "debug")
        out = Level::Debug;
    else if (text == "info")
        out = Level::Info;
    else if (text == "warning")
        out = Level::Warning;
    else if (text == "error")
        out = Level::Error;
    else if (text == "off")
        out = Level::Off;
    else
        return false;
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

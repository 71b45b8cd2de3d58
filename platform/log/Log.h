// The engine log: levels, the MessageReceived event (raised on the main thread) and the
// spdlog sink to stderr. Game code logs through Log::Info/Warning/Error with fmt syntax.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "platform/core/Signal.h"

namespace platform::log {

enum class LogType { Error, Assert, Warning, Log, Exception };

// Lowest level that reaches the sinks; MessageReceived sees every message.
enum class Level { Debug, Info, Warning, Error, Off };

class Log {
public:
    // (message, stack trace, type). Listeners must not log from inside the call.
    static Signal<const std::string&, const std::string&, LogType>& MessageReceived();

    static void Write(LogType type, std::string_view message);

    template <class... A>
    static void Info(fmt::format_string<A...> f, A&&... a) {
        Write(LogType::Log, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Warning(fmt::format_string<A...> f, A&&... a) {
        Write(LogType::Warning, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Error(fmt::format_string<A...> f, A&&... a) {
        Write(LogType::Error, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Exception(fmt::format_string<A...> f, A&&... a) {
        Write(LogType::Exception, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Assert(fmt::format_string<A...> f, A&&... a) {
        Write(LogType::Assert, fmt::format(f, std::forward<A>(a)...));
    }

    static void SetLevel(Level level);
    static Level GetLevel();
    // "debug", "info", "warning", "error", "off"; false for any other text.
    static bool ParseLevel(std::string_view text, Level& out);
    // Sends the sink's output to this file too (the desktop app's cache-folder log).
    static void AddFileSink(const std::string& path);
    // Makes the log's logger and its main-thread hand-over now. A process-wide object made after
    // this call may log, from any thread, until it is destroyed: statics go in reverse order.
    static void Prepare();

    // A stack trace of the caller, symbolised for a log text.
    static std::string StackTrace(int skipFrames = 1);
};

}  // namespace platform::log

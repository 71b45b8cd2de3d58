#include "platform/core/Fatal.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace platform {

namespace {

std::atomic<FatalHook> g_hook{nullptr};
std::atomic<bool> g_dying{false};

// Plain write(2): the heap or the log may be what broke.
void WriteAll(std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

void SetFatalHook(FatalHook hook) { g_hook.store(hook); }

void Fatal(std::string_view message) {
    // A fatal raised inside the hook (or on a second thread meanwhile) only prints and aborts.
    const bool first = !g_dying.exchange(true);
    WriteAll("fatal: ");
    WriteAll(message);
    WriteAll("\n");
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, STDERR_FILENO);
    if (first) {
        if (FatalHook hook = g_hook.load()) hook(message);
    }
    std::abort();
}

}  // namespace platform

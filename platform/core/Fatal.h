// Fatal: the one way our own code stops on a broken contract (a dead Ref dereferenced, a
// Result read in the wrong state, a second engine). It prints the message and a stack trace
// to stderr, hands the message to the log when one is linked, and aborts in every build.
// Outside bytes never reach it: they fail through Result.
#pragma once

#include <fmt/core.h>

#include <string_view>
#include <utility>

namespace platform {

// Called once with the message before the abort; the log module installs one at start-up so
// the message also reaches its file sinks. Must not return to the failing code.
using FatalHook = void (*)(std::string_view message);
void SetFatalHook(FatalHook hook);

[[noreturn]] void Fatal(std::string_view message);

// Fatal("no {} for {}", what, name): fmt syntax, at least one argument.
template <class A0, class... A>
[[noreturn]] void Fatal(fmt::format_string<A0, A...> format, A0&& a0, A&&... args) {
    Fatal(std::string_view(fmt::format(format, std::forward<A0>(a0), std::forward<A>(args)...)));
}

}  // namespace platform

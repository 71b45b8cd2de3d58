#include "platform/loop/FrameHost.h"

#include <cstdio>
#include <cstdlib>

namespace platform::loop {

namespace {
FrameHost* g_host = nullptr;
}

FrameHost::FrameHost() {
    if (g_host) {
        std::fprintf(stderr, "fatal: a second Engine in one process\n");
        std::abort();
    }
    g_host = this;
}

FrameHost::~FrameHost() {
    if (g_host == this) g_host = nullptr;
}

FrameHost& FrameHost::Current() {
    if (!g_host) {
        std::fprintf(stderr, "fatal: no Engine\n");
        std::abort();
    }
    return *g_host;
}

bool FrameHost::HasCurrent() { return g_host != nullptr; }

}  // namespace platform::loop

/*
 * Keeps the one current host in a global pointer that the constructor sets and the destructor
 * clears, without any locking.
 */
#include "platform/loop/FrameHost.h"

#include "platform/core/Fatal.h"

namespace platform::loop {

namespace {
FrameHost* g_host = nullptr;
}

FrameHost::FrameHost() {
    if (g_host) Fatal("a second Engine in one process");
    g_host = this;
}

FrameHost::~FrameHost() {
    if (g_host == this) g_host = nullptr;
}

FrameHost& FrameHost::Current() {
    if (!g_host) Fatal("no Engine");
    return *g_host;
}

bool FrameHost::HasCurrent() { return g_host != nullptr; }

}  // namespace platform::loop

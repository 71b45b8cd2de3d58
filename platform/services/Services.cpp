#include "platform/services/Services.h"

#include "platform/core/StaticRegistry.h"
#include "platform/services/DesktopJavaBridge.h"
#include "platform/services/IBrowser.h"
#include "platform/services/IShare.h"

namespace platform::services {
namespace {

IJavaBridge* g_javaBridge = nullptr;
IBrowser* g_browser = nullptr;
IShare* g_share = nullptr;

PF_STATIC_RESET(Services_Reset, [] {
    g_javaBridge = nullptr;
    g_browser = nullptr;
    g_share = nullptr;
});

}  // namespace

IJavaBridge& Services::JavaBridge() {
    if (g_javaBridge) return *g_javaBridge;
    static DesktopJavaBridge desktop;
    return desktop;
}

void Services::SetJavaBridge(IJavaBridge* bridge) {
    g_javaBridge = bridge;
}

IBrowser& Services::Browser() {
    if (g_browser) return *g_browser;
    static DesktopBrowser desktop;
    return desktop;
}

void Services::SetBrowser(IBrowser* browser) {
    g_browser = browser;
}

IShare& Services::Share() {
    if (g_share) return *g_share;
    static DesktopShare desktop;
    return desktop;
}

void Services::SetShare(IShare* share) {
    g_share = share;
}

}  // namespace platform::services

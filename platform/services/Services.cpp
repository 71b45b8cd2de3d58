#include "platform/services/Services.h"

#include "platform/core/StaticRegistry.h"
#include "platform/services/DesktopAttribution.h"
#include "platform/services/DesktopBrowser.h"
#include "platform/services/DesktopClipboard.h"
#include "platform/services/DesktopContentBundles.h"
#include "platform/services/DesktopDeepLinkSource.h"
#include "platform/services/DesktopGamesSignIn.h"
#include "platform/services/DesktopJavaBridge.h"
#include "platform/services/DesktopPermissions.h"
#include "platform/services/DesktopPushMessaging.h"
#include "platform/services/DesktopReachability.h"
#include "platform/services/DesktopReviewService.h"
#include "platform/services/DesktopRewardedNetworkA.h"
#include "platform/services/DesktopRewardedNetworkB.h"
#include "platform/services/DesktopShare.h"
#include "platform/services/DesktopStore.h"
#include "platform/services/DesktopVoiceEngine.h"
#include "platform/services/DesktopWebView.h"

namespace platform::services {
namespace {

// The installed services; null means the desktop stand-in.
struct Installed {
#define PF_SERVICE_FIELD(Interface, Name, Default) Interface* Name = nullptr;
    PF_SERVICE_SLOTS(PF_SERVICE_FIELD)
#undef PF_SERVICE_FIELD
};

Installed g_installed;

PF_STATIC_RESET(Services_Reset, [] { g_installed = Installed{}; });

}  // namespace

// The stand-in is built on first use and lives for the process, as a phone's SDK would.
#define PF_SERVICE_DEFINE(Interface, Name, Default)     \
    Interface& Services::Name() {                       \
        if (g_installed.Name) return *g_installed.Name; \
        static Default desktop;                         \
        return desktop;                                 \
    }                                                   \
    void Services::Set##Name(Interface* service) { g_installed.Name = service; }
PF_SERVICE_SLOTS(PF_SERVICE_DEFINE)
#undef PF_SERVICE_DEFINE

}  // namespace platform::services

// Services: where game code finds the platform's service interfaces. Each slot holds the
// desktop stand-in until a test or the app installs another implementation (not owned).
#pragma once

// One line per slot: the interface, the slot's name (getter Name(), setter SetName()) and the
// desktop stand-in it falls back to. A new service adds its line here and its headers below
// in Services.cpp; nothing else repeats per slot.
#define PF_SERVICE_SLOTS(X)                                         \
    X(IJavaBridge, JavaBridge, DesktopJavaBridge)                   \
    X(IBrowser, Browser, DesktopBrowser)                            \
    X(IShare, Share, DesktopShare)                                  \
    X(IRewardedNetworkA, RewardedNetworkA, DesktopRewardedNetworkA) \
    X(IRewardedNetworkB, RewardedNetworkB, DesktopRewardedNetworkB) \
    X(IAttribution, Attribution, DesktopAttribution)                \
    X(IReviewService, ReviewService, DesktopReviewService)          \
    X(IReachability, Reachability, DesktopReachability)             \
    X(IGamesSignIn, GamesSignIn, DesktopGamesSignIn)                \
    X(IPushMessaging, PushMessaging, DesktopPushMessaging)          \
    X(IStore, Store, DesktopStore)                                  \
    X(IDeepLinkSource, DeepLinks, DesktopDeepLinkSource)            \
    X(IVoiceEngine, Voice, DesktopVoiceEngine)                      \
    X(IPermissions, Permissions, DesktopPermissions)                \
    X(IClipboard, Clipboard, DesktopClipboard)                      \
    X(IContentBundles, ContentBundles, DesktopContentBundles)       \
    X(IWebView, WebView, DesktopWebView)

namespace platform::services {

#define PF_SERVICE_FORWARD(Interface, Name, Default) class Interface;
PF_SERVICE_SLOTS(PF_SERVICE_FORWARD)
#undef PF_SERVICE_FORWARD

class Services {
public:
    // Name() is the installed service, else the desktop stand-in. SetName(nullptr) goes back to
    // the stand-in; an installed service must outlive its use. StaticRegistry::ResetAll()
    // empties every slot.
#define PF_SERVICE_ACCESSORS(Interface, Name, Default) \
    static Interface& Name();                          \
    static void Set##Name(Interface* service);
    PF_SERVICE_SLOTS(PF_SERVICE_ACCESSORS)
#undef PF_SERVICE_ACCESSORS
};

}  // namespace platform::services

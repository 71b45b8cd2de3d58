// Services: where game code finds the platform's service interfaces. Each slot holds the
// desktop stand-in until a test or the app installs another implementation (not owned).
#pragma once

namespace platform::services {

class IBrowser;
class IJavaBridge;
class IShare;

class Services {
public:
    static IJavaBridge& JavaBridge();
    // Null goes back to the desktop stand-in. The bridge must outlive its use.
    static void SetJavaBridge(IJavaBridge* bridge);
    static IBrowser& Browser();
    static void SetBrowser(IBrowser* browser);
    static IShare& Share();
    static void SetShare(IShare* share);
};

}  // namespace platform::services

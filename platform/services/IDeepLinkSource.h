// IDeepLinkSource: the links that open the app (on a phone, the intents of the app's link
// filters). The game takes what has arrived once a frame, oldest first. DesktopDeepLinkSource
// holds the links the desktop program was started with (--deeplink) and any added later.
// Reached through Services::DeepLinks().
#pragma once

#include <string>
#include <vector>

namespace platform::services {

class IDeepLinkSource {
public:
    virtual ~IDeepLinkSource() = default;
    // The links that arrived since the last call, in arrival order; each is handed out once.
    virtual std::vector<std::string> TakeLinks() = 0;
};

}  // namespace platform::services

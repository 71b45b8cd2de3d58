// DesktopDeepLinkSource: links handed to the desktop program (its --deeplink option, or a test)
// wait here until the game takes them.
#pragma once

#include <string>
#include <vector>

#include "platform/services/IDeepLinkSource.h"

namespace platform::services {

class DesktopDeepLinkSource final : public IDeepLinkSource {
public:
    // The link arrives as a phone's link intent would: taken with the next TakeLinks.
    void Add(std::string link) { m_pending.push_back(std::move(link)); }
    std::vector<std::string> TakeLinks() override {
        std::vector<std::string> taken;
        taken.swap(m_pending);
        return taken;
    }

private:
    std::vector<std::string> m_pending;
};

}  // namespace platform::services

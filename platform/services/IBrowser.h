// IBrowser: opens a web address outside the game (store pages, help pages). DesktopBrowser
// hands web addresses to the system's opener; tests record them with FakeBrowser. Reached
// through Services::Browser().
#pragma once

#include <string_view>

namespace platform::services {

class IBrowser {
public:
    virtual ~IBrowser() = default;
    // False when the address was refused or could not be handed over.
    virtual bool OpenURL(std::string_view url) = 0;
};

}  // namespace platform::services

// IBrowser: opens a web address outside the game (store pages, help pages). The desktop
// stand-in hands https addresses to the system's opener; tests record them with FakeBrowser.
// Reached through Services::Browser().
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::services {

class IBrowser {
public:
    virtual ~IBrowser() = default;
    // False when the address was refused or could not be handed over.
    virtual bool OpenURL(std::string_view url) = 0;
};

// Opens only "https://" and "http://" addresses, with xdg-open started directly (no shell).
class DesktopBrowser final : public IBrowser {
public:
    bool OpenURL(std::string_view url) override;
};

class FakeBrowser final : public IBrowser {
public:
    bool OpenURL(std::string_view url) override {
        Opened.emplace_back(url);
        return Result;
    }
    std::vector<std::string> Opened;
    bool Result = true;
};

}  // namespace platform::services

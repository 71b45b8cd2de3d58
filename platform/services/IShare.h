// IShare: hands things to other apps on the phone — a text to the system's share sheet (on
// Android an "android.intent.action.SEND" intent of type "text/plain" with the text as
// "android.intent.extra.TEXT", started without history) and a launch of an installed app by
// its package name. The desktop stand-in logs the share and has no phone apps to launch; tests
// record the calls with FakeShare. Reached through Services::Share().
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::services {

class IShare {
public:
    virtual ~IShare() = default;
    // False when the platform could not take the text.
    virtual bool ShareText(std::string_view text) = 0;
    // Starts the app of the package; false when it is not installed or cannot be started.
    virtual bool LaunchPackage(std::string_view packageName) = 0;
};

// Logs each shared text (it is a public invitation, never a secret) and succeeds; no app of a
// phone is installed on a desktop, so every launch fails.
class DesktopShare final : public IShare {
public:
    bool ShareText(std::string_view text) override;
    bool LaunchPackage(std::string_view packageName) override;
};

class FakeShare final : public IShare {
public:
    bool ShareText(std::string_view text) override {
        Shared.emplace_back(text);
        return ShareResult;
    }
    bool LaunchPackage(std::string_view packageName) override {
        Launched.emplace_back(packageName);
        return LaunchResult;
    }
    std::vector<std::string> Shared;
    std::vector<std::string> Launched;
    bool ShareResult = true;
    bool LaunchResult = true;
};

}  // namespace platform::services

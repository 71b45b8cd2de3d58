// IShare: hands things to other apps on the phone — a text to the system's share sheet (on
// Android an "android.intent.action.SEND" intent of type "text/plain" with the text as
// "android.intent.extra.TEXT", started without history) and a launch of an installed app by
// its package name. DesktopShare stands in on a desktop; tests record the calls with FakeShare.
// Reached through Services::Share().
#pragma once

#include <string_view>

namespace platform::services {

class IShare {
public:
    virtual ~IShare() = default;
    // False when the platform could not take the text.
    virtual bool ShareText(std::string_view text) = 0;
    // Starts the app of the package; false when it is not installed or cannot be started.
    virtual bool LaunchPackage(std::string_view packageName) = 0;
};

}  // namespace platform::services

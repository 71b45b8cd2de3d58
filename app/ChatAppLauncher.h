// ChatAppLauncher: opens the chat apps of the invite-friend page and shares the invitation text
// through the platform (Services::Share). An app that is not installed gets its store page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "outgame/ChatApp.h"

namespace game {

class ChatAppLauncher {
public:
    // The app's package name; none for NONE (and for a value outside the enumeration).
    static std::optional<std::string_view> PackageOf(ChatApp app);

    // Starts the installed app of the package; false on any error (not installed, say).
    static bool OpenPackage(std::string_view packageName);
    // Starts the app, or opens its store page when it cannot be started. NONE does nothing.
    // The flag has no effect; callers pass it through.
    static void LaunchChatApp(ChatApp app, bool flag);
    static void OpenChatApp(ChatApp app, bool flag);

    // Hands the text to the platform's share sheet.
    static void ShareText(std::string_view text);
    // The build configuration's store link (the menu one when fromMenu), after the head text
    // and two line feeds when there is a head. Nothing is shared without the configuration.
    static void ShareInviteText(bool fromMenu, std::string_view headText);
    // The text ShareInviteText shares for a link.
    static std::string InviteText(std::string_view headText, std::string_view link);
};

}  // namespace game

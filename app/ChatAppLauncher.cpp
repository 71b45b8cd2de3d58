/*
 * Maps a chat app to its package name, asks the share service to start that package, and falls
 * back to the app's store page in the browser when the start fails. Invitations take a second
 * path: the build configuration supplies the store link, which is joined to the head text and
 * handed to the share sheet. The methods are static and keep no state between calls.
 */
#include "app/ChatAppLauncher.h"

#include <exception>

#include "data/DeviceInfoUtil.h"
#include "data/MVPConfigAsset.h"
#include "platform/log/Log.h"
#include "platform/services/IBrowser.h"
#include "platform/services/IShare.h"
#include "platform/services/Services.h"

namespace game {

using platform::log::Log;
using platform::services::Services;

std::optional<std::string_view> ChatAppLauncher::PackageOf(ChatApp app) {
    switch (app) {
        case ChatApp::FBMessenger:
            return "com.facebook.orca";
        case ChatApp::Whatsapp:
            return "com.whatsapp";
        case ChatApp::Discord:
            return "com.discord";
        case ChatApp::NONE:
            break;
    }
    return std::nullopt;
}

bool ChatAppLauncher::OpenPackage(std::string_view packageName) {
    try {
        return Services::Share().LaunchPackage(packageName);
    } catch (const std::exception& e) {
        // A thrown error ends here as false, so LaunchChatApp treats it like a plain refusal and
        // goes on to the store page.
        Log::Warning("ChatAppLauncher: {} could not be started: {}", packageName, e.what());
        return false;
    }
}

void ChatAppLauncher::LaunchChatApp(ChatApp app, bool /*flag*/) {
    const auto package = PackageOf(app);
    if (!package) return;
    if (OpenPackage(*package)) return;
    Services::Browser().OpenURL(DeviceInfoUtil::StorePageUrl(*package));
}

void ChatAppLauncher::OpenChatApp(ChatApp app, bool flag) {
    LaunchChatApp(app, flag);
}

void ChatAppLauncher::ShareText(std::string_view text) {
    if (!Services::Share().ShareText(text)) Log::Warning("ChatAppLauncher: the text could not be shared");
}

std::string ChatAppLauncher::InviteText(std::string_view headText, std::string_view link) {
    // Without a head the link goes alone, so the message does not begin with blank lines; the head
    // "Join" gives "Join", an empty line, then the link.
    if (headText.empty()) return std::string(link);
    std::string text(headText);
    text += "\n\n";
    text += link;
    return text;
}

void ChatAppLauncher::ShareInviteText(bool fromMenu, std::string_view headText) {
    if (!MVPConfigAsset::Load()) {
        Log::Error("ChatAppLauncher: no build configuration, so no store link to share");
        return;
    }
    // Read only after Load has succeeded, since the pointer is dereferenced unchecked.
    const MVPConfigAsset& config = *MVPConfigAsset::current;
    ShareText(InviteText(headText, fromMenu ? config.AppStoreLinkURL_menu : config.AppStoreLinkURL));
}

}  // namespace game

/*
 * Logs both requests and gives fixed results whatever the argument: sharing succeeds, launching a
 * package fails.
 */
#include "platform/services/DesktopShare.h"

#include "platform/log/Log.h"

namespace platform::services {

bool DesktopShare::ShareText(std::string_view text) {
    log::Log::Info("Share: {}", text);
    return true;
}

bool DesktopShare::LaunchPackage(std::string_view packageName) {
    log::Log::Info("Share: no app {} on this desktop", packageName);
    return false;
}

}  // namespace platform::services

/*
 * Grants each request before Request returns, so a caller must be ready for its callback inside
 * the call.
 */
#include "platform/services/DesktopPermissions.h"

#include "platform/log/Log.h"

namespace platform::services {

void DesktopPermissions::Request(const std::string& permission, Answered done) {
    log::Log::Info("Permissions: {} granted (a desktop asks nothing)", permission);
    if (done) done(true);
}

}  // namespace platform::services

// DesktopShare: the share sheet on a desktop. It logs each shared text (it is a public
// invitation, never a secret) and succeeds; no app of a phone is installed on a desktop, so
// every launch fails.
#pragma once

#include "platform/services/IShare.h"

namespace platform::services {

class DesktopShare final : public IShare {
public:
    bool ShareText(std::string_view text) override;
    bool LaunchPackage(std::string_view packageName) override;
};

}  // namespace platform::services

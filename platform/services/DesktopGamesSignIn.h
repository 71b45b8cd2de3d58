// DesktopGamesSignIn: a desktop has no games or social service: every sign-in fails at once and
// there is no local user.
#pragma once

#include "platform/services/IGamesSignIn.h"

namespace platform::services {

class DesktopGamesSignIn final : public IGamesSignIn {
public:
    void Initialize() override;
    void SignIn(Done done) override;
    Status SignInLocalUser(Done done) override;
    std::string LocalUserId() const override { return {}; }
};

}  // namespace platform::services

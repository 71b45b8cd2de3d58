// IGamesSignIn: the platform's player accounts. Two sign-ins: the games service's, and the
// social service's local user; each answers later with its outcome. LocalUserId is the id of
// the signed-in local user (empty when nobody is). DesktopGamesSignIn has no games service and
// fails every sign-in at once; tests script the outcomes with FakeGamesSignIn. Reached through
// Services::GamesSignIn().
#pragma once

#include <functional>
#include <string>

#include "platform/core/Result.h"

namespace platform::services {

enum class SignInResult { Success, Failed, Canceled };

const char* ToString(SignInResult result);

class IGamesSignIn {
public:
    using Done = std::function<void(SignInResult)>;

    virtual ~IGamesSignIn() = default;
    // Once per run: the games service with its default client configuration, made the
    // platform's social service.
    virtual void Initialize() = 0;
    // The games service's sign-in; done runs once with the outcome.
    virtual void SignIn(Done done) = 0;
    // The social service's local-user sign-in. When it cannot start the error comes back and
    // done is never called; otherwise done runs once with the outcome.
    virtual Status SignInLocalUser(Done done) = 0;
    virtual std::string LocalUserId() const = 0;
};

}  // namespace platform::services

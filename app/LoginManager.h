// LoginManager: signs the player in to the platform's account services, gives the platform
// account id to the server login, and runs the server's token request until it succeeds.
// A failed token request is asked again on a later frame, after a wait that grows with each
// failure in a row (RetryDelay), never from inside the failure itself. Lives in the global scene
// for the whole run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/ManagerSingleton.h"

namespace game {

enum class PlatformLoginType : std::int32_t {
    NONE = 0,   // no sign-in: success at once
    GGPS = 1,   // the games-services sign-in
    IOSGC = 2,  // the social service's local-user sign-in
};

const char* ToString(PlatformLoginType type);

class LoginManager : public ManagerSingleton<LoginManager> {
    PF_COMPONENT(LoginManager, ManagerSingleton<LoginManager>)
public:

    // While it lives, the server login reads the account id through LoginContext.
    void Awake() override;
    void OnDestroy() override;

    // NONE succeeds before returning; the sign-ins answer later. A value outside the
    // enumeration does nothing and calls neither callback.
    void PlatformLogin(PlatformLoginType type, std::function<void()> onSuccess, std::function<void()> onFailure);
    // The server's token request through the network manager's OAuthConnect; onSuccess runs once
    // a token is stored. Each failure asks again after RetryDelay of the failures so far.
    void OauthLogin(std::function<void()> onSuccess);
    // The id of the platform's local user; empty when nobody is signed in.
    static std::string GetPlatformAccountId();

    // Seconds of unscaled time before the request that follows the n-th failure in a row
    // (n from 1): 1, 2, 4, 8, then 10 from the fifth on.
    static double RetryDelay(int failures);

private:
    // The games services with their default configuration, made the social service.
    static void InitGamesServices();
};

}  // namespace game

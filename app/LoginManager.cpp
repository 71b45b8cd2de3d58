/*
 * Signs the player in through the games services and passes the server's token request to the
 * network manager. While the registered instance lives, the server login can read the platform
 * account id through a hook in LoginContext, which is set on creation and cleared on destruction.
 * The sign-in reports through two callbacks, whereas the token request has just a success callback
 * because failures lead to another attempt.
 */
#include "app/LoginManager.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "api/LoginRecords.h"
#include "api/NetworkManager.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/services/IGamesSignIn.h"
#include "platform/services/Services.h"

namespace game {

using platform::log::Log;
using platform::services::Services;
using platform::services::SignInResult;

const char* ToString(PlatformLoginType type) {
    switch (type) {
        case PlatformLoginType::NONE: return "NONE";
        case PlatformLoginType::GGPS: return "GGPS";
        case PlatformLoginType::IOSGC: return "IOSGC";
    }
    // The switch has no default, so a compiler can warn when an enumerator is added without a
    // name; values outside the enumeration end here.
    return "Unknown";
}


void LoginManager::Awake() {
    // A duplicate stops here, before it can initialise the services again or replace the hook.
    if (DestroyIfNotInstance()) return;
    InitGamesServices();
    LoginContext::PlatformAccountId = [] { return GetPlatformAccountId(); };
}

void LoginManager::OnDestroy() {
    // A duplicate being destroyed must not clear the hook that the registered instance has set.
    if (Instance() == this) LoginContext::PlatformAccountId = nullptr;
}

void LoginManager::InitGamesServices() { Services::GamesSignIn().Initialize(); }

void LoginManager::PlatformLogin(PlatformLoginType type, std::function<void()> onSuccess,
                                 std::function<void()> onFailure) {
    // The outcome may come after this manager is gone; the callbacks are the caller's and run.
    auto finish = [type, onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)](SignInResult result) {
        Log::Info("<color=orange>DoLogin for {} Result:{} </color>", ToString(type),
                  platform::services::ToString(result));
        // Any result other than Success counts as a failure, a sign-in the player gave up
        // included. Either callback may be empty.
        if (result == SignInResult::Success) {
            if (onSuccess) onSuccess();
        } else if (onFailure) {
            onFailure();
        }
    };
    switch (type) {
        case PlatformLoginType::NONE: finish(SignInResult::Success); return;
        case PlatformLoginType::GGPS: Services::GamesSignIn().SignIn(std::move(finish)); return;
        case PlatformLoginType::IOSGC: {
            // The service keeps the callback only when it starts; on an error it is still ours.
            auto shared = std::make_shared<decltype(finish)>(std::move(finish));
            // The callbacks are shared between the service and the error branch below, since
            // moving them into the service would leave nothing to call when the start fails.
            const auto started = Services::GamesSignIn().SignInLocalUser([shared](SignInResult r) { (*shared)(r); });
            if (!started) {
                Log::Warning("The local-user sign-in could not start: {}", started.Message());
                (*shared)(SignInResult::Failed);
            }
            return;
        }
    }
    Log::Warning("PlatformLogin: unknown login type {}", static_cast<std::int32_t>(type));
}

double LoginManager::RetryDelay(int failures) {
    double delay = 1;
    // The loop stops once the delay reaches 10, so a long row of failures cannot overflow it. Four
    // failures give 8; five give 16, which the min below cuts to 10.
    for (int i = 1; i < failures && delay < 10; ++i) delay *= 2;
    return std::min(delay, 10.0);
}

void LoginManager::OauthLogin(std::function<void()> onSuccess) {
    NetworkManager* network = NetworkManager::Instance();
    if (!network) {
        Log::Error("OauthLogin: no NetworkManager");
        return;
    }
    // RetryDelay is handed over as a function, so the network manager can ask it for the wait
    // after each failure.
    network->OAuthConnect(std::move(onSuccess), &RetryDelay);
}

std::string LoginManager::GetPlatformAccountId() { return Services::GamesSignIn().LocalUserId(); }

}  // namespace game

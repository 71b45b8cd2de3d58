// IPushMessaging: the platform's push messaging. It first checks (and where it can, fixes) what
// it depends on; once they are available the app subscribes to registration tokens and to
// messages and asks for the current token. Tokens are secrets: they reach the app as Secret,
// so no log line shows them. DesktopPushMessaging has nothing to depend on and reports its
// dependencies unavailable; tests script the arrivals with FakePushMessaging. Reached through
// Services::PushMessaging().
#pragma once

#include <functional>
#include <string>

#include "platform/core/Secret.h"

namespace platform::services {

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };

const char* ToString(DependencyStatus status);

class IPushMessaging {
public:
    using DependenciesDone = std::function<void(DependencyStatus)>;
    using TokenArrived = std::function<void(const Secret& token)>;
    using MessageArrived = std::function<void(const std::string& from)>;

    virtual ~IPushMessaging() = default;
    // done runs once with the outcome, later.
    virtual void CheckAndFixDependencies(DependenciesDone done) = 0;
    // Every token the service hands out from now on, and every message with its sender.
    // A second call replaces the earlier listeners; empty functions unsubscribe.
    virtual void Subscribe(TokenArrived onToken, MessageArrived onMessage) = 0;
    // done runs once with the current token, later.
    virtual void RequestToken(TokenArrived done) = 0;
    // The user id the service's analytics files this device's events under (the server's
    // analytics user id of the login).
    virtual void SetUserId(const std::string& userId) = 0;
};

}  // namespace platform::services

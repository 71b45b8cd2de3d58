// PushTokenManager: obtains the device's push-messaging registration token, which the server
// login sends so that the server can address the device. On its first frame it asks the
// service to check its dependencies; once they are available it subscribes to tokens and
// messages and requests the current token. The token is a secret: no log line shows it. While
// it lives, the server login reads the token through LoginContext::PushToken. Lives in the
// global scene for the whole run.
#pragma once

#include <functional>
#include <vector>

#include "base/ManagerSingleton.h"
#include "platform/core/Secret.h"

namespace game {

class PushTokenManager : public ManagerSingleton<PushTokenManager> {
    PF_COMPONENT(PushTokenManager, ManagerSingleton<PushTokenManager>)
public:

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The last token received; empty until one arrives (and for the whole run when the
    // service's dependencies are unavailable).
    const platform::Secret& PushToken() const { return m_pushToken; }
    // The token request has answered, or the dependencies turned out unavailable (no token will
    // come this run): a login now sends what there is to send.
    bool IsTokenAnswered() const { return m_answered; }
    // Runs `done` once the token request has answered: at once when it has, else then, on the
    // main thread. Dropped when the manager goes first.
    void WhenTokenAnswered(std::function<void()> done);

private:
    void OnTokenReceived(const platform::Secret& token);
    void Answered();

    platform::Secret m_pushToken;
    bool m_subscribed = false;
    bool m_answered = false;
    std::vector<std::function<void()>> m_whenAnswered;
};

}  // namespace game

#include "app/PushTokenManager.h"

#include <string>
#include <utility>

#include "api/LoginRecords.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/services/IPushMessaging.h"
#include "platform/services/Services.h"

namespace game {

using platform::log::Log;
using platform::services::DependencyStatus;
using platform::services::Services;


void PushTokenManager::Awake() {
    if (DestroyIfNotInstance()) return;
    LoginContext::PushToken = [] {
        const PushTokenManager* live = Instance();
        return live ? live->m_pushToken : platform::Secret();
    };
}

void PushTokenManager::Start() {
    if (Instance() != this) return;  // a second copy, going at the end of its first frame
    // The service answers later, maybe after this manager is gone.
    auto self = platform::Ref<PushTokenManager>(this);
    Services::PushMessaging().CheckAndFixDependencies([self](DependencyStatus status) {
        PushTokenManager* manager = self.Get();
        if (!manager) return;
        if (status != DependencyStatus::Available) {
            // Expected where the platform has no push messaging (the desktop): the game goes on
            // without a token.
            Log::Warning("Could not resolve all push messaging dependencies: {}",
                         platform::services::ToString(status));
            manager->Answered();
            return;
        }
        auto& service = Services::PushMessaging();
        service.Subscribe(
            [self](const platform::Secret& token) {
                if (PushTokenManager* m = self.Get()) m->OnTokenReceived(token);
            },
            [self](const std::string& from) {
                if (self) Log::Info("Received a new message from: {}", from);
            });
        manager->m_subscribed = true;
        service.RequestToken([self](const platform::Secret& token) {
            if (PushTokenManager* m = self.Get()) {
                m->OnTokenReceived(token);
                m->Answered();
            }
        });
    });
}

void PushTokenManager::OnDestroy() {
    if (m_subscribed) Services::PushMessaging().Subscribe({}, {});
    m_subscribed = false;
    m_whenAnswered.clear();
    if (Instance() == this) LoginContext::PushToken = nullptr;
}

void PushTokenManager::WhenTokenAnswered(std::function<void()> done) {
    if (!done) return;
    if (m_answered) {
        done();
        return;
    }
    m_whenAnswered.push_back(std::move(done));
}

void PushTokenManager::Answered() {
    if (m_answered) return;
    m_answered = true;
    // A waiter may add another or destroy this manager: run a copy taken off the list.
    auto waiting = std::move(m_whenAnswered);
    m_whenAnswered.clear();
    for (auto& done : waiting) done();
}

void PushTokenManager::OnTokenReceived(const platform::Secret& token) {
    m_pushToken = token;
    Log::Info("Received a push registration token");
}

}  // namespace game

// FakePushMessaging: push messaging for tests. Calls are recorded; the dependency answer, the
// requested token, pushed tokens and messages arrive when the test delivers them.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/IPushMessaging.h"

namespace platform::services {

class FakePushMessaging final : public IPushMessaging {
public:
    void CheckAndFixDependencies(DependenciesDone done) override {
        ++DependencyChecks;
        m_dependencies.push_back(std::move(done));
    }
    void Subscribe(TokenArrived onToken, MessageArrived onMessage) override {
        ++Subscriptions;
        m_onToken = std::move(onToken);
        m_onMessage = std::move(onMessage);
    }
    void RequestToken(TokenArrived done) override {
        ++TokenRequests;
        m_tokenRequests.push_back(std::move(done));
    }

    void SetUserId(const std::string& userId) override { UserIds.push_back(userId); }

    // Each returns false when nothing waits for it.
    bool AnswerDependencies(DependencyStatus status) {
        if (m_dependencies.empty()) return false;
        auto done = std::move(m_dependencies.front());
        m_dependencies.pop_front();
        if (done) done(status);
        return true;
    }
    bool AnswerTokenRequest(const std::string& token) {
        if (m_tokenRequests.empty()) return false;
        auto done = std::move(m_tokenRequests.front());
        m_tokenRequests.pop_front();
        if (done) done(Secret(token));
        return true;
    }
    bool PushToken(const std::string& token) {
        if (!m_onToken) return false;
        m_onToken(Secret(token));
        return true;
    }
    bool PushMessage(const std::string& from) {
        if (!m_onMessage) return false;
        m_onMessage(from);
        return true;
    }

    int DependencyChecks = 0;
    int Subscriptions = 0;
    int TokenRequests = 0;
    std::vector<std::string> UserIds;  // every id set, in order

private:
    std::deque<DependenciesDone> m_dependencies;
    std::deque<TokenArrived> m_tokenRequests;
    TokenArrived m_onToken;
    MessageArrived m_onMessage;
};

}  // namespace platform::services

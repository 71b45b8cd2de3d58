// FakeGamesSignIn: the platform's player accounts for tests. Each sign-in is recorded and its
// outcome waits until the test calls Answer (the oldest waiting sign-in first); a local-user
// sign-in that StartError makes fail is refused at once and waits for nothing.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "platform/services/IGamesSignIn.h"

namespace platform::services {

class FakeGamesSignIn final : public IGamesSignIn {
public:
    void Initialize() override { ++Initializations; }
    void SignIn(Done done) override {
        ++SignIns;
        m_waiting.push_back(std::move(done));
    }
    Status SignInLocalUser(Done done) override {
        ++LocalUserSignIns;
        if (StartError) return MakeError(ErrorCode::State, *StartError);
        m_waiting.push_back(std::move(done));
        return {};
    }
    std::string LocalUserId() const override { return UserId; }

    // Gives the oldest waiting sign-in its outcome; false when none waits.
    bool Answer(SignInResult result) {
        if (m_waiting.empty()) return false;
        Done done = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (done) done(result);
        return true;
    }
    std::size_t Waiting() const { return m_waiting.size(); }

    std::optional<std::string> StartError;
    std::string UserId;
    int Initializations = 0;
    int SignIns = 0;
    int LocalUserSignIns = 0;

private:
    std::deque<Done> m_waiting;
};

}  // namespace platform::services

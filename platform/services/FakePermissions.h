// FakePermissions: run-time permissions for tests. Granted holds what the user allowed; every
// request is recorded and waits until the test answers it.
#pragma once

#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/IPermissions.h"

namespace platform::services {

class FakePermissions final : public IPermissions {
public:
    bool Has(const std::string& permission) const override { return Granted.count(permission) != 0; }
    void Request(const std::string& permission, Answered done) override {
        Requested.push_back(permission);
        m_waiting.emplace_back(permission, std::move(done));
    }

    // Answers the oldest request; a grant adds it to Granted. False when none waits.
    bool Answer(bool granted) {
        if (m_waiting.empty()) return false;
        auto [permission, done] = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (granted) Granted.insert(permission);
        if (done) done(granted);
        return true;
    }

    std::set<std::string> Granted;
    std::vector<std::string> Requested;  // every request, in order

private:
    std::deque<std::pair<std::string, Answered>> m_waiting;
};

}  // namespace platform::services

// FakeShare: a share sheet for tests that records every shared text and launched package and
// answers with settable results.
#pragma once

#include <string>
#include <vector>

#include "platform/services/IShare.h"

namespace platform::services {

class FakeShare final : public IShare {
public:
    bool ShareText(std::string_view text) override {
        Shared.emplace_back(text);
        return ShareResult;
    }
    bool LaunchPackage(std::string_view packageName) override {
        Launched.emplace_back(packageName);
        return LaunchResult;
    }
    std::vector<std::string> Shared;
    std::vector<std::string> Launched;
    bool ShareResult = true;
    bool LaunchResult = true;
};

}  // namespace platform::services

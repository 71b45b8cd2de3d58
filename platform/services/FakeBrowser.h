// FakeBrowser: a browser for tests that records every address it is asked to open and answers
// with a settable result.
#pragma once

#include <string>
#include <vector>

#include "platform/services/IBrowser.h"

namespace platform::services {

class FakeBrowser final : public IBrowser {
public:
    bool OpenURL(std::string_view url) override {
        Opened.emplace_back(url);
        return Result;
    }
    std::vector<std::string> Opened;
    bool Result = true;
};

}  // namespace platform::services

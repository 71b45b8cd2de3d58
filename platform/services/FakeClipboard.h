// FakeClipboard: a clipboard for tests that records every text put on it, reads back the last,
// and answers SetText with a settable result.
#pragma once

#include <string>
#include <vector>

#include "platform/services/IClipboard.h"

namespace platform::services {

class FakeClipboard final : public IClipboard {
public:
    bool SetText(std::string_view text) override {
        Copied.emplace_back(text);
        return SetResult;
    }
    std::string GetText() override { return Copied.empty() ? std::string() : Copied.back(); }
    std::vector<std::string> Copied;
    bool SetResult = true;
};

}  // namespace platform::services

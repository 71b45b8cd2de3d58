// DesktopClipboard: the desktop's clipboard through SDL while the video subsystem runs (a
// window is open); without it (headless) the text is kept in the process, so a copy still
// reads back.
#pragma once

#include <string>

#include "platform/services/IClipboard.h"

namespace platform::services {

class DesktopClipboard final : public IClipboard {
public:
    bool SetText(std::string_view text) override;
    std::string GetText() override;

private:
    std::string m_kept;
};

}  // namespace platform::services

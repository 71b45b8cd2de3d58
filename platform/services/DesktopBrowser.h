// DesktopBrowser: the browser on a desktop. Opens only "https://" and "http://" addresses,
// with xdg-open started directly (no shell), and waits for the opener to hand over.
#pragma once

#include "platform/services/IBrowser.h"

namespace platform::services {

class DesktopBrowser final : public IBrowser {
public:
    bool OpenURL(std::string_view url) override;
};

}  // namespace platform::services

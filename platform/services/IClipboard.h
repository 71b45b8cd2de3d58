// IClipboard: the system clipboard's plain text. DesktopClipboard puts it on the desktop's
// clipboard; tests record the calls with FakeClipboard. Reached through Services::Clipboard().
#pragma once

#include <string>
#include <string_view>

namespace platform::services {

class IClipboard {
public:
    virtual ~IClipboard() = default;
    // False when the platform could not take the text.
    virtual bool SetText(std::string_view text) = 0;
    // The clipboard's text; empty when it holds none.
    virtual std::string GetText() = 0;
};

}  // namespace platform::services

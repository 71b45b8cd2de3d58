// LogCapture: records every log message while it lives, so tests can assert the game's
// own wordings.
#pragma once

#include <string>
#include <vector>

#include "platform/log/Log.h"

namespace platform::testing {

struct CapturedMessage {
    std::string Text;
    log::LogType Type;
};

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<CapturedMessage>& Messages() const { return m_messages; }
    // True when some message contains the text.
    bool Contains(const std::string& text) const;
    // True when some message of that type contains the text.
    bool Contains(const std::string& text, log::LogType type) const;
    int Count(log::LogType type) const;
    void Clear() { m_messages.clear(); }
    // The last n messages, one a line, for failure output.
    std::string Tail(std::size_t n = 20) const;

private:
    std::vector<CapturedMessage> m_messages;
    Signal<const std::string&, const std::string&, log::LogType>::Id m_id;
};

}  // namespace platform::testing

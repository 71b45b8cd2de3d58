/*
 * Records each log message with its type from construction to destruction, so a test can search,
 * count or print what was logged meanwhile.
 */
#include "platform/testing/LogCapture.h"

namespace platform::testing {

LogCapture::LogCapture() {
    // The handler holds this object's address, so the destructor must remove it by the saved id.
    m_id = log::Log::MessageReceived().Add([this](const std::string& text, const std::string&, log::LogType type) {
        m_messages.push_back({text, type});
    });
}

LogCapture::~LogCapture() { log::Log::MessageReceived().Remove(m_id); }

bool LogCapture::Contains(const std::string& text) const {
    for (const auto& m : m_messages)
        if (m.Text.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(const std::string& text, log::LogType type) const {
    for (const auto& m : m_messages)
        if (m.Type == type && m.Text.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(log::LogType type) const {
    int n = 0;
    for (const auto& m : m_messages)
        if (m.Type == type) ++n;
    return n;
}

std::string LogCapture::Tail(std::size_t n) const {
    std::string out;
    // With 5 messages and n = 2 this starts at 3; the comparison keeps the unsigned subtraction
    // from wrapping when fewer than n exist.
    std::size_t start = m_messages.size() > n ? m_messages.size() - n : 0;
    for (std::size_t i = start; i < m_messages.size(); ++i) out += m_messages[i].Text + "\n";
    return out;
}

}  // namespace platform::testing

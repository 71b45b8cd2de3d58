// SocketClient: a plain blocking TCP client for the tests of the developer tools' listeners:
// connect to 127.0.0.1, write bytes, read what arrives within a bound. Every wait is bounded
// by a generous real-time cap so a test fails instead of hanging.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace game::testing {

class SocketClient {
public:
    SocketClient() = default;
    ~SocketClient() { Close(); }
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    bool Connect(std::uint16_t port) {
        Close();
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0) return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            Close();
            return false;
        }
        return true;
    }
    void Close() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }
    bool Write(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    // Reads until `done` holds for what was received, the peer closes, or the cap passes;
    // step runs between reads (a test drains the main thread's queue there).
    bool ReadUntil(const std::function<bool(const std::string&)>& done,
                   const std::function<void()>& step = {},
                   std::chrono::milliseconds cap = std::chrono::seconds(10)) {
        const auto until = std::chrono::steady_clock::now() + cap;
        while (!done(m_received)) {
            if (std::chrono::steady_clock::now() >= until) return false;
            if (step) step();
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 5) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                m_closed = true;
                return done(m_received);
            }
            m_received.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }
    // Takes in what has arrived by now, without waiting.
    const std::string& ReadAvailable() {
        for (;;) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0) break;
            char buffer[4096];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                m_closed = true;
                break;
            }
            m_received.append(buffer, static_cast<std::size_t>(n));
        }
        return m_received;
    }
    // Up to and without the first "\n", taken out of what was received; empty when no whole line.
    std::string TakeLine() {
        const std::size_t end = m_received.find('\n');
        if (end == std::string::npos) return {};
        std::string line = m_received.substr(0, end);
        m_received.erase(0, end + 1);
        return line;
    }
    const std::string& Received() const { return m_received; }
    void ClearReceived() { m_received.clear(); }
    bool PeerClosed() const { return m_closed; }

private:
    int m_fd = -1;
    std::string m_received;
    bool m_closed = false;
};

}  // namespace game::testing

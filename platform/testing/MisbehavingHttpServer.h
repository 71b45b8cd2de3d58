// MisbehavingHttpServer: a loopback HTTP server for tests whose every answer misbehaves in one
// way: it sends nothing, trickles its body, or sends a body without end. The transport's and
// the downloads' tests use it to show that their bounds end such exchanges. It listens on
// 127.0.0.1 on a port the system chose and stops, closing every connection, when destroyed.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform::testing {

class MisbehavingHttpServer {
public:
    enum class Answer {
        Silent,   // reads the request and sends nothing
        Trickle,  // a status line and headers, then one body byte every 50 ms
        Endless,  // a status line and headers, then body bytes as fast as the client takes them
    };

    // ContentLength: the length the headers announce; none sends the body until the close.
    explicit MisbehavingHttpServer(Answer answer, std::optional<std::int64_t> contentLength = std::nullopt);
    ~MisbehavingHttpServer();
    MisbehavingHttpServer(const MisbehavingHttpServer&) = delete;
    MisbehavingHttpServer& operator=(const MisbehavingHttpServer&) = delete;

    // False when no loopback socket could be opened.
    bool Listening() const { return m_listen >= 0; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    int Connections() const { return m_connections.load(); }
    std::int64_t BodyBytesSent() const { return m_sent.load(); }

private:
    void Accept();
    void Serve(int fd);

    Answer m_answer;
    std::optional<std::int64_t> m_contentLength;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<std::int64_t> m_sent{0};
    std::mutex m_mutex;
    std::vector<int> m_clients;
    std::vector<std::thread> m_workers;
    std::thread m_acceptor;
};

}  // namespace platform::testing

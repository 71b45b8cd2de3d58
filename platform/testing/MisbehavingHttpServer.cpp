/*
 * Runs one accept thread and one worker thread per connection. Accept hands each new socket to
 * Serve, which reads the request head, sends headers unless the answer is Silent, then keeps up
 * the chosen answer until the peer goes away or the stop flag is set. Socket waits are cut into 20
 * ms polls, so every loop soon sees the flag. The mutex guards the lists of open clients and
 * workers, while the counters and the flag are atomic.
 */
#include "platform/testing/MisbehavingHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace platform::testing {

namespace {

// Waits up to `ms` for the socket to become readable (or writable); false on a timeout.
bool Ready(int fd, short events, int ms) {
    pollfd p{fd, events, 0};
    // An error or hang-up on the socket also makes poll return above zero; the recv or send that
    // follows then reports it. An interrupted poll counts as a timeout.
    return ::poll(&p, 1, ms) > 0;
}

// Reads errno, so it must directly follow the failed call.
bool Retry() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

// False once the connection is gone (or the stop flag is set meanwhile).
bool SendAll(int fd, const char* data, std::size_t size, const std::atomic<bool>& stop) {
    while (size > 0 && !stop) {
        if (!Ready(fd, POLLOUT, 20)) continue;
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        } else if (n == 0 || !Retry()) {
            return false;
        }
    }
    // A stop that arrives after the last byte still counts as success.
    return size == 0;
}

}  // namespace

MisbehavingHttpServer::MisbehavingHttpServer(Answer answer, std::optional<std::int64_t> contentLength)
    : m_answer(answer), m_contentLength(contentLength) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays zero from the initialiser, so the system picks a free one and getsockname
    // reads it back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return;
    }
    m_listen = fd;
    m_port = ntohs(address.sin_port);
    // Started last, because Accept uses m_listen at once. On the early returns no thread runs and
    // m_listen stays -1.
    m_acceptor = std::thread([this] { Accept(); });
}

MisbehavingHttpServer::~MisbehavingHttpServer() {
    m_stop = true;
    // Joined before the lists are touched, so no client or worker can be added after the swap.
    if (m_acceptor.joinable()) m_acceptor.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_mutex);
        for (int fd : m_clients) ::shutdown(fd, SHUT_RDWR);
        // The workers are joined outside the lock, since each needs it to finish Serve.
        workers.swap(m_workers);
    }
    for (auto& worker : workers) worker.join();
    if (m_listen >= 0) ::close(m_listen);
}

void MisbehavingHttpServer::Accept() {
    while (!m_stop) {
        if (!Ready(m_listen, POLLIN, 20)) continue;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++m_connections;
        std::lock_guard lock(m_mutex);
        m_clients.push_back(fd);
        m_workers.emplace_back([this, fd] { Serve(fd); });
    }
}

void MisbehavingHttpServer::Serve(int fd) {
    // The request's head: read until its blank line (a body, if any, is left unread).
    std::string head;
    char buffer[4096];
    while (!m_stop && head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        if (!Ready(fd, POLLIN, 20)) continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    // A head cut short by a close, an error or the size limit gets no answer.
    bool open = !m_stop && head.find("\r\n\r\n") != std::string::npos;
    if (open && m_answer != Answer::Silent) {
        std::string status = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
        if (m_contentLength) status += "Content-Length: " + std::to_string(*m_contentLength) + "\r\n";
        status += "Connection: close\r\n\r\n";
        open = SendAll(fd, status.data(), status.size(), m_stop);
    }
    // Every byte is the same, so a partial send needs no offset: the next one starts at the
    // block's beginning again.
    std::vector<char> block(m_answer == Answer::Trickle ? 1 : 64 * 1024, 'x');
    while (open && !m_stop) {
        if (m_answer == Answer::Silent) {
            // Holds the connection open; a closed one ends the wait.
            if (!Ready(fd, POLLIN, 20)) continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && !Retry())) break;
            continue;
        }
        if (m_answer == Answer::Trickle) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!Ready(fd, POLLOUT, 20)) continue;
        const ssize_t n = ::send(fd, block.data(), block.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            // Counts body bytes the socket accepted, not headers. The announced length does not
            // end the loop.
            m_sent += n;
        } else if (n == 0 || !Retry()) {
            break;
        }
    }
    // Removal and close share one lock, so the destructor cannot shut down a descriptor number
    // that was already closed and reused.
    std::lock_guard lock(m_mutex);
    std::erase(m_clients, fd);
    ::close(fd);
}

}  // namespace platform::testing

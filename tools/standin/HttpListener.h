// HttpListener: the stand-in server's HTTP/1.1 side on a loopback socket, one request per
// connection. One thread reads every connection without blocking, under bounds on the size and
// the time of the request head and body; a complete request goes to a pool of workers that run
// the handler and write its answer. A slow client holds its own socket only, never a worker.
// Used by StandinServer; the request-head reader is also used by its tests.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/Result.h"
#include "tools/standin/StandinHandlers.h"

namespace standin {

// Connections waiting to be accepted.
inline constexpr int ListenBacklog = 128;
// The request line and headers, the empty line included: a longer head gets 431.
inline constexpr std::size_t MaxHeaderBytes = 16 * 1024;
// A request body (its Content-Length): a longer one gets 413 before it is read.
inline constexpr std::size_t MaxBodyBytes = 8 * 1024 * 1024;
// The whole head must arrive within this time of the connection's start, the whole body within
// BodyTimeout of the head's end; a connection that is slower is closed.
inline constexpr std::chrono::milliseconds HeaderTimeout{10'000};
inline constexpr std::chrono::milliseconds BodyTimeout{30'000};
// One write of an answer (a head, or an object's bytes) must be taken by the client within this.
inline constexpr std::chrono::milliseconds WriteTimeout{30'000};
// How long a refused request's client may still send before its connection is closed, so the
// refusal reaches it rather than being lost to a reset.
inline constexpr std::chrono::milliseconds RefusalLinger{1'000};
// Connections read at once; more wait in the listen backlog.
inline constexpr std::size_t MaxConnections = 256;
// Workers running handlers at once; further complete requests wait for one.
inline constexpr std::size_t MaxWorkers = 32;

struct HttpLimits {
    int Backlog = ListenBacklog;
    std::size_t HeaderBytes = MaxHeaderBytes;
    std::size_t BodyBytes = MaxBodyBytes;
    std::chrono::milliseconds HeaderTime = HeaderTimeout;
    std::chrono::milliseconds BodyTime = BodyTimeout;
    std::chrono::milliseconds WriteTime = WriteTimeout;
    std::chrono::milliseconds Linger = RefusalLinger;
    std::size_t Connections = MaxConnections;
    std::size_t Workers = MaxWorkers;
};

struct HttpRequest {
    std::string Method;
    std::string Path;    // the target up to its query, percent-decoded
    std::string Query;   // after '?', as sent
    HeaderList Headers;  // as received, in order
    std::string Body;
    // Case-insensitive; null when absent.
    const std::string* Find(std::string_view name) const;
};

// What a request head says about the request and its body.
struct RequestHead {
    int Refusal = 0;     // 0: well formed; else the status to answer with (400, 413)
    std::string Reason;  // why it is refused
    std::size_t BodyLength = 0;
    bool ExpectContinue = false;
};

// Reads a head (the request line and headers, without the empty line) into the request's
// method, path, query and headers. A body is framed by Content-Length only: a request other
// than GET or HEAD without one, a malformed or contradicting one, or a Transfer-Encoding is
// refused with 400; a length past maxBody with 413.
RequestHead ReadRequestHead(std::string_view head, std::size_t maxBody, HttpRequest& into);

// The status line and headers of an answer, with its Content-Length and "Connection: close".
std::string ResponseHead(int status, const HeaderList& headers, std::size_t contentLength);

// A worker's hold on one connection while its handler answers.
class HttpReply {
public:
    HttpReply(int fd, std::chrono::milliseconds writeTime, const std::atomic<bool>& stopping)
        : m_fd(fd), m_writeTime(writeTime), m_stopping(stopping) {}
    // Writes all of the bytes; false once the client is gone, a write outlasted the write time
    // or the listener is stopping.
    bool Send(std::string_view bytes);

private:
    int m_fd;
    std::chrono::milliseconds m_writeTime;
    const std::atomic<bool>& m_stopping;
    bool m_broken = false;
};

class HttpListener {
public:
    using Handler = std::function<void(const HttpRequest&, HttpReply&)>;

    explicit HttpListener(HttpLimits limits = {});
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    // Listens on a numeric address ("127.0.0.1", "::1") or "localhost"; port 0 takes a free
    // port. Clients may connect from here on; they are read once Start runs.
    platform::Status Bind(const std::string& host, int port);
    int Port() const { return m_port; }
    // Reads requests on its own thread and answers them through the handler on the workers.
    void Start(Handler handler);
    // Closes the socket and every connection, waits for the handlers running; safe to call twice.
    void Stop();

private:
    struct Job {
        int Fd = -1;
        HttpRequest Request;
    };
    void ReadLoop();
    void Hand(Job job);
    void Work();

    HttpLimits m_limits;
    Handler m_handler;
    int m_listenFd = -1;
    int m_wakeFd = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_reader;

    std::mutex m_jobsMutex;
    std::condition_variable m_jobsReady;
    std::deque<Job> m_jobs;
    std::vector<std::thread> m_workers;
    std::size_t m_idleWorkers = 0;
};

}  // namespace standin

/*
 * Answers HTTP/1 requests, one per connection, with one reading thread and a growing set of
 * workers. ReadLoop polls the sockets and gathers each request; once the body is whole, Hand
 * passes descriptor and request to the job queue, and from then on a worker owns the descriptor,
 * runs the handler and closes it. Requests that cannot be taken are refused by the reading thread
 * itself and reach no worker. The queue and the idle count are shared under m_jobsMutex. Bind
 * comes before Start, and Stop ends the reader first, then the workers.
 */
#include "tools/standin/HttpListener.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <list>
#include <utility>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace standin {

namespace {

using Clock = std::chrono::steady_clock;

// Compares without regard to case, as header names need. The casts matter because tolower is
// undefined for negative char values; the size test comes first because std::equal is given no end
// for `b`.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

// Returns a view into the same text, so that text must outlive the result.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The -1 for any other character lets PercentDecoded test both digits before it uses either.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%41" becomes "A"; a '%' without two hexadecimal digits stays as it is.
std::string PercentDecoded(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // For "%41" the digits give 4 * 16 + 1 = 65, which is 'A'. Decoding is a single pass:
        // "%2541" becomes "%41" and stays so. A '+' is left alone.
        if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// A Refusal other than 0 marks a head that was not accepted; ReadLoop answers with this status and
// sends the reason as the body.
RequestHead Refuse(int status, std::string reason) {
    RequestHead head;
    head.Refusal = status;
    head.Reason = std::move(reason);
    return head;
}

// The phrase is there for human readers; a status not listed gets a filler word so the status line
// keeps its three parts.
const char* ReasonPhrase(int status) {
    switch (status) {
        case 100: return "Continue";
        case 200: return "OK";
        case 204: return "No Content";
        case 206: return "Partial Content";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 304: return "Not Modified";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 413: return "Payload Too Large";
        case 429: return "Too Many Requests";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        default: return "Status";
    }
}

// Where the empty line that ends a head starts, searching from `from`; npos when it has not come.
// Lines end with CRLF or a bare LF.
std::size_t HeadEnd(const std::string& in, std::size_t from, std::size_t& bodyStart) {
    // Each newline is tested for an empty line right after it. In "GET / HTTP/1.0\r\n\r\n" the
    // first newline is at 15, so the result is 16 and bodyStart is 18: the head keeps its last
    // line's newline and the empty line is left out.
    for (std::size_t i = in.find('\n', from); i != std::string::npos; i = in.find('\n', i + 1)) {
        if (i + 1 < in.size() && in[i + 1] == '\n') {
            bodyStart = i + 2;
            return i + 1;
        }
        if (i + 2 < in.size() && in[i + 1] == '\r' && in[i + 2] == '\n') {
            bodyStart = i + 3;
            return i + 1;
        }
    }
    return std::string::npos;
}

// Setting -1 makes a second call harmless, and ReadLoop takes it as the sign that a connection's
// entry can go.
void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// A connection the reading thread holds: its request while it arrives, or a refusal while it
// is written.
struct Connection {
    // Head leads to Body or to Refusing, and there is no way back. A connection whose body is
    // complete leaves the reading thread altogether.
    enum class Phase { Head, Body, Refusing };
    int Fd = -1;
    Phase Stage = Phase::Head;
    std::string In;
    // Where the next search for the head's end begins, so a head that trickles in is not searched
    // from its start each time.
    std::size_t Scanned = 0;
    std::size_t BodyStart = 0;
    std::size_t BodyLength = 0;
    HttpRequest Request;
    // Set anew on entering each phase, from HeaderTime, BodyTime or Linger. Arriving bytes do not
    // extend it, so a slow sender cannot hold its place by dripping.
    Clock::time_point Deadline;
    std::string Out;  // the refusal still to be written
    bool WriteShut = false;
};

}  // namespace

// The first of several equal names wins. The pointer goes into Headers and lasts until that list
// changes.
const std::string* HttpRequest::Find(std::string_view name) const {
    for (const auto& [k, v] : Headers)
        if (SameText(k, name)) return &v;
    return nullptr;
}

// Fills `into` while it parses, so after a refusal the request may be partly filled; look at
// Refusal before using it. The body length is returned, while reading the body is left to the
// caller.
RequestHead ReadRequestHead(std::string_view head, std::size_t maxBody, HttpRequest& into) {
    std::vector<std::string_view> lines;
    // Splits at LF and drops one CR before it. A newline at the very end adds no empty line: "GET
    // / HTTP/1.1\r\nHost: a\r\n" gives two lines.
    while (!head.empty()) {
        const auto eol = head.find('\n');
        std::string_view line = head.substr(0, eol);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (eol == std::string_view::npos) break;
        head.remove_prefix(eol + 1);
    }
    if (lines.empty()) return Refuse(400, "no request line");

    // METHOD SP TARGET SP HTTP/1.x
    const std::string_view requestLine = lines[0];
    const auto sp1 = requestLine.find(' ');
    const auto sp2 = sp1 == std::string_view::npos ? sp1 : requestLine.find(' ', sp1 + 1);
    // Exactly two spaces are taken. "GET /a b HTTP/1.1" has a third and is refused; a missing
    // first space carries npos through sp2 into the same refusal.
    if (sp2 == std::string_view::npos || requestLine.find(' ', sp2 + 1) != std::string_view::npos)
        return Refuse(400, "the request line is not METHOD TARGET VERSION");
    const std::string_view method = requestLine.substr(0, sp1);
    // In "GET /x HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from 4:
    // "/x".
    const std::string_view target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string_view version = requestLine.substr(sp2 + 1);
    if (method.empty() || !std::all_of(method.begin(), method.end(), IsTokenChar))
        return Refuse(400, "the method is not a token");
    // This also turns away the full-URL and "*" forms of a target.
    if (target.empty() || target.front() != '/') return Refuse(400, "the target is not a path");
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return Refuse(400, "not an HTTP/1 request");
    into.Method = std::string(method);
    const auto question = target.find('?');
    // Split at '?' before decoding, so an encoded question mark stays in the path: "/a%3Fb?c=%41"
    // gives the path "/a?b" and the query "c=%41". The query is kept encoded.
    into.Path = PercentDecoded(target.substr(0, question));
    into.Query =
        question == std::string_view::npos ? std::string() : std::string(target.substr(question + 1));

    RequestHead result;
    // Empty means no Content-Length was seen, which is not the same as a length of 0: it matters
    // for methods other than GET and HEAD.
    std::optional<std::size_t> length;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.empty() || line.front() == ' ' || line.front() == '\t')
            return Refuse(400, "a folded or empty header line");
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return Refuse(400, "a header line without a name");
        const std::string_view name = line.substr(0, colon);
        // This also refuses a space before the colon, as in "Host : a", since a space is no token
        // character.
        if (!std::all_of(name.begin(), name.end(), IsTokenChar))
            return Refuse(400, "a header name that is not a token");
        const std::string_view value = Trim(line.substr(colon + 1));
        if (SameText(name, "Content-Length")) {
            std::size_t n = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // The number must fill the whole value. "12a" stops early, "-5" and "+5" do not parse,
            // and a number too large for size_t sets `ec`.
            if (value.empty() || ec != std::errc() || end != value.data() + value.size())
                return Refuse(400, "Content-Length is not a decimal number");
            // A repeated header with the same number is let through; differing numbers would leave
            // it open where the body ends.
            if (length && *length != n) return Refuse(400, "two Content-Length headers disagree");
            length = n;
        } else if (SameText(name, "Transfer-Encoding")) {
            // A chunked body has no length known in advance, which ReadLoop needs to tell when a
            // request is complete.
            return Refuse(400, "bodies are read by Content-Length only, not by Transfer-Encoding");
        } else if (SameText(name, "Expect")) {
            if (!SameText(value, "100-continue")) return Refuse(400, "an Expect other than 100-continue");
            result.ExpectContinue = true;
        }
        into.Headers.emplace_back(std::string(name), std::string(value));
    }
    // Methods are compared with case, as HTTP has it, so a "get" without a length is refused as
    // well.
    if (!length) {
        if (into.Method != "GET" && into.Method != "HEAD")
            return Refuse(400, "a " + into.Method + " request needs a Content-Length");
        length = 0;
    }
    // Decided from the announced length, before the body is gathered. A body of exactly maxBody
    // bytes is taken.
    if (*length > maxBody)
        return Refuse(413, "the body of " + std::to_string(*length) + " bytes is over the " +
                               std::to_string(maxBody) + " bytes taken");
    result.BodyLength = *length;
    return result;
}

// The caller must send exactly contentLength bytes after this head. Header names and values are
// copied as given, so they must hold no line breaks.
std::string ResponseHead(int status, const HeaderList& headers, std::size_t contentLength) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + ReasonPhrase(status) + "\r\n";
    for (const auto& [k, v] : headers) {
        // These two are written below from the real length and the one-request rule; a second copy
        // from the caller could contradict them.
        if (SameText(k, "Content-Length") || SameText(k, "Connection")) continue;
        out += k + ": " + v + "\r\n";
    }
    out += "Content-Length: " + std::to_string(contentLength) + "\r\nConnection: close\r\n\r\n";
    return out;
}

bool HttpReply::Send(std::string_view bytes) {
    // After one incomplete send the reply stays broken, so later pieces cannot follow a gap in the
    // answer.
    if (m_broken) return false;
    // One time limit for the whole call, however many pieces the bytes go out in.
    const auto deadline = Clock::now() + m_writeTime;
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error here, instead of a
        // SIGPIPE that would end the process by default.
        const ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // Looked at only when the socket takes no more, so during a stop a client that keeps
            // reading can still get its answer.
            if (left.count() <= 0 || m_stopping) break;
            // Short waits, so a stop is seen while a client does not read.
            pollfd p{m_fd, POLLOUT, 0};
            ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
            continue;
        }
        break;
    }
    // True means that the kernel took every byte, not that the client has received them.
    m_broken = !bytes.empty();
    return !m_broken;
}

HttpListener::HttpListener(HttpLimits limits) : m_limits(limits) {}

// Stop does nothing for a listener that was bound but not started, hence the closing here. The
// wake descriptor goes last because Stop writes to it.
HttpListener::~HttpListener() {
    Stop();
    CloseFd(m_listenFd);
    CloseFd(m_wakeFd);
}

platform::Status HttpListener::Bind(const std::string& host, int port) {
    if (port < 0 || port > 65535)
        return platform::MakeError(platform::ErrorCode::InvalidArgument,
                                   "the port " + std::to_string(port) + " is not from 0 to 65535");
    // Names are not looked up; "localhost" is the one exception and means the IPv4 address.
    const std::string numeric = host == "localhost" ? "127.0.0.1" : host;
    // Has room and alignment for either address family; `size` later tells bind which one was
    // filled in.
    sockaddr_storage address{};
    socklen_t size = 0;
    int family = AF_INET;
    if (auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
        inet_pton(AF_INET, numeric.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<std::uint16_t>(port));
        size = sizeof(sockaddr_in);
    } else if (auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
               inet_pton(AF_INET6, numeric.c_str(), &v6->sin6_addr) == 1) {
        family = AF_INET6;
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<std::uint16_t>(port));
        size = sizeof(sockaddr_in6);
    } else {
        return platform::MakeError(platform::ErrorCode::InvalidArgument, "not a numeric address: " + host);
    }
    const std::string where = host + ":" + std::to_string(port);
    // Non-blocking, so ReadLoop can accept until nothing is waiting without getting stuck.
    m_listenFd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        return platform::MakeError(platform::ErrorCode::Io,
                                   std::string("no socket: ") + std::strerror(errno));
    const int yes = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(m_listenFd, m_limits.Backlog) != 0) {
        // Saved before CloseFd, because close may overwrite errno.
        const int e = errno;
        CloseFd(m_listenFd);
        return platform::MakeError(platform::ErrorCode::Io, "cannot bind " + where + ": " + std::strerror(e));
    }
    // Asks for the bound address, since port 0 lets the system choose the number.
    sockaddr_storage bound{};
    socklen_t boundSize = sizeof(bound);
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&bound), &boundSize);
    m_port = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in*>(&bound)->sin_port
                                     : reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
    // Lets Stop wake the reading thread out of a poll that may have no time limit.
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd < 0) {
        CloseFd(m_listenFd);
        return platform::MakeError(platform::ErrorCode::Io,
                                   std::string("no eventfd: ") + std::strerror(errno));
    }
    return {};
}

// Does nothing if Bind has not succeeded or the reader already runs. The handler is stored before
// the thread exists. Several workers may call it at once, so it must cope with that.
void HttpListener::Start(Handler handler) {
    if (m_listenFd < 0 || m_reader.joinable()) return;
    m_handler = std::move(handler);
    m_reader = std::thread([this] { ReadLoop(); });
}

// Must not be called from the handler: a worker would then wait for itself to end.
void HttpListener::Stop() {
    if (!m_reader.joinable()) return;
    // Set before the wake-up is written, because ReadLoop tests it as soon as poll returns.
    m_stopping = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto woke = ::write(m_wakeFd, &one, sizeof(one));
    // The reader goes first: once it has ended nothing calls Hand, so the queue and the list of
    // workers can no longer grow.
    m_reader.join();
    {
        // With the lock held, no worker can be between testing its condition and starting to wait,
        // where the notification would be lost.
        std::lock_guard lock(m_jobsMutex);
        m_jobsReady.notify_all();
    }
    // Waits for handlers that are still running; jobs not yet taken are closed below without an
    // answer.
    for (auto& worker : m_workers) worker.join();
    m_workers.clear();
    for (Job& job : m_jobs) CloseFd(job.Fd);
    m_jobs.clear();
    CloseFd(m_listenFd);
}

// Workers are started on demand up to the limit, and at least one is allowed even when the limit
// is 0. A new worker waits for the mutex until this call returns.
void HttpListener::Hand(Job job) {
    std::lock_guard lock(m_jobsMutex);
    // Added before the comparison: with one idle worker, a single queued job starts no thread,
    // while a second one does.
    m_jobs.push_back(std::move(job));
    // Idle workers count down only as they wake: a queue longer than their number needs another.
    if (m_jobs.size() > m_idleWorkers && m_workers.size() < std::max<std::size_t>(m_limits.Workers, 1))
        m_workers.emplace_back([this] { Work(); });
    m_jobsReady.notify_one();
}

void HttpListener::Work() {
    std::unique_lock lock(m_jobsMutex);
    while (true) {
        ++m_idleWorkers;
        // The condition is tested again after each wake-up, so a stray one does no harm.
        m_jobsReady.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        --m_idleWorkers;
        // A stop comes before jobs still in the queue; Stop closes those itself.
        if (m_stopping) return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Released while the handler runs, so Hand and the other workers can go on meanwhile.
        lock.unlock();
        // The reply works on the job's descriptor, which is closed below, so the handler must not
        // keep it beyond its call. Nor may an exception leave the handler: nothing on this thread
        // catches it.
        HttpReply reply(job.Fd, m_limits.WriteTime, m_stopping);
        m_handler(job.Request, reply);
        // Bytes the client sent past its request are read away, so closing does not reset the
        // connection before the answer is taken.
        char scratch[4096];
        while (::recv(job.Fd, scratch, sizeof(scratch), MSG_DONTWAIT) > 0) {}
        CloseFd(job.Fd);
        // Taken again before the idle count and the queue are touched.
        lock.lock();
    }
}

void HttpListener::ReadLoop() {
    // A list, because `polled` keeps pointers to its elements while new connections are added in
    // the same round.
    std::list<Connection> connections;
    std::vector<pollfd> fds;
    std::vector<Connection*> polled;
    char buffer[64 * 1024];

    auto refuse = [&](Connection& c, int status, const std::string& reason) {
        c.Out = ResponseHead(status, {{"Content-Type", "text/plain"}}, reason.size()) + reason;
        c.Stage = Connection::Phase::Refusing;
        // A fresh limit for sending the refusal and waiting for the client to close.
        c.Deadline = Clock::now() + m_limits.Linger;
        c.In.clear();
    };
    // Takes in what has arrived; false when the connection is done with (closed or handed on).
    auto advance = [&](Connection& c) -> bool {
        if (c.Stage == Connection::Phase::Head) {
            std::size_t bodyStart = 0;
            const std::size_t end = HeadEnd(c.In, c.Scanned, bodyStart);
            if (end == std::string::npos) {
                // Applies while the end of the head is still missing; the test below covers a head
                // whose end arrived but lies too far in.
                if (c.In.size() > m_limits.HeaderBytes) {
                    refuse(c, 431,
                           "the request head is over " + std::to_string(m_limits.HeaderBytes) + " bytes");
                    return true;
                }
                // The last two bytes are searched again, since an ending may be split between
                // reads. If 100 bytes end in "\n\r", the newline is at 98 and the next search
                // starts there.
                c.Scanned = c.In.size() > 2 ? c.In.size() - 2 : 0;
                return true;
            }
            if (bodyStart > m_limits.HeaderBytes) {
                refuse(c, 431, "the request head is over " + std::to_string(m_limits.HeaderBytes) + " bytes");
                return true;
            }
            const RequestHead head =
                ReadRequestHead(std::string_view(c.In).substr(0, end), m_limits.BodyBytes, c.Request);
            if (head.Refusal != 0) {
                refuse(c, head.Refusal, head.Reason);
                return true;
            }
            // There is no return at the end of this branch: a request whose body came along with
            // its head, or has none, is handed on in the same call.
            c.Stage = Connection::Phase::Body;
            c.BodyStart = bodyStart;
            c.BodyLength = head.BodyLength;
            c.Deadline = Clock::now() + m_limits.BodyTime;
            // The go-ahead is left out when the body is already here. It is sent without waiting,
            // and its result is not looked at.
            if (head.ExpectContinue && c.In.size() - bodyStart < c.BodyLength) {
                static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
                ::send(c.Fd, kContinue.data(), kContinue.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            }
        }
        if (c.Stage == Connection::Phase::Body && c.In.size() - c.BodyStart >= c.BodyLength) {
            // Whatever follows the announced length is not treated as another request.
            c.Request.Body = c.In.substr(c.BodyStart, c.BodyLength);
            // The exchange leaves -1 behind, so the sweep in the main loop drops the entry without
            // closing the descriptor the worker now owns.
            Hand(Job{std::exchange(c.Fd, -1), std::move(c.Request)});
            return false;
        }
        return true;
    };

    while (!m_stopping) {
        fds.clear();
        polled.clear();
        // Slots 0 and 1 are fixed, so the connection at `polled[i]` has its result in `fds[i +
        // 2]`; both lists must be filled in step.
        fds.push_back({m_wakeFd, POLLIN, 0});
        // At the limit the listening socket is not watched for input, and further clients wait in
        // the kernel's queue instead of waking the loop.
        const bool accepting = connections.size() < m_limits.Connections;
        fds.push_back({m_listenFd, static_cast<short>(accepting ? POLLIN : 0), 0});
        auto next = Clock::time_point::max();
        for (Connection& c : connections) {
            short events = POLLIN;
            if (c.Stage == Connection::Phase::Refusing && !c.Out.empty()) events |= POLLOUT;
            fds.push_back({c.Fd, events, 0});
            polled.push_back(&c);
            next = std::min(next, c.Deadline);
        }
        // Without connections there is no deadline, and poll waits for a client or for Stop.
        int timeout = -1;
        if (next != Clock::time_point::max()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
            // The conversion cuts off fractions, so one is added: 250.7 ms left becomes 251, and
            // 0.4 becomes 1 instead of a string of zero waits. A deadline already past clamps to
            // 0.
            timeout = static_cast<int>(std::clamp<long long>(left.count() + 1, 0, 60'000));
        }
        // An interruption by a signal is no failure; the round goes on to the deadline checks.
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
        if (m_stopping) break;

        if (fds[1].revents & POLLIN) {
            // Takes all that wait, up to the limit. They are not in `polled` yet and are first
            // read in the next round.
            while (connections.size() < m_limits.Connections) {
                const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) break;
                Connection& c = connections.emplace_back();
                c.Fd = fd;
                c.Deadline = Clock::now() + m_limits.HeaderTime;
            }
        }
        const auto now = Clock::now();
        for (std::size_t i = 0; i < polled.size(); ++i) {
            Connection& c = *polled[i];
            const short revents = fds[i + 2].revents;
            bool keep = true;
            if (c.Stage == Connection::Phase::Refusing) {
                if (!c.Out.empty() && (revents & (POLLOUT | POLLERR | POLLHUP))) {
                    const ssize_t sent =
                        ::send(c.Fd, c.Out.data(), c.Out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                    if (sent > 0) c.Out.erase(0, static_cast<std::size_t>(sent));
                    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) keep = false;
                }
                // Once the refusal is out, only the sending side is closed. Closing fully with
                // unread input could reset the connection and cost the client the refusal.
                if (keep && c.Out.empty() && !c.WriteShut) {
                    ::shutdown(c.Fd, SHUT_WR);
                    c.WriteShut = true;
                }
                // Whatever still comes is read away until the client closes or the time is up.
                if (keep && (revents & POLLIN)) {
                    const ssize_t got = ::recv(c.Fd, buffer, sizeof(buffer), 0);
                    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) keep = false;
                }
            } else if (revents & (POLLIN | POLLERR | POLLHUP)) {
                // Errors and hang-ups are read as well: recv then reports the error or the end,
                // after any bytes still waiting.
                const ssize_t got = ::recv(c.Fd, buffer, sizeof(buffer), 0);
                if (got > 0) {
                    c.In.append(buffer, static_cast<std::size_t>(got));
                    keep = advance(c);
                } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    keep = false;  // the client went away before its request was complete
                }
            }
            // Applies to all phases, but not to a connection just handed on, whose descriptor here
            // is -1.
            if (keep && c.Fd >= 0 && now >= c.Deadline) keep = false;  // too slow
            if (!keep) {
                CloseFd(c.Fd);
                c.Stage = Connection::Phase::Refusing;
                c.Out.clear();
            }
        }
        // Done after the loop, because `polled` points into the list until then.
        connections.remove_if([](const Connection& c) { return c.Fd < 0; });
    }
    // On a stop, unfinished requests and refusals are cut off without an answer.
    for (Connection& c : connections) CloseFd(c.Fd);
}

}  // namespace standin

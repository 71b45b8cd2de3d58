/*
 * Sends JSON commands to a running game over TCP, one object per line, and matches the replies by
 * request id. Call opens the connection on first use, adds the id and token, writes the line and
 * hands over to WaitFor, which takes lines from m_received until one carries the right id. Bytes
 * past that line stay in m_received for the next call, so buffer and socket belong together. The
 * sockets are non-blocking, and each wait on one goes through poll with a deadline. FindDevice
 * uses a connection of its own and only listens.
 */
#include "tools/author/AuthorClient.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "devtools/JsonObjectSplitter.h"
#include "platform/core/Text.h"
#include "platform/formats/Base64.h"

namespace author {

using platform::Error;
using platform::ErrorCode;
using platform::formats::JsonValue;

namespace {

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point until) {
    // Cut to whole milliseconds, so 0.9 ms left counts as 0. The result is never negative, because
    // poll takes a negative timeout as no limit at all.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// A connected socket within the time limit; an error naming the address otherwise.
platform::Result<int> ConnectTo(const Endpoint& e) {
    const std::string where = fmt::format("{}:{}", e.Host, e.Port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int rc = ::getaddrinfo(e.Host.c_str(), std::to_string(e.Port).c_str(), &hints, &found); rc != 0)
        return Error{ErrorCode::NotFound,
                     fmt::format("the host {} is not found: {}", e.Host, gai_strerror(rc))};
    // One deadline for all addresses of the host, set after the name lookup: time lost on the
    // first address is gone for the next.
    const Clock::time_point until = Clock::now() + e.Timeout;
    std::string failure = "no address";
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) continue;
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            rc = ::poll(&p, 1, RemainingMs(until));
            // Stands if poll runs out of time, so the failure then reads as a timeout. A writable
            // socket only means that the attempt has ended; SO_ERROR replaces this value with its
            // outcome, 0 for success.
            int soError = ETIMEDOUT;
            socklen_t length = sizeof soError;
            if (rc > 0) ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length);
            errno = soError;
            rc = soError == 0 ? 0 : -1;
        }
        if (rc != 0) {
            failure = std::strerror(errno);
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    if (fd < 0) return Error{ErrorCode::Io, fmt::format("cannot connect to {}: {}", where, failure)};
    return fd;
}

bool WriteAll(int fd, std::string_view bytes, Clock::time_point until) {
    while (!bytes.empty()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE, which by default ends the process.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, RemainingMs(until)) > 0) continue;
        }
        return false;
    }
    return true;
}

// Reads what arrives into `into` until `done` holds, the peer closes, or the time is up.
enum class ReadEnd { Done, Closed, TimedOut };
// The condition is tested before reading, so one already met costs no wait, and again when the
// peer closes, so it must bear repeated calls. A poll that times out or is interrupted goes back
// to the top, where the remaining time decides.
template <class Done>
ReadEnd ReadUntil(int fd, std::string& into, Clock::time_point until, Done done) {
    while (!done()) {
        const int wait = RemainingMs(until);
        if (wait == 0) return ReadEnd::TimedOut;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, wait) <= 0) continue;
        char buffer[16 * 1024];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return done() ? ReadEnd::Done : ReadEnd::Closed;
        into.append(buffer, static_cast<std::size_t>(n));
    }
    return ReadEnd::Done;
}

// The JSON string that starts at `from` (its opening quote), decoded; none when there is none.
std::optional<std::string> StringAt(const std::string& text, std::size_t from) {
    if (from >= text.size() || text[from] != '"') return std::nullopt;
    std::size_t end = from + 1;
    for (; end < text.size(); ++end) {
        if (text[end] == '\\') {
            // Skips the escaped character, so an escaped quote does not end the string: in "a\"b"
            // the backslash at 2 jumps over the quote at 3, and the closing quote is found at 5.
            ++end;
        } else if (text[end] == '"') {
            break;
        }
    }
    if (end >= text.size()) return std::nullopt;
    // Parsed without exceptions: bad JSON gives a discarded value, which fails the is_string test.
    const JsonValue value = JsonValue::parse(text.substr(from, end - from + 1), nullptr, false);
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

}  // namespace

AuthorClient::AuthorClient(Endpoint endpoint, platform::Secret token)
    : m_endpoint(std::move(endpoint)), m_token(std::move(token)) {}

AuthorClient::~AuthorClient() {
    if (m_fd >= 0) ::close(m_fd);
}

std::string AuthorClient::NextId() {
    // Counted over the process, so two clients of one process never share an id.
    static std::atomic<int> counter{0};
    // The process id keeps apart the ids of tools running side by side on one machine; process
    // 4321 starts with author-4321-1 and author-4321-2.
    return fmt::format("author-{}-{}", ::getpid(), ++counter);
}

platform::Status AuthorClient::Connect() {
    if (m_fd >= 0) return {};
    auto fd = ConnectTo(m_endpoint);
    if (!fd) return fd.Err();
    m_fd = *fd;
    return {};
}

// Cuts the fields out by exact key text, spaces included, without parsing the whole line. {
// "requestID" : "author-7-1", "success" : true, "result" : [1, 2] } gives that id, Success true
// and the Result text [1, 2], undecoded. A success may lack a result; a failure without a readable
// error string makes the whole line unreadable.
std::optional<Reply> AuthorClient::ParseReply(const std::string& line) {
    static constexpr std::string_view idKey = "\"requestID\" : ";
    static constexpr std::string_view successKey = "\"success\" : ";
    static constexpr std::string_view resultKey = ", \"result\" : ";
    static constexpr std::string_view errorKey = ", \"error\" : ";
    static constexpr std::string_view closing = " }";
    const std::size_t idAt = line.find(idKey);
    if (line.rfind("{ ", 0) != 0 || idAt == std::string::npos || line.size() < closing.size() ||
        line.compare(line.size() - closing.size(), closing.size(), closing) != 0)
        return std::nullopt;
    Reply reply;
    auto id = StringAt(line, idAt + idKey.size());
    if (!id) return std::nullopt;
    reply.RequestId = *id;
    const std::size_t successAt = line.find(successKey);
    if (successAt == std::string::npos) return std::nullopt;
    reply.Success = line.compare(successAt + successKey.size(), 4, "true") == 0;
    const std::size_t body = line.size() - closing.size();
    if (reply.Success) {
        if (const std::size_t at = line.find(resultKey, successAt); at != std::string::npos)
            reply.Result = line.substr(at + resultKey.size(), body - at - resultKey.size());
    } else {
        const std::size_t at = line.find(errorKey, successAt);
        if (at == std::string::npos) return std::nullopt;
        auto error = StringAt(line, at + errorKey.size());
        if (!error) return std::nullopt;
        reply.Error = *error;
    }
    return reply;
}

platform::Result<Reply> AuthorClient::WaitFor(const std::string& requestId, const std::string& pingId) {
    // Set once for the whole wait, so replies that are passed over do not extend it.
    const Clock::time_point until = Clock::now() + m_endpoint.Timeout;
    for (;;) {
        // A complete line left from an earlier read is used before the socket is read again.
        std::size_t end = m_received.find('\n');
        const ReadEnd ended =
            end != std::string::npos ? ReadEnd::Done : ReadUntil(m_fd, m_received, until, [&] {
                return m_received.find('\n') != std::string::npos;
            });
        if (ended == ReadEnd::TimedOut)
            return Error{
                ErrorCode::State,
                fmt::format("no reply from {}:{} within {} s: is the game running with --authoring, and "
                            "does it have the same pairing token?",
                            m_endpoint.Host, m_endpoint.Port, m_endpoint.Timeout.count() / 1000.0)};
        end = m_received.find('\n');
        if (end == std::string::npos)
            return Error{ErrorCode::Io, fmt::format("{}:{} closed the connection before replying",
                                                    m_endpoint.Host, m_endpoint.Port)};
        const std::string line = m_received.substr(0, end);
        // Only this line is taken off. When a command sent with a Ping answers an error, the
        // Ping's own reply may still follow, and the next call passes over it by its id.
        m_received.erase(0, end + 1);
        auto reply = ParseReply(line);
        if (!reply)
            return Error{ErrorCode::Format,
                         fmt::format("an unreadable reply: {}", platform::Text::Printable(line))};
        // A reply to an earlier request that timed out on this connection is passed over.
        if (reply->RequestId == requestId || (!pingId.empty() && reply->RequestId == pingId)) return *reply;
    }
}

platform::Result<Reply> AuthorClient::Call(JsonValue command, bool expectsReply) {
    if (auto connected = Connect(); !connected) return connected.Err();
    const std::string id = NextId();
    command["requestID"] = id;
    command["token"] = m_token.Reveal();
    // An indent of -1 writes a single line, and newlines inside strings are escaped, so the one
    // added here ends the message. Invalid UTF-8 is replaced, where the default handler would
    // throw.
    std::string wire = command.dump(-1, ' ', false, JsonValue::error_handler_t::replace) + "\n";
    std::string pingId;
    if (!expectsReply) {
        // The Ping travels right behind the command, so there is a reply to wait for even when the
        // command itself stays silent.
        pingId = NextId();
        JsonValue ping = {{"cmd_", "Ping"}, {"requestID", pingId}, {"token", m_token.Reveal()}};
        wire += ping.dump() + "\n";
    }
    if (!WriteAll(m_fd, wire, Clock::now() + m_endpoint.Timeout))
        return Error{ErrorCode::Io, fmt::format("sending to {}:{} failed: {}", m_endpoint.Host,
                                                m_endpoint.Port, std::strerror(errno))};
    // A command that gets no reply may still answer an error (a refused name, an unreadable
    // file): whichever of the two replies comes first is the answer.
    auto reply = WaitFor(id, pingId);
    // When the Ping's reply came first, the result is the Ping's and not the command's; callers
    // get only success or the error.
    if (reply && !expectsReply) reply->Result.clear();
    return reply;
}

platform::Result<Reply> AuthorClient::StartManifest(const std::string& manifest, int episode, int chapter,
                                                    int command) {
    // Base64 carries the manifest's bytes unchanged inside a JSON string. Success here means that
    // the Ping was answered before any error from the loading; only then is Start sent.
    auto loaded = Call({{"cmd_", "LoadManifestBase64"},
                        {"manifest", platform::formats::Base64::Encode(std::string_view(manifest))}},
                       false);
    if (!loaded || !loaded->Success) return loaded;
    return Call({{"cmd_", "Start"}, {"episode", episode}, {"chapter", chapter}, {"command", command}}, false);
}

platform::Result<std::string> AuthorClient::FindDevice(const Endpoint& announcer) {
    auto fd = ConnectTo(announcer);
    if (!fd) return fd.Err();
    game::JsonObjectSplitter splitter(64 * 1024);
    std::vector<std::string> objects;
    std::string received;
    const ReadEnd ended = ReadUntil(*fd, received, Clock::now() + announcer.Timeout, [&] {
        // Each chunk is fed once and then cleared, so the repeated call at close feeds an empty
        // string. Ending on Broken with no object collected leads to the Format error below.
        splitter.Feed(received, objects);
        received.clear();
        return !objects.empty() || splitter.Broken();
    });
    ::close(*fd);
    if (ended == ReadEnd::TimedOut)
        return Error{ErrorCode::State, fmt::format("no announcement from {}:{} within {} s", announcer.Host,
                                                   announcer.Port, announcer.Timeout.count() / 1000.0)};
    if (objects.empty())
        return Error{ErrorCode::Format,
                     fmt::format("{}:{} sent no device name", announcer.Host, announcer.Port)};
    const JsonValue value = JsonValue::parse(objects.front(), nullptr, false);
    const auto name = value.is_object() ? value.find("deviceName") : value.end();
    if (!value.is_object() || name == value.end() || !name->is_string())
        return Error{ErrorCode::Format, fmt::format("an unreadable announcement: {}",
                                                    platform::Text::Printable(objects.front()))};
    return name->get<std::string>();
}

}  // namespace author

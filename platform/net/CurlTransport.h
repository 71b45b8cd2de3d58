// CurlTransport: the API client's and the downloads' HTTP exchanges over libcurl's multi
// interface. Transfers run on the transport's own thread, which sleeps in the multi handle's
// poll until a socket is ready or a request arrives, so they move at the network's pace rather
// than the frame rate; Poll() on the main thread hands finished exchanges over, so every result
// is seen and every callback runs on the main thread. HTTPS verifies peer and host; plain HTTP
// is refused unless the host is a loopback address and AllowInsecureLoopback is set. Log lines
// name the method, host and path only, never a header value or a body.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace platform::net {

struct HttpRequest {
    std::string Method = "POST";
    std::string Url;
    std::vector<std::pair<std::string, std::string>> Headers;
    std::vector<std::uint8_t> Body;
    // Computes the body's MD5 while it arrives (HttpExchange::BodyMd5).
    bool DigestBody = false;
    // When set, the body goes to this file instead of HttpExchange::Body: it is written beside
    // the file on the transport's thread while it arrives and replaces the file (atomically,
    // synced) only when the transfer succeeded and, with BodyFileDigestHeader set, that
    // response header equals the body's MD5 in lower-case hexadecimal, character for character.
    // Otherwise the file stays as it was. HttpExchange::BodyFile tells which. Implies DigestBody.
    std::string BodyFile;
    std::string BodyFileDigestHeader;
};

enum class BodyFileResult {
    None,            // no body file was asked for, or the transfer failed
    Written,         // the file holds the body
    NoDigest,        // the response lacks the digest header
    DigestMismatch,  // the header names another digest
    WriteFailed,     // the file could not be written (the error says why)
};

// One exchange; completed by CurlTransport::Poll. Done turns true once, with either Error set
// (transport failure, refused address, or an HTTP status of 400 and above) or a response. The
// response fields are filled when Done turns true.
class HttpExchange {
public:
    bool Done = false;
    std::string Error;
    long ResponseCode = 0;
    std::vector<std::pair<std::string, std::string>> ResponseHeaders;  // names in lower case
    std::vector<std::uint8_t> Body;
    // Lower-case hexadecimal MD5 of the body, for a request with DigestBody; else empty.
    std::string BodyMd5;
    BodyFileResult BodyFile = BodyFileResult::None;

    // The announced body length; -1 while unknown.
    std::int64_t ExpectedBytes() const;
    // Body bytes received so far (a body file's bytes too).
    std::int64_t ReceivedBytes() const;
    // Received share of the body, 0 to 1; 0 while the length is unknown, 1 once done.
    float Progress() const;
    // Case-insensitive; the last value of a repeated header.
    std::optional<std::string> Header(std::string_view name) const;
    std::string BodyText() const { return {Body.begin(), Body.end()}; }

private:
    friend class CurlTransport;
    struct Transfer;
    std::shared_ptr<Transfer> m_transfer;  // null when refused and once done
    std::string m_method;
    std::string m_logTarget;
    std::int64_t m_expected = -1;  // kept once done
    std::int64_t m_received = 0;   // kept once done
};

class CurlTransport {
public:
    // Plain HTTP to 127.0.0.0/8, ::1 or localhost; the desktop's --allow-insecure-loopback.
    static inline bool AllowInsecureLoopback = false;
    static inline long ConnectTimeoutSeconds = 15;

    static CurlTransport& Instance();

    // Starts the transfer; a refused address completes with its error at the next Poll.
    std::shared_ptr<HttpExchange> Start(HttpRequest request);
    // Aborts a running transfer: it is done at once with the error "cancelled". Done ones stay.
    void Cancel(const std::shared_ptr<HttpExchange>& exchange);
    // Completes the exchanges whose transfers ended since the last call; never blocks.
    void Poll();
    std::size_t InFlight() const { return m_active.size() + m_refused.size(); }

    // Why the address may not be used; empty when it may.
    static std::string CheckAddress(std::string_view url);
    static bool IsLoopbackHost(std::string_view host);
    // "host[:port]/path" of a URL, without its query, for log lines.
    static std::string LogTarget(std::string_view url);

    ~CurlTransport();
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

private:
    using Transfer = HttpExchange::Transfer;

    CurlTransport();
    void Run();
    void Complete(HttpExchange& exchange, Transfer& transfer);

    // Main thread only.
    std::vector<std::shared_ptr<HttpExchange>> m_active;
    std::vector<std::shared_ptr<HttpExchange>> m_refused;

    // Shared with the transfer thread, under m_mutex.
    std::mutex m_mutex;
    std::vector<std::shared_ptr<Transfer>> m_toAdd;
    std::vector<std::shared_ptr<Transfer>> m_toCancel;
    std::vector<std::shared_ptr<Transfer>> m_finished;
    bool m_stop = false;

    void* m_multi = nullptr;  // used by the transfer thread, and by the wakeup
    std::thread m_thread;
};

}  // namespace platform::net

// HttpTransport: the API client's HTTP exchanges over libcurl's multi interface, driven from
// the frame loop by Poll() without blocking it. HTTPS verifies peer and host; plain HTTP is
// refused unless the host is a loopback address and AllowInsecureLoopback is set. Log lines
// name the method, host and path only, never a header value or a body.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

struct HttpRequest {
    std::string Method = "POST";
    std::string Url;
    std::vector<std::pair<std::string, std::string>> Headers;
    std::vector<std::uint8_t> Body;
};

// One exchange; filled by HttpTransport::Poll. Done turns true once, with either Error set
// (transport failure, refused address, or an HTTP status of 400 and above) or a response.
class HttpExchange {
public:
    bool Done = false;
    std::string Error;
    long ResponseCode = 0;
    std::vector<std::pair<std::string, std::string>> ResponseHeaders;  // names in lower case
    std::vector<std::uint8_t> Body;
    // The announced body length while the transfer runs; -1 while unknown.
    std::int64_t ExpectedBytes = -1;

    // Received share of the body, 0 to 1; 0 while the length is unknown, 1 once done.
    float Progress() const;
    // Case-insensitive; the last value of a repeated header.
    std::optional<std::string> Header(std::string_view name) const;
    std::string BodyText() const { return {Body.begin(), Body.end()}; }

    void* EasyHandle() const { return m_easy; }

private:
    friend class HttpTransport;
    HttpRequest m_request;
    void* m_easy = nullptr;
    void* m_headerList = nullptr;
};

class HttpTransport {
public:
    // Plain HTTP to 127.0.0.0/8, ::1 or localhost; the desktop's --allow-insecure-loopback.
    static inline bool AllowInsecureLoopback = false;
    static inline long ConnectTimeoutSeconds = 15;

    static HttpTransport& Instance();

    // Starts the transfer; a refused address completes with its error at the next Poll.
    std::shared_ptr<HttpExchange> Start(HttpRequest request);
    // Aborts a running transfer: it is done at once with the error "cancelled". Done ones stay.
    void Cancel(const std::shared_ptr<HttpExchange>& exchange);
    // Moves the transfers on and completes the finished ones; never blocks.
    void Poll();
    std::size_t InFlight() const { return m_active.size() + m_refused.size(); }

    // Why the address may not be used; empty when it may.
    static std::string CheckAddress(std::string_view url);
    static bool IsLoopbackHost(std::string_view host);
    // "host[:port]/path" of a URL, without its query, for log lines.
    static std::string LogTarget(std::string_view url);

    ~HttpTransport();

private:
    HttpTransport();
    void Finish(const std::shared_ptr<HttpExchange>& exchange, int curlCode);

    void* m_multi = nullptr;
    std::vector<std::shared_ptr<HttpExchange>> m_active;
    std::vector<std::shared_ptr<HttpExchange>> m_refused;
};

}  // namespace game

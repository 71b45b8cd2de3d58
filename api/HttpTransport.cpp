#include "api/HttpTransport.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <algorithm>
#include <cctype>

#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"

namespace game {

using platform::log::Log;

namespace {

const bool kResetRegistered = (platform::StaticRegistry::Add([] {
                                   HttpTransport::AllowInsecureLoopback = false;
                                   HttpTransport::ConnectTimeoutSeconds = 15;
                               }),
                               true);

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

struct UrlParts {
    std::string Scheme;
    std::string Host;  // without brackets
    std::string HostPort;
    std::string Path;
};

std::optional<UrlParts> SplitUrl(std::string_view url) {
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0) return std::nullopt;
    UrlParts parts;
    parts.Scheme = Lower(url.substr(0, schemeEnd));
    std::string_view rest = url.substr(schemeEnd + 3);
    const auto pathStart = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, pathStart);
    if (authority.find('@') != std::string_view::npos) return std::nullopt;  // no user info
    parts.HostPort = std::string(authority);
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        parts.Host = std::string(authority.substr(1, close - 1));
    } else {
        parts.Host = std::string(authority.substr(0, authority.find(':')));
    }
    if (parts.Host.empty()) return std::nullopt;
    if (pathStart != std::string_view::npos) {
        std::string_view path = rest.substr(pathStart);
        parts.Path = std::string(path.substr(0, path.find_first_of("?#")));
    }
    return parts;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* exchange = static_cast<HttpExchange*>(user);
    auto& body = exchange->Body;
    if (body.empty()) {
        curl_off_t length = -1;
        if (curl_easy_getinfo(static_cast<CURL*>(exchange->EasyHandle()), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T,
                              &length) == CURLE_OK &&
            length > 0) {
            exchange->ExpectedBytes = length;
            // A large announced body is grown into once rather than copied on every doubling.
            body.reserve(static_cast<std::size_t>(std::min<curl_off_t>(length, curl_off_t{1} << 30)));
        }
    }
    body.insert(body.end(), data, data + size * count);
    return size * count;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* headers = static_cast<std::vector<std::pair<std::string, std::string>>*>(user);
    std::string_view line(data, size * count);
    // A new status line (after an interim 1xx answer) starts the header set again.
    if (line.rfind("HTTP/", 0) == 0) {
        headers->clear();
        return size * count;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return size * count;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
        value.remove_suffix(1);
    headers->emplace_back(Lower(line.substr(0, colon)), std::string(value));
    return size * count;
}

}  // namespace

float HttpExchange::Progress() const {
    if (Done) return 1.0f;
    if (ExpectedBytes <= 0) return 0.0f;
    return std::min(
        1.0f, static_cast<float>(static_cast<double>(Body.size()) / static_cast<double>(ExpectedBytes)));
}

std::optional<std::string> HttpExchange::Header(std::string_view name) const {
    const std::string key = Lower(name);
    std::optional<std::string> found;
    for (const auto& [k, v] : ResponseHeaders)
        if (k == key) found = v;
    return found;
}

HttpTransport& HttpTransport::Instance() {
    static HttpTransport transport;
    return transport;
}

HttpTransport::HttpTransport() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_multi = curl_multi_init();
}

HttpTransport::~HttpTransport() {
    for (auto& exchange : m_active) {
        curl_multi_remove_handle(static_cast<CURLM*>(m_multi), static_cast<CURL*>(exchange->m_easy));
        curl_easy_cleanup(static_cast<CURL*>(exchange->m_easy));
        curl_slist_free_all(static_cast<curl_slist*>(exchange->m_headerList));
    }
    curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

bool HttpTransport::IsLoopbackHost(std::string_view host) {
    const std::string h = Lower(host);
    if (h == "localhost" || h == "::1") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    return false;
}

std::string HttpTransport::CheckAddress(std::string_view url) {
    const auto parts = SplitUrl(url);
    if (!parts) return "The address is no absolute http or https URL";
    if (parts->Scheme == "https") return {};
    if (parts->Scheme != "http") return "Only https addresses are allowed";
    if (!IsLoopbackHost(parts->Host)) return "Plain http is refused for a host that is not loopback";
    if (!AllowInsecureLoopback) return "Plain http to loopback needs the insecure-loopback setting";
    return {};
}

std::string HttpTransport::LogTarget(std::string_view url) {
    const auto parts = SplitUrl(url);
    return parts ? parts->HostPort + parts->Path : std::string("<bad address>");
}

std::shared_ptr<HttpExchange> HttpTransport::Start(HttpRequest request) {
    auto exchange = std::make_shared<HttpExchange>();
    exchange->m_request = std::move(request);
    const HttpRequest& req = exchange->m_request;
    if (std::string refusal = CheckAddress(req.Url); !refusal.empty()) {
        exchange->Error = refusal;
        m_refused.push_back(exchange);
        return exchange;
    }
    CURL* easy = curl_easy_init();
    if (!easy) {
        exchange->Error = "The HTTP client could not start a transfer";
        m_refused.push_back(exchange);
        return exchange;
    }
    curl_easy_setopt(easy, CURLOPT_URL, req.Url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    if (req.Method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, req.Body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.Body.size()));
    } else if (req.Method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, req.Method.c_str());
    }
    curl_slist* list = nullptr;
    for (const auto& [name, value] : req.Headers)
        list = curl_slist_append(list, (name + ": " + value).c_str());
    list = curl_slist_append(list, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, exchange.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &exchange->ResponseHeaders);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, exchange.get());
    exchange->m_easy = easy;
    exchange->m_headerList = list;
    curl_multi_add_handle(static_cast<CURLM*>(m_multi), easy);
    m_active.push_back(exchange);
    return exchange;
}

void HttpTransport::Cancel(const std::shared_ptr<HttpExchange>& exchange) {
    if (!exchange || exchange->Done) return;
    if (auto it = std::find(m_refused.begin(), m_refused.end(), exchange); it != m_refused.end())
        m_refused.erase(it);
    if (auto it = std::find(m_active.begin(), m_active.end(), exchange); it != m_active.end()) {
        m_active.erase(it);
        CURL* easy = static_cast<CURL*>(exchange->m_easy);
        curl_multi_remove_handle(static_cast<CURLM*>(m_multi), easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(static_cast<curl_slist*>(exchange->m_headerList));
        exchange->m_easy = nullptr;
        exchange->m_headerList = nullptr;
    }
    exchange->m_request = {};
    exchange->Error = "cancelled";
    exchange->Done = true;
}

void HttpTransport::Poll() {
    for (auto& refused : m_refused) {
        Log::Warning("HTTP {} {} refused: {}", refused->m_request.Method, LogTarget(refused->m_request.Url),
                     refused->Error);
        refused->Done = true;
    }
    m_refused.clear();
    if (m_active.empty()) return;
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(m_multi), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(m_multi), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        HttpExchange* raw = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
        auto it = std::find_if(m_active.begin(), m_active.end(), [&](auto& e) { return e.get() == raw; });
        if (it == m_active.end()) continue;
        std::shared_ptr<HttpExchange> exchange = *it;
        m_active.erase(it);
        Finish(exchange, msg->data.result);
    }
}

void HttpTransport::Finish(const std::shared_ptr<HttpExchange>& exchange, int curlCode) {
    CURL* easy = static_cast<CURL*>(exchange->m_easy);
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &exchange->ResponseCode);
    if (curlCode != CURLE_OK) {
        exchange->Error = curl_easy_strerror(static_cast<CURLcode>(curlCode));
    } else if (exchange->ResponseCode >= 400) {
        exchange->Error = "HTTP/1.1 " + std::to_string(exchange->ResponseCode);
    }
    curl_multi_remove_handle(static_cast<CURLM*>(m_multi), easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(static_cast<curl_slist*>(exchange->m_headerList));
    exchange->m_easy = nullptr;
    exchange->m_headerList = nullptr;
    if (!exchange->Error.empty())
        Log::Warning("HTTP {} {} failed: {}", exchange->m_request.Method, LogTarget(exchange->m_request.Url),
                     exchange->Error);
    // The request's headers carry the bearer token; nothing keeps them past the transfer.
    exchange->m_request = {};
    exchange->Done = true;
}

}  // namespace game

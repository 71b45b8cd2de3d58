/*
 * Picks the process's transport and judges URLs by their text alone, without resolving a name.
 * SplitUrl cuts an address into its parts or refuses it, and CheckAddress, IsWebAddress and
 * LogTarget all build on that result, so an address malformed for one is malformed for the others.
 * The installed transport and the loopback setting are process-wide and go back to their defaults
 * with the static reset.
 */
#include "platform/net/ITransport.h"

#include <arpa/inet.h>

#include <optional>

#include "platform/core/StaticRegistry.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/ExchangeCompletion.h"

namespace platform::net {

namespace {

// Not owned; null makes Current() fall back to the libcurl transport.
ITransport* g_current = nullptr;

PF_STATIC_RESET(ITransport_Reset, [] {
    ITransport::AllowInsecureLoopback = false;
    g_current = nullptr;
});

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
    parts.Scheme = ExchangeCompletion::Lower(url.substr(0, schemeEnd));
    std::string_view rest = url.substr(schemeEnd + 3);
    // The authority ends at the first of these, so in "host:80?x=/b" the slash inside the query
    // does not count. When none is found, npos lets substr take the whole rest.
    const auto pathStart = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, pathStart);
    // Otherwise "localhost:80@other" would be judged as localhost although it names the host
    // other.
    if (authority.find('@') != std::string_view::npos) return std::nullopt;  // no user info
    parts.HostPort = std::string(authority);
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        // "[::1]:8080" gives "::1"; the brackets keep the address's own colons from being taken
        // for the port separator.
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

}  // namespace

ITransport& ITransport::Current() { return g_current ? *g_current : CurlTransport::Instance(); }

void ITransport::SetCurrent(ITransport* transport) { g_current = transport; }

bool ITransport::IsLoopbackHost(std::string_view host) {
    const std::string h = ExchangeCompletion::Lower(host);
    if (h == "localhost" || h == "::1") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    return false;
}

std::string ITransport::CheckAddress(std::string_view url) {
    const auto parts = SplitUrl(url);
    if (!parts) return "The address is no absolute http or https URL";
    if (parts->Scheme == "https") return {};
    if (parts->Scheme != "http") return "Only https addresses are allowed";
    // Tested before the setting, so AllowInsecureLoopback never opens plain http to another host.
    if (!IsLoopbackHost(parts->Host)) return "Plain http is refused for a host that is not loopback";
    if (!AllowInsecureLoopback) return "Plain http to loopback needs the insecure-loopback setting";
    return {};
}

bool ITransport::IsWebAddress(std::string_view url) {
    const auto parts = SplitUrl(url);
    return parts && (parts->Scheme == "http" || parts->Scheme == "https");
}

std::string ITransport::LogTarget(std::string_view url) {
    const auto parts = SplitUrl(url);
    // A refused URL is not echoed, since it may carry user info or a query.
    return parts ? parts->HostPort + parts->Path : std::string("<bad address>");
}

}  // namespace platform::net

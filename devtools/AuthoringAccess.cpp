/*
 * Decides which file names and addresses are accepted and makes foreign text fit for a log line.
 * An address passes through HostOf, which reduces it to a bare lower-case host or to an empty
 * string, and IsAllowedUrl then compares that host with loopback and with the one shared list,
 * g_allowedHosts. SetAllowedHosts replaces that list as a whole, storing entries in the same form
 * HostOf returns, so plain equality is enough. Refused names and lists go through LogText before
 * they reach an error or the log.
 */
#include "devtools/AuthoringAccess.h"

#include <utility>

#include "data/ResourceProvider.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Text.h"
#include "platform/log/Log.h"
#include "platform/net/ITransport.h"
#include "platform/storage/Paths.h"
#include "platform/storage/SafePath.h"

namespace game {

namespace fs = std::filesystem;
using platform::Text;
using platform::log::Log;

namespace {

std::vector<std::string> g_allowedHosts;
// After a reset the list is empty, which leaves loopback as the only allowed host.
PF_STATIC_RESET(AuthoringAccess_Reset, [] { g_allowedHosts.clear(); });

// Letters, digits, '.', '-' and, for IPv6 addresses, ':'.
bool IsHostText(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    for (const char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-' || c == ':';
        if (!ok) return false;
    }
    return true;
}

// The length of the UTF-8 sequence at the start of text, or 0 when it is not a valid one
// (overlong forms, surrogates and values past U+10FFFF are invalid).
std::size_t Utf8Length(std::string_view text, char32_t& codePoint) {
    // Reads the first byte unchecked, so text must not be empty; LogText calls it only while bytes
    // remain.
    const auto b0 = static_cast<unsigned char>(text[0]);
    if (b0 < 0x80) {
        codePoint = b0;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    // The high bits of the first byte give the length, the rest the top bits of the value. E3 81
    // 82 starts with 3, then becomes 0xC1 and at last 0x3042.
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        value = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        value = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        value = b0 & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80) return 0;
        value = (value << 6) | (b & 0x3F);
    }
    // Indexed by length: the smallest value that needs that many bytes. C0 80 decodes to 0, below
    // 0x80, so it is refused as overlong.
    static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < Smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    codePoint = value;
    return length;
}

}  // namespace

fs::path AuthoringAccess::DeveloperFolder() {
    return platform::storage::Paths::PersistentDataPath() / std::string(FolderName);
}

bool AuthoringAccess::IsPlainName(std::string_view name) { return ResourceProvider::IsSafeName(name); }

platform::Result<fs::path> AuthoringAccess::ResolveFile(std::string_view name) {
    // The name is checked before it is joined to the folder, and the error carries only its
    // cleaned form.
    if (!IsPlainName(name))
        return platform::MakeError(platform::ErrorCode::InvalidArgument,
                                   "\"" + LogText(name) + "\" is no plain file name");
    return platform::storage::SafePath::Join(DeveloperFolder(), name);
}

std::string AuthoringAccess::HostOf(std::string_view url) {
    for (const char c : url) {
        // char may be signed; without the cast, bytes from 0x80 up would be negative and count as
        // control characters.
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == 0x7F || c == '\\') return {};
    }
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return {};
    const std::string scheme = Text::ToLowerAscii(url.substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https") return {};
    std::string_view rest = url.substr(schemeEnd + 3);
    // Without a path, query or fragment, find_first_of gives npos and the whole rest is the
    // authority.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return {};
    std::string_view host;
    std::string_view port;
    // An IPv6 address has colons of its own, so its brackets mark where the host ends: "[::1]:80"
    // gives host "::1" and port "80".
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return {};
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return {};
            port = after.substr(1);
            if (port.empty()) return {};
        }
    } else {
        // "Tool.Example:8080" splits into "Tool.Example" and "8080". Without a colon, the host is
        // the whole authority and the port stays empty, which passes the checks below.
        const auto colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) {
            port = authority.substr(colon + 1);
            if (port.empty()) return {};
        }
        if (host.find(':') != std::string_view::npos) return {};
    }
    if (port.size() > 5) return {};
    for (const char c : port)
        if (c < '0' || c > '9') return {};
    if (!IsHostText(host)) return {};
    return Text::ToLowerAscii(host);
}

bool AuthoringAccess::IsAllowedUrl(std::string_view url) {
    const std::string host = HostOf(url);
    if (host.empty()) return false;
    if (platform::net::ITransport::IsLoopbackHost(host)) return true;
    // Only an exact match counts: "a.example" on the list does not admit "b.a.example".
    for (const std::string& allowed : g_allowedHosts)
        if (host == allowed) return true;
    return false;
}

bool AuthoringAccess::SetAllowedHosts(std::string_view commaList) {
    // Entries gather here first, so a refusal halfway leaves the list in use untouched.
    std::vector<std::string> hosts;
    commaList = Text::Trim(commaList);
    if (!commaList.empty()) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = commaList.find(',', start);
            std::string_view entry = Text::Trim(
                commaList.substr(start, comma == std::string_view::npos ? commaList.npos : comma - start));
            // HostOf returns IPv6 hosts without brackets, so a stored "[::1]" would never match.
            if (entry.size() >= 2 && entry.front() == '[' && entry.back() == ']')
                entry = entry.substr(1, entry.size() - 2);
            // An empty entry fails here too: "a.example," has one after its last comma, so the
            // whole list is refused.
            if (!IsHostText(entry)) {
                Log::Error("The allowed authoring hosts \"{}\" are refused: \"{}\" is no host name",
                           LogText(commaList), LogText(entry));
                return false;
            }
            hosts.push_back(Text::ToLowerAscii(entry));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
    }
    g_allowedHosts = std::move(hosts);
    return true;
}

const std::vector<std::string>& AuthoringAccess::AllowedHosts() { return g_allowedHosts; }

std::string AuthoringAccess::LogText(std::string_view peerText) {
    std::string out;
    out.reserve(peerText.size() < LogTextLimit ? peerText.size() : LogTextLimit);
    while (!peerText.empty()) {
        char32_t codePoint = 0;
        std::size_t length = Utf8Length(peerText, codePoint);
        std::string_view chunk = peerText.substr(0, length);
        if (length == 0) {
            length = 1;
            chunk = "?";
        } else if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F)) {
            // Drops the whole sequence: U+0085 is the two bytes C2 85, and both go.
            chunk = {};
        }
        // Checked before appending, so no character is split: of three-byte characters 85 fit, 255
        // bytes, and the next would make 258.
        if (out.size() + chunk.size() > LogTextLimit) break;
        out.append(chunk);
        peerText.remove_prefix(length);
    }
    return out;
}

}  // namespace game

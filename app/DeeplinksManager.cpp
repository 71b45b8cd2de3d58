/*
 * Takes the platform's waiting links once a frame and turns them into commands for AppManager. A
 * link goes from Update through onDeeplink to ParseLink, which has ReadLink split it and then
 * hands over the host with the arguments. ReadLink returns either a complete Link or an error, so
 * a malformed link adds no command at all. The parsing is static and touches no shared state;
 * AppManager is looked up only once a command is ready.
 */
#include "app/DeeplinksManager.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Text.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/services/IDeepLinkSource.h"
#include "platform/services/Services.h"

namespace game {

using platform::ErrorCode;
using platform::MakeError;
using platform::log::Log;

namespace {

bool IsSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Gives 0 to 15 for a digit in either case, so 'f' and 'F' are both 15; -1 tells PercentDecode
// that the character is no hexadecimal digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

platform::Error NotAUri(std::string_view why) {
    return platform::Error{ErrorCode::InvalidArgument, "the link is not a URI: " + std::string(why)};
}

// The host of an authority "[userinfo@]host[:port]", lower-case; fails for a port that is no
// number or a bracketed address without its closing bracket.
platform::Result<std::string> HostOf(std::string_view authority) {
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    std::string_view port;
    // Brackets are handled first because the address inside has colons of its own: "[::1]:80"
    // gives the host "[::1]" and the port "80", while a split at the last colon would cut "[::1]"
    // apart.
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return NotAUri("an address in brackets is not closed");
        host = authority.substr(0, close + 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return NotAUri("text follows the bracketed address");
            port = rest.substr(1);
        }
    } else if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    // An absent or empty port passes, as all_of holds for an empty range; the port is checked and
    // then dropped.
    if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return NotAUri("the port is not a number");
    return platform::Text::ToLowerAscii(host);
}

}  // namespace


void DeeplinksManager::Awake() {
    if (DestroyIfNotInstance()) return;
}

void DeeplinksManager::Update() {
    for (const std::string& link : platform::services::Services::DeepLinks().TakeLinks()) onDeeplink(link);
}

void DeeplinksManager::onDeeplink(const std::string& link) { ParseLink(link); }

void DeeplinksManager::ParseLink(const std::string& link) {
    if (link.empty()) return;
    auto read = ReadLink(link);
    if (!read) {
        Log::Error("The link '{}' is dropped: {}", platform::Text::Printable(link), read.Message());
        return;
    }
    // A link such as "app:page" is well formed but has no host, so it names no command and is
    // dropped without a log entry.
    if (read->Host.empty()) return;
    AppManager* app = AppManager::Instance();
    if (!app) {
        Log::Warning("The link's command '{}' is dropped: there is no application manager",
                     platform::Text::Printable(read->Host));
        return;
    }
    app->AddCommand(read->Host, std::move(read->Arguments));
}

platform::Result<DeeplinksManager::Link> DeeplinksManager::ReadLink(std::string_view link) {
    // The cast keeps bytes of 0x80 and above from comparing as negative where char is signed; they
    // are let through.
    for (const char c : link)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return NotAUri("it holds a space or a control character");
    const auto colon = link.find(':');
    if (colon == std::string_view::npos || colon == 0) return NotAUri("it has no scheme");
    const std::string_view scheme = link.substr(0, colon);
    if (!std::isalpha(static_cast<unsigned char>(scheme.front())) ||
        !std::all_of(scheme.begin(), scheme.end(), IsSchemeChar))
        return NotAUri("its scheme is not letters, digits, '+', '-' and '.' from a letter on");
    std::string_view rest = link.substr(colon + 1);
    // The fragment goes first, so a '?' or '&' after the '#' is not taken for part of the query.
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);

    Link out;
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto end = rest.find_first_of("/?");
        auto host = HostOf(rest.substr(0, end));
        if (!host) return host.Err();
        out.Host = std::move(*host);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    const auto question = rest.find('?');
    std::string_view query = question == std::string_view::npos ? std::string_view() : rest.substr(question);
    while (query.starts_with('?')) query.remove_prefix(1);
    if (query.empty()) return out;

    std::size_t start = 0;
    // One pass for each piece between '&'s. "a=1&b&c=2=3" gives a the value "1", b no value, and c
    // the value "2", since a second '=' ends the value. An empty piece gives an empty key without
    // a value.
    while (true) {
        const auto amp = query.find('&', start);
        const std::string_view piece = query.substr(start, amp == std::string_view::npos ? amp : amp - start);
        const auto eq = piece.find('=');
        std::string key(piece.substr(0, eq));
        std::optional<std::string> value;
        if (eq != std::string_view::npos) {
            std::string_view second = piece.substr(eq + 1);
            second = second.substr(0, second.find('='));
            // Decoding comes after the splits, so "%26" and "%3D" in a value become '&' and '='
            // without cutting it.
            value = PercentDecode(second);
        }
        // A repeat fails the whole link rather than letting one value win. Keys are compared as
        // written, so "a" and "%61" count as different.
        if (out.Arguments.count(key))
            return platform::Error{ErrorCode::InvalidArgument,
                                   "the query gives the key '" + platform::Text::Printable(key) + "' twice"};
        out.Arguments.emplace(std::move(key), std::move(value));
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    return out;
}

std::string DeeplinksManager::PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie within the text: "%41" gives 'A' (4 * 16 + 1 = 65), while "%4" and
        // "%zz" are copied as they stand. The output is not scanned again, so "%2541" ends as
        // "%41".
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace game

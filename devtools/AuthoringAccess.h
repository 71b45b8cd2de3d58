// AuthoringAccess: what the authoring tool may reach and how its text is logged. Names of files
// it sends are plain relative names, files it names live in the developer folder ("authoring"
// in the data folder), addresses it sends are http/https on a loopback host or an allowed host,
// and text it sent is logged cut and cleaned. Used by the command bridge and the authoring link.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace game {

class AuthoringAccess {
public:
    static constexpr std::string_view FolderName = "authoring";
    // The longest peer text written to the log, in bytes.
    static constexpr std::size_t LogTextLimit = 256;

    // The data folder's "authoring" folder (nothing is created here).
    static std::filesystem::path DeveloperFolder();

    // A '/'-separated relative name whose segments are letters, digits, '.', '_' and '-', never
    // "." or "..": no absolute path, no scheme, no backslash, no empty segment.
    static bool IsPlainName(std::string_view name);
    // The file a plain name gives under the developer folder; an error naming the refused
    // name (cleaned for the log) otherwise.
    static platform::Result<std::filesystem::path> ResolveFile(std::string_view name);

    // True for an absolute http or https address whose host is loopback (127.0.0.0/8, ::1,
    // localhost) or on the allowed hosts; no user info, whitespace, control characters or
    // backslashes anywhere, a port only of digits.
    static bool IsAllowedUrl(std::string_view url);
    // The host of such an address (without brackets, in lower case); empty when it has none.
    static std::string HostOf(std::string_view url);

    // The allowed hosts from a comma-separated list ("a.example,10.0.0.2"), lower-cased; an
    // empty list allows loopback only. A list with an empty or malformed entry is refused
    // whole (logged) and the previous list stays.
    static bool SetAllowedHosts(std::string_view commaList);
    static const std::vector<std::string>& AllowedHosts();

    // Peer text for a log line: control characters (C0, DEL, C1) removed, invalid UTF-8 bytes
    // as '?', cut at a character boundary to at most LogTextLimit bytes.
    static std::string LogText(std::string_view peerText);
};

}  // namespace game

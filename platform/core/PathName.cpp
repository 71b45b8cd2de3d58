/*
 * Turns a name from outside into checked path components, or into an error whose text can be
 * printed. Relative cuts its input at each '/' and hands the pieces to Component, which refuses a
 * piece or returns a copy of it. The first refusal ends the walk, and Shown escapes the name for
 * the message.
 */
#include "platform/core/PathName.h"

#include <fmt/format.h>

namespace platform {

std::string PathName::Shown(std::string_view name) {
    std::string out;
    // With a signed char, bytes from 0x80 up would be negative and pass for control characters; as
    // unsigned, UTF-8 bytes go through unchanged.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f)
            out += fmt::format("\\x{:02x}", c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

Result<std::string> PathName::Component(std::string_view name) {
    if (name.empty()) return MakeError(ErrorCode::InvalidArgument, "empty path component");
    if (name == "." || name == "..")
        return MakeError(ErrorCode::InvalidArgument,
                         fmt::format("path component \"{}\" is not allowed", name));
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return MakeError(
                ErrorCode::InvalidArgument,
                fmt::format("path component \"{}\" holds a separator or control character", Shown(name)));
    }
    return std::string(name);
}

Result<std::vector<std::string>> PathName::Relative(std::string_view relative) {
    if (relative.empty()) return MakeError(ErrorCode::InvalidArgument, "empty relative path");
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = relative.find('/', start);
        std::string_view part =
            relative.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        auto checked = Component(part);
        if (!checked)
            return MakeError(ErrorCode::InvalidArgument,
                             fmt::format("unsafe path \"{}\": {}", Shown(relative), checked.Message()));
        parts.push_back(std::move(*checked));
        // Tested after the piece is checked, so "a/" still has its empty last piece refused.
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

}  // namespace platform

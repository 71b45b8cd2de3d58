#include "platform/storage/SafePath.h"

#include <fmt/format.h>

#include <algorithm>

namespace platform::storage {

namespace fs = std::filesystem;

namespace {

// Printable form of a refused name for error texts: control bytes as \xNN.
std::string Shown(std::string_view name) {
    std::string out;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f)
            out += fmt::format("\\x{:02x}", c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

}  // namespace

Result<std::string> SafePath::Component(std::string_view name) {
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

Result<fs::path> SafePath::Join(const fs::path& root, std::string_view relative) {
    if (relative.empty()) return MakeError(ErrorCode::InvalidArgument, "empty relative path");
    fs::path out = root;
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = relative.find('/', start);
        std::string_view part =
            relative.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        auto checked = Component(part);
        if (!checked)
            return MakeError(ErrorCode::InvalidArgument,
                             fmt::format("unsafe path \"{}\": {}", Shown(relative), checked.Message()));
        out /= *checked;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // The checks above already keep the path inside; this guards the rule itself.
    fs::path base = root.lexically_normal();
    fs::path full = out.lexically_normal();
    auto rel = full.lexically_relative(base);
    if (rel.empty() || *rel.begin() == "..")
        return MakeError(ErrorCode::InvalidArgument,
                         fmt::format("path \"{}\" leaves its folder", Shown(relative)));
    return full;
}

}  // namespace platform::storage

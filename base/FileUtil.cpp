#include "base/FileUtil.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "platform/core/Text.h"
#include "platform/formats/Md5.h"
#include "platform/storage/SafePath.h"

namespace game {

namespace fs = std::filesystem;

namespace {

template <class Range>
std::string Combine(const Range& parts) {
    std::string out;
    for (const auto& p : parts) {
        const std::string_view part(p);
        if (part.empty()) continue;
        if (out.empty() || part.front() == '/') {
            out.assign(part);
        } else {
            if (out.back() != '/') out.push_back('/');
            out.append(part);
        }
    }
    return out;
}

platform::Error IoError(std::string_view what, std::string_view path, const std::error_code& ec) {
    return platform::MakeError(platform::ErrorCode::Io, fmt::format("{} {}: {}", what, path, ec.message()));
}

platform::Status DeleteTree(const fs::path& dir) {
    std::error_code ec;
    // Entries can only be unlinked from a folder we may write.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::directory_iterator it(dir, ec);
    if (ec) return IoError("cannot list", dir.string(), ec);
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path entry = it->path();
        const auto status = fs::symlink_status(entry, ec);
        if (ec) return IoError("cannot inspect", entry.string(), ec);
        if (fs::is_directory(status)) {
            if (auto st = DeleteTree(entry); !st) return st;
            continue;
        }
        if (!fs::is_symlink(status)) {
            fs::permissions(entry, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        }
        if (!fs::remove(entry, ec) && ec) return IoError("cannot delete", entry.string(), ec);
    }
    if (ec) return IoError("cannot list", dir.string(), ec);
    if (!fs::remove(dir, ec) && ec) return IoError("cannot delete", dir.string(), ec);
    return {};
}

}  // namespace

std::string FileUtil::CombinePath(std::initializer_list<std::string_view> parts) {
    return Combine(parts);
}

std::string FileUtil::CombinePath(const std::vector<std::string>& parts) {
    return Combine(parts);
}

platform::Result<std::string> FileUtil::SafeComponent(std::string_view name) {
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '_' || c == '-';
        if (!ok) {
            return platform::MakeError(
                platform::ErrorCode::InvalidArgument,
                fmt::format("\"{}\" is not a safe path name", platform::Text::SanitizeUtf8(name)));
        }
    }
    // Empty, "." and ".." are refused here.
    return platform::storage::SafePath::Component(name);
}

platform::Result<std::string> FileUtil::CombineUnderRoot(std::string_view root,
                                                         std::initializer_list<std::string_view> names) {
    std::string relative;
    for (std::string_view name : names) {
        auto safe = SafeComponent(name);
        if (!safe) return safe.Err();
        if (!relative.empty()) relative.push_back('/');
        relative += *safe;
    }
    if (relative.empty()) return std::string(root);
    auto joined = platform::storage::SafePath::Join(fs::path(root), relative);
    if (!joined) return joined.Err();
    return joined->string();
}

platform::Status FileUtil::CreateParentDirectory(std::string_view filePath) {
    const fs::path dir = fs::path(filePath).parent_path();
    if (dir.empty()) return {};
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return {};
    fs::create_directories(dir, ec);
    if (ec) return IoError("cannot create folder", dir.string(), ec);
    return {};
}

std::string FileUtil::GetDirectoryPart(std::string_view path) {
    const std::size_t cut = path.find_last_of("/\\");
    if (cut != std::string_view::npos) return std::string(path.substr(0, cut));
    if (path.find('.') != std::string_view::npos) return {};
    return std::string(path);
}

platform::Status FileUtil::DeleteDirectoryRecursive(std::string_view directory) {
    const fs::path dir(directory);
    std::error_code ec;
    const auto status = fs::symlink_status(dir, ec);
    if (ec || !fs::exists(status)) return {};
    if (fs::is_symlink(status) || !fs::is_directory(status)) {
        return platform::MakeError(platform::ErrorCode::InvalidArgument,
                                   fmt::format("not a folder: {}", std::string(directory)));
    }
    return DeleteTree(dir);
}

std::string FileUtil::Md5Hex(std::span<const std::uint8_t> bytes) {
    return platform::formats::Md5::Hex(bytes);
}

std::string FileUtil::Md5Hex(std::string_view text) {
    return platform::formats::Md5::Hex(text);
}

std::array<std::uint8_t, 16> FileUtil::Md5Bytes(std::string_view text) {
    platform::formats::Md5 md5;
    md5.Update(text);
    return md5.Final();
}

std::string FileUtil::BytesToText(std::span<const std::uint8_t> bytes) {
    std::string text = platform::Text::Decode(bytes);
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

}  // namespace game

#include "platform/storage/Disk.h"

#include <fmt/format.h>

#include <system_error>

namespace platform::storage {

namespace fs = std::filesystem;

Result<std::uint64_t> Disk::AvailableMegabytes(const fs::path& path) {
    std::error_code ec;
    fs::path p = path.empty() ? fs::path(".") : path;
    while (!fs::exists(p, ec)) {
        fs::path parent = p.parent_path();
        if (parent.empty() || parent == p) {
            p = ".";
            break;
        }
        p = parent;
    }
    fs::space_info info = fs::space(p, ec);
    if (ec)
        return MakeError(ErrorCode::Io,
                         fmt::format("cannot measure free space at {}: {}", p.string(), ec.message()));
    return static_cast<std::uint64_t>(info.available / (1024 * 1024));
}

}  // namespace platform::storage

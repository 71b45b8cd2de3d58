// Disk: free space where downloads and saves go, checked before a pack download.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/core/Result.h"

namespace platform::storage {

class Disk {
public:
    // Whole MiB available to this user on the file system holding path. A path that does
    // not exist yet is measured at its nearest existing parent.
    static Result<std::uint64_t> AvailableMegabytes(const std::filesystem::path& path);
};

}  // namespace platform::storage

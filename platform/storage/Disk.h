// Disk: free space where downloads and saves go, checked before a pack download, and the one
// careful way to read a file that comes from outside: only regular files, only up to a size
// the reader allows, checked before a byte is allocated or read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/core/Result.h"

namespace platform::storage {

// An open regular file; the caller owns (and closes) the descriptor.
struct OpenedFile {
    int Fd = -1;
    std::uint64_t Size = 0;  // at the time it was opened
};

class Disk {
public:
    // Whole MiB available to this user on the file system holding path. A path that does
    // not exist yet is measured at its nearest existing parent.
    static Result<std::uint64_t> AvailableMegabytes(const std::filesystem::path& path);

    // Opens path for reading and checks what it is on the open descriptor, so a FIFO, a
    // device or a folder fails at once instead of blocking or streaming forever. Fails with
    // ErrorCode::NotFound when it is missing, Unsupported when it is not a regular file, and
    // Limit when it holds more than maxBytes.
    static Result<OpenedFile> OpenRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes);

    // Every byte of a regular file of at most maxBytes (see OpenRegularFile). A file that grows
    // past maxBytes while it is read fails too; running out of memory fails with Limit.
    static Result<std::vector<std::uint8_t>> ReadRegularFile(const std::filesystem::path& path,
                                                             std::uint64_t maxBytes);
};

}  // namespace platform::storage

// FolderLock: an advisory lock on a folder, an exclusive flock on "<folder>/.lock" held while
// the object lives, which also names the holder's process id. The desktop program holds one
// on its data folder, so that two programs never share one save; the kernel lets go of it when
// the holder ends, so a lock file left behind blocks nobody.
#pragma once

#include <filesystem>

#include "platform/core/Result.h"

namespace platform::storage {

class FolderLock {
public:
    static constexpr const char* FileName = ".lock";

    // Creates the folder when missing. A folder another process holds gives an error of kind
    // State: "<folder> is in use by another sorvane (pid N)".
    static Result<FolderLock> Acquire(const std::filesystem::path& folder);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

private:
    explicit FolderLock(int fd) : m_fd(fd) {}
    void Release();

    int m_fd = -1;
};

}  // namespace platform::storage

#include "platform/storage/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "platform/storage/Paths.h"

namespace platform::storage {

namespace fs = std::filesystem;

namespace {

Error Failed(const char* what, const fs::path& path, int error) {
    return Error{ErrorCode::Io, std::string(what) + " " + path.string() + ": " + std::strerror(error)};
}

// The process id the holder wrote, or 0 when the file names none.
long HolderPid(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    long pid = 0;
    std::from_chars(text, text + n, pid);
    return pid;
}

// Creates the folder and its missing parents private to the user (the data folder keeps the
// secrets), as the stores would tighten them to.
Status CreatePrivateFolders(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return {};
    const fs::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder)
        if (Status made = CreatePrivateFolders(parent); !made) return made;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return Failed("cannot create", folder, errno);
    return {};
}

}  // namespace

Result<FolderLock> FolderLock::Acquire(const fs::path& folder) {
    if (Status made = CreatePrivateFolders(folder); !made) return made.Err();
    const fs::path file = folder / FileName;
    // Not through a link: the lock file is the folder's own.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Failed("cannot open", file, errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        const long pid = error == EWOULDBLOCK ? HolderPid(fd) : 0;
        ::close(fd);
        if (error != EWOULDBLOCK) return Failed("cannot lock", file, error);
        std::string message = folder.string() + " is in use by another " + std::string(Paths::Identifier);
        if (pid > 0) message += " (pid " + std::to_string(pid) + ")";
        return Error{ErrorCode::State, std::move(message)};
    }
    // The holder's id for the message of a second program; the lock itself is the flock.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        const int error = errno;
        ::close(fd);
        return Failed("cannot write", file, error);
    }
    return FolderLock(fd);
}

FolderLock::FolderLock(FolderLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

FolderLock::~FolderLock() { Release(); }

void FolderLock::Release() {
    // Closing the only descriptor lets go of the flock; the file stays, as removing it would
    // race with a program about to lock it.
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

}  // namespace platform::storage

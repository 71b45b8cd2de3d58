/*
 * Measures free space for a path, and opens or reads regular files under a size limit.
 * ReadRegularFile leaves the checks to OpenRegularFile and uses the size it reports only to choose
 * the first buffer, then reads until end of file. A descriptor is closed on each error return
 * after the open; on success OpenRegularFile passes it to its caller.
 */
#include "platform/storage/Disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <system_error>

namespace platform::storage {

namespace fs = std::filesystem;

Result<std::uint64_t> Disk::AvailableMegabytes(const fs::path& path) {
    std::error_code ec;
    fs::path p = path.empty() ? fs::path(".") : path;
    while (!fs::exists(p, ec)) {
        fs::path parent = p.parent_path();
        // The climb ends in one of two ways. A relative path such as "packs/new" runs out of
        // parents and falls back to the current folder, while the root is its own parent and would
        // otherwise loop forever.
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
    // The division rounds down, so 1,572,864 free bytes (1.5 MiB) are reported as 1.
    return static_cast<std::uint64_t>(info.available / (1024 * 1024));
}

namespace {

Error OpenError(int e, const fs::path& path) {
    // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist there
    // either.
    const ErrorCode code = e == ENOENT || e == ENOTDIR ? ErrorCode::NotFound : ErrorCode::Io;
    return MakeError(code, fmt::format("cannot open {}: {}", path.string(), std::strerror(e)));
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

Result<OpenedFile> Disk::OpenRegularFile(const fs::path& path, std::uint64_t maxBytes) {
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait forever, before the
    // descriptor can be checked. It changes nothing for the regular files that pass.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return OpenError(errno, path);
    struct stat st {};
    // Type and size are taken from the descriptor, not the path, so they describe the very file
    // that will be read even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return MakeError(ErrorCode::Io, fmt::format("cannot read {}: {}", path.string(), std::strerror(e)));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return MakeError(ErrorCode::Unsupported,
                         fmt::format("{} is {}, not a regular file", path.string(), KindOf(st.st_mode)));
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // A file of exactly maxBytes passes.
    if (size > maxBytes) {
        ::close(fd);
        return MakeError(ErrorCode::Limit,
                         fmt::format("{} holds {} bytes, more than the {} allowed", path.string(), size, maxBytes));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return OpenedFile{fd, size};
}

Result<std::vector<std::uint8_t>> Disk::ReadRegularFile(const fs::path& path, std::uint64_t maxBytes) {
    auto opened = OpenRegularFile(path, maxBytes);
    if (!opened) return opened.Err();
    const int fd = opened->Fd;
    std::vector<std::uint8_t> bytes;
    try {
        // One byte more than the size seen, so a file that grew is noticed without a second read.
        bytes.resize(static_cast<std::size_t>(opened->Size) + 1);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return MakeError(ErrorCode::Limit,
                         fmt::format("not enough memory to read the {} bytes of {}", opened->Size, path.string()));
    }
    // The buffer may grow to one byte past the limit, because holding that byte is what proves the
    // file too long. The largest 64-bit value is left as it is, since adding one would wrap to
    // zero.
    const std::uint64_t ceiling = maxBytes < UINT64_MAX ? maxBytes + 1 : maxBytes;
    std::size_t done = 0;
    for (;;) {
        // A full buffer means there may be more to read. With 10 bytes seen at opening and a limit
        // of 16, the buffer starts at 11. If the file has grown to 40, it goes to min(22, 17) =
        // 17, fills again, and 17 > 16 fails with Limit.
        if (done == bytes.size()) {
            if (done > maxBytes) {
                ::close(fd);
                return MakeError(ErrorCode::Limit,
                                 fmt::format("{} grew past the {} bytes allowed", path.string(), maxBytes));
            }
            try {
                bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size() * 2, ceiling)));
            } catch (const std::bad_alloc&) {
                ::close(fd);
                return MakeError(ErrorCode::Limit, fmt::format("not enough memory to read {}", path.string()));
            }
        }
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            return MakeError(ErrorCode::Io, fmt::format("cannot read {}: {}", path.string(), std::strerror(e)));
        }
        // The request is never for zero bytes, since a full buffer was enlarged above, so zero
        // here can only mean end of file.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Drops the unused tail. A file that shrank after it was opened simply gives fewer bytes.
    bytes.resize(done);
    return bytes;
}

}  // namespace platform::storage

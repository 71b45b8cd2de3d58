#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/log/Log.h"

namespace platform::storage {

namespace fs = std::filesystem;

namespace {

Error Errno(const char* what, const fs::path& path) {
    int e = errno;
    return MakeError(ErrorCode::Io, fmt::format("{} {}: {}", what, path.string(), std::strerror(e)));
}

Error ErrnoFd(const char* what) {
    int e = errno;
    return MakeError(ErrorCode::Io, fmt::format("{}: {}", what, std::strerror(e)));
}

std::atomic<unsigned> g_counter{0};

}  // namespace

PosixFileOps& PosixFileOps::Instance() {
    static PosixFileOps ops;
    return ops;
}

Result<int> PosixFileOps::Create(const fs::path& path, unsigned mode) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Errno("cannot create", path);
    return fd;
}

Status PosixFileOps::Write(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrnoFd("write failed");
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

Status PosixFileOps::Sync(int fd) {
    if (::fsync(fd) != 0) return ErrnoFd("fsync failed");
    return {};
}

Status PosixFileOps::Close(int fd) {
    // Linux releases the descriptor even when close reports an error, so no retry.
    if (::close(fd) != 0) return ErrnoFd("close failed");
    return {};
}

Status PosixFileOps::Rename(const fs::path& from, const fs::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return Errno("cannot rename onto", to);
    return {};
}

Status PosixFileOps::SyncDirectory(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Errno("cannot open folder", dir);
    int rc = ::fsync(fd);
    int e = errno;
    ::close(fd);
    if (rc != 0) {
        errno = e;
        return Errno("fsync failed on folder", dir);
    }
    return {};
}

Status PosixFileOps::Remove(const fs::path& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Errno("cannot remove", path);
    return {};
}

AtomicWriter::AtomicWriter(fs::path target, AtomicOptions options)
    : m_target(std::move(target)),
      m_options(options),
      m_ops(options.Ops ? options.Ops : &PosixFileOps::Instance()) {}

AtomicWriter::~AtomicWriter() { Discard(); }

Status AtomicWriter::Open() {
    if (m_open) return MakeError(ErrorCode::State, "already open: " + m_target.string());
    if (m_target.filename().empty())
        return MakeError(ErrorCode::InvalidArgument, "no file name: " + m_target.string());
    // A few names, in case a stale temp of a crashed run holds one.
    for (int attempt = 0; attempt < 8; ++attempt) {
        fs::path temp = m_target;
        temp += fmt::format(".tmp.{}.{}", ::getpid(), g_counter.fetch_add(1));
        auto fd = m_ops->Create(temp, m_options.Mode);
        if (fd) {
            m_temp = std::move(temp);
            m_fd = *fd;
            m_open = true;
            return {};
        }
        std::error_code ec;
        if (!fs::exists(temp, ec)) return fd.Err();
    }
    return MakeError(ErrorCode::Io, "no free temp name beside " + m_target.string());
}

Status AtomicWriter::Append(std::span<const std::uint8_t> bytes) {
    if (!m_open) return MakeError(ErrorCode::State, "not open: " + m_target.string());
    auto st = m_ops->Write(m_fd, bytes);
    if (!st) return Fail(st.Err());
    return {};
}

Status AtomicWriter::Commit() {
    if (!m_open) return MakeError(ErrorCode::State, "not open: " + m_target.string());
    if (auto st = m_ops->Sync(m_fd); !st) return Fail(st.Err());
    int fd = m_fd;
    m_fd = -1;
    if (auto st = m_ops->Close(fd); !st) return Fail(st.Err());
    if (auto st = m_ops->Rename(m_temp, m_target); !st) return Fail(st.Err());
    m_open = false;
    m_temp.clear();
    if (auto st = m_ops->SyncDirectory(m_target.parent_path()); !st)
        log::Log::Warning("AtomicFile: {} is written but may not survive a power loss: {}", m_target.string(),
                          st.Message());
    return {};
}

Status AtomicWriter::Fail(Error error) {
    Discard();
    error.Message = fmt::format("writing {} failed: {}", m_target.string(), error.Message);
    return error;
}

void AtomicWriter::Discard() {
    if (!m_open) return;
    m_open = false;
    if (m_fd >= 0) {
        (void)m_ops->Close(m_fd);
        m_fd = -1;
    }
    if (auto st = m_ops->Remove(m_temp); !st)
        log::Log::Warning("AtomicFile: temp file left behind: {}", st.Message());
    m_temp.clear();
}

Status AtomicFile::Write(const fs::path& path, std::span<const std::uint8_t> bytes, AtomicOptions options) {
    std::span<const std::uint8_t> one[] = {bytes};
    return WriteChunks(path, one, options);
}

Status AtomicFile::Write(const fs::path& path, std::string_view text, AtomicOptions options) {
    return Write(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), options);
}

Status AtomicFile::WriteChunks(const fs::path& path, std::span<const std::span<const std::uint8_t>> chunks,
                               AtomicOptions options) {
    AtomicWriter writer(path, options);
    if (auto st = writer.Open(); !st) return st;
    for (const auto& chunk : chunks)
        if (auto st = writer.Append(chunk); !st) return st;
    return writer.Commit();
}

}  // namespace platform::storage

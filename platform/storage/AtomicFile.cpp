/*
 * Streams bytes into a uniquely named temp beside the target, so that readers of the target see
 * them only after a rename. AtomicWriter goes through Open, Append and Commit in that order, and a
 * step that fails after Open passes through Fail, which discards the temp and closes the writer.
 * The steps of the write go through m_ops, while the search for leftovers lists the folder
 * directly. That search also consults a mutex-guarded set of open temps shared by the whole
 * process. AtomicFile's functions all end in WriteChunks, which drives one writer from start to
 * finish.
 */
#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Log.h"

namespace platform::storage {

namespace fs = std::filesystem;

namespace {

Error Errno(const char* what, const fs::path& path) {
    // errno is copied first because building the message allocates and may overwrite it.
    int e = errno;
    return MakeError(ErrorCode::Io, fmt::format("{} {}: {}", what, path.string(), std::strerror(e)));
}

Error ErrnoFd(const char* what) {
    int e = errno;
    return MakeError(ErrorCode::Io, fmt::format("{}: {}", what, std::strerror(e)));
}

// Shared by all writers, so two threads writing the same target get different temp names; the pid
// in the name separates processes.
std::atomic<unsigned> g_counter{0};

// Temp files this process has open, so that its own live writers are never taken for stale.
std::mutex g_liveMutex;
std::set<std::string> g_liveTemps;

void SetLive(const fs::path& temp, bool live) {
    std::lock_guard lock(g_liveMutex);
    if (live) {
        g_liveTemps.insert(temp.string());
    } else {
        g_liveTemps.erase(temp.string());
    }
}

bool IsLive(const fs::path& temp) {
    std::lock_guard lock(g_liveMutex);
    return g_liveTemps.count(temp.string()) != 0;
}

// The writer's pid in a temp name "<target name>.tmp.<pid>.<n>" of `target`, if it is one.
std::optional<pid_t> TempOwner(const std::string& name, const std::string& targetName) {
    const std::string prefix = targetName + ".tmp.";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    // For target "save.json", the name "save.json.tmp.412.7" leaves "412.7" here and yields 412.
    // "412", ".7" and "412." are rejected for a missing part, and "412.7.1" because its second
    // part is not all digits.
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    const std::size_t dot = rest.find('.');
    if (dot == 0 || dot == std::string_view::npos || dot + 1 == rest.size()) return std::nullopt;
    auto digits = [](std::string_view t) {
        return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::string_view pid = rest.substr(0, dot);
    // Nine digits at most keep the number within a 32-bit pid_t, so the conversion below cannot
    // overflow or throw.
    if (!digits(pid) || !digits(rest.substr(dot + 1)) || pid.size() > 9) return std::nullopt;
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

// A temp is stale when the process that made it is gone, or when it carries this process's
// pid without being open here (a crashed earlier run that had the same pid). Temps of other
// live processes may be writes in progress and are left alone.
bool IsStale(const fs::path& temp, pid_t owner) {
    if (owner == ::getpid()) return !IsLive(temp);
    // Signal 0 delivers nothing and only tests whether the process exists. Just ESRCH proves it
    // gone: EPERM means it runs under another user, so its temp stays. Zero must not reach kill,
    // where it would address the caller's own process group.
    return owner <= 0 || (::kill(owner, 0) != 0 && errno == ESRCH);
}

}  // namespace

PosixFileOps& PosixFileOps::Instance() {
    // Never destroyed: writers on other threads (a transfer's body file) may still close and
    // remove their temps while the process's statics are being destroyed at exit.
    static PosixFileOps* const ops = new PosixFileOps;
    return *ops;
}

Result<int> PosixFileOps::Create(const fs::path& path, unsigned mode) {
    int fd;
    do {
        // O_EXCL makes an existing name an error instead of reusing that file, which is what lets
        // Open move on to another name. The process umask can still clear bits of mode.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Errno("cannot create", path);
    return fd;
}

Status PosixFileOps::Write(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // The kernel may accept fewer bytes than offered. If it takes 6 of 10, the next call
        // starts at offset 6 and offers 4. An empty span makes no call and succeeds.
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

// POSIX rename replaces an existing target in one step, but only within one file system, hence a
// temp in the target's own folder.
Status PosixFileOps::Rename(const fs::path& from, const fs::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return Errno("cannot rename onto", to);
    return {};
}

Status PosixFileOps::SyncDirectory(const fs::path& dir) {
    // The parent path of a bare file name is empty, which stands for the current folder.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Errno("cannot open folder", dir);
    int rc = ::fsync(fd);
    // close may change errno, so fsync's value is kept and put back for Errno to read.
    int e = errno;
    ::close(fd);
    if (rc != 0) {
        errno = e;
        return Errno("fsync failed on folder", dir);
    }
    return {};
}

Status PosixFileOps::Remove(const fs::path& path) {
    // A file that is already gone counts as removed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Errno("cannot remove", path);
    return {};
}

// The operations object is borrowed, not owned. It must outlive the writer, whose destructor may
// still call it.
AtomicWriter::AtomicWriter(fs::path target, AtomicOptions options)
    : m_target(std::move(target)),
      m_options(options),
      m_ops(options.Ops ? options.Ops : &PosixFileOps::Instance()) {}

AtomicWriter::~AtomicWriter() { Discard(); }

Status AtomicWriter::Open() {
    // Only an open writer refuses. After a Commit, a failure or a Discard the state is reset, and
    // Open may be called again.
    if (m_open) return MakeError(ErrorCode::State, "already open: " + m_target.string());
    if (m_target.filename().empty())
        return MakeError(ErrorCode::InvalidArgument, "no file name: " + m_target.string());
    RemoveStaleTemps();
    // A few names, in case a stale temp of a crashed run holds one.
    for (int attempt = 0; attempt < 8; ++attempt) {
        fs::path temp = m_target;
        // The suffix extends the file name and adds no path component: "saves/a.json" becomes
        // something like "saves/a.json.tmp.412.0".
        temp += fmt::format(".tmp.{}.{}", ::getpid(), g_counter.fetch_add(1));
        auto fd = m_ops->Create(temp, m_options.Mode);
        if (fd) {
            m_temp = std::move(temp);
            m_fd = *fd;
            m_open = true;
            SetLive(m_temp, true);
            return {};
        }
        // Create's error does not say why it failed, so the name itself is checked. If it exists,
        // the next number is tried; otherwise the cause lies elsewhere, such as a missing folder,
        // and another name would not help.
        std::error_code ec;
        if (!fs::exists(temp, ec)) return fd.Err();
    }
    return MakeError(ErrorCode::Io, "no free temp name beside " + m_target.string());
}

Status AtomicWriter::Append(std::span<const std::uint8_t> bytes) {
    if (!m_open) return MakeError(ErrorCode::State, "not open: " + m_target.string());
    auto st = m_ops->Write(m_fd, bytes);
    // A failed write ends the whole replacement: the temp is dropped, and later Append or Commit
    // calls report that the writer is not open.
    if (!st) return Fail(st.Err());
    return {};
}

Status AtomicWriter::Commit() {
    if (!m_open) return MakeError(ErrorCode::State, "not open: " + m_target.string());
    // The data must reach the device before the rename. In the other order, a power loss could
    // leave the target's name on an empty or partial file.
    if (auto st = m_ops->Sync(m_fd); !st) return Fail(st.Err());
    // The member is cleared before closing because a failed close still gives up the descriptor.
    // Discard would otherwise close the same number again, by then perhaps another thread's file.
    int fd = m_fd;
    m_fd = -1;
    if (auto st = m_ops->Close(fd); !st) return Fail(st.Err());
    if (auto st = m_ops->Rename(m_temp, m_target); !st) return Fail(st.Err());
    // The temp name no longer exists after the rename, so clearing this flag leaves the
    // destructor's Discard nothing to do.
    m_open = false;
    SetLive(m_temp, false);
    m_temp.clear();
    if (auto st = m_ops->SyncDirectory(m_target.parent_path()); !st)
        log::Log::Warning("AtomicFile: {} is written but may not survive a power loss: {}", m_target.string(),
                          st.Message());
    return {};
}

// Keeps the error code and puts the target in front of the message, as in "writing a.json failed:
// write failed: No space left on device".
Status AtomicWriter::Fail(Error error) {
    Discard();
    error.Message = fmt::format("writing {} failed: {}", m_target.string(), error.Message);
    return error;
}

void AtomicWriter::Discard() {
    if (!m_open) return;
    m_open = false;
    // The descriptor is already -1 when Commit failed in its close or rename, and then only the
    // temp is left to remove.
    if (m_fd >= 0) {
        (void)m_ops->Close(m_fd);
        m_fd = -1;
    }
    if (auto st = m_ops->Remove(m_temp); !st)
        log::Log::Warning("AtomicFile: temp file left behind: {}", st.Message());
    SetLive(m_temp, false);
    m_temp.clear();
}

void AtomicWriter::RemoveStaleTemps() {
    const fs::path folder = m_target.parent_path().empty() ? fs::path(".") : m_target.parent_path();
    const std::string targetName = m_target.filename().string();
    std::error_code ec;
    // Matches are collected first and removed after the loop, since it is unspecified whether a
    // directory iterator notices changes made while it runs.
    std::vector<fs::path> stale;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& entry = it->path();
        if (auto owner = TempOwner(entry.filename().string(), targetName); owner && IsStale(entry, *owner))
            stale.push_back(entry);
    }
    // A folder that cannot be listed fails the create that follows with a clearer message.
    for (const fs::path& temp : stale) {
        // A leftover that cannot be removed is only logged, as the new write uses a name of its
        // own.
        if (auto st = m_ops->Remove(temp); !st) {
            log::Log::Warning("AtomicFile: cannot remove the stale temp file {}: {}", temp.string(), st.Message());
        } else {
            log::Log::Info("AtomicFile: removed the stale temp file {} of an interrupted write", temp.string());
        }
    }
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
    // With no chunks at all, Open and Commit still run and the target becomes an empty file. On an
    // early return the writer's destructor finds the temp already discarded.
    AtomicWriter writer(path, options);
    if (auto st = writer.Open(); !st) return st;
    for (const auto& chunk : chunks)
        if (auto st = writer.Append(chunk); !st) return st;
    return writer.Commit();
}

}  // namespace platform::storage

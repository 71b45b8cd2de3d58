/*
 * Carries out local file work along two main paths: writes pass through Replace, which feeds an
 * AtomicWriter piece by piece and then commits, and reads by path go through FileReadAllBytes.
 * Write and WriteBinary create the parent folder first and turn a failure into a logged false,
 * while FileWriteAllBytes hands the status back. The file layer in g_fileOps is shared state, so
 * setting it affects the writes of all instances.
 */
#include "data/FileIOManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "base/FileUtil.h"
#include "data/IBinarySaveRecord.h"
#include "platform/core/StaticRegistry.h"
#include "platform/formats/Md5.h"
#include "platform/log/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"

namespace game {

namespace fs = std::filesystem;
using platform::log::Log;

namespace {

// Borrowed, not owned: whoever sets it must keep the object alive until it is replaced or reset.
platform::storage::IFileOps* g_fileOps = nullptr;

PF_STATIC_RESET(FileIOManager_FileOps, [] { g_fileOps = nullptr; });

platform::Error IoError(std::string_view what, std::string_view path, const std::error_code& ec) {
    return platform::MakeError(platform::ErrorCode::Io, fmt::format("{} {}: {}", what, path, ec.message()));
}

}  // namespace

void FileIOManagerBase::SetFileOps(platform::storage::IFileOps* ops) {
    g_fileOps = ops;
}

platform::storage::IFileOps* FileIOManagerBase::FileOps() {
    return g_fileOps;
}

std::string FileIOManagerBase::PersistentDataPath() {
    return FileUtil::CombinePath({platform::storage::Paths::PersistentDataPath().string(), "app"});
}

std::string FileIOManagerBase::TemporaryCachePath() {
    return FileUtil::CombinePath({platform::storage::Paths::TemporaryCachePath().string(), "app"});
}

platform::Result<std::string> FileIOManagerBase::CalculateMD5(const std::string& path) {
    return platform::formats::Md5::FileHex(fs::path(path));
}

// The chunk must be above zero for a non-empty array: with 0 the offset would not advance and the
// loop would not end. An early return skips Commit, so the target is not replaced.
platform::Status FileIOManagerBase::Replace(const std::string& path, std::span<const std::uint8_t> bytes,
                                            std::size_t chunk) {
    platform::storage::AtomicOptions options;
    options.Ops = g_fileOps;
    platform::storage::AtomicWriter writer(fs::path(path), options);
    if (auto st = writer.Open(); !st) return st;
    // An empty array still makes one write of 0 bytes.
    std::size_t offset = 0;
    do {
        // The last piece is whatever remains: 600000 bytes in chunks of 262144 give appends of
        // 262144, 262144 and 75712.
        const std::size_t n = std::min(chunk, bytes.size() - offset);
        if (auto st = writer.Append(bytes.subspan(offset, n)); !st) return st;
        offset += n;
    } while (offset < bytes.size());
    return writer.Commit();
}

bool FileIOManagerBase::Write(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (auto st = FileUtil::CreateParentDirectory(path); !st) {
        Log::Warning("FileIOManager.Write: {}", st.Message());
        return false;
    }
    if (auto st = Replace(path, bytes, ChunkSize); !st) {
        Log::Warning("FileIOManager.Write: {}", st.Message());
        return false;
    }
    return true;
}

bool FileIOManagerBase::WriteBinary(const std::string& path,
                                    const std::function<void(BinaryWriter&)>& writer) {
    if (auto st = FileUtil::CreateParentDirectory(path); !st) {
        Log::Warning("FileIOManager.WriteBinary: {}", st.Message());
        return false;
    }
    BinaryWriter w;
    try {
        writer(w);
    } catch (const std::exception& e) {
        Log::Warning("FileIOManager.WriteBinary {}: the record writer failed: {}", path, e.what());
        return false;
    } catch (...) {
        Log::Warning("FileIOManager.WriteBinary {}: the record writer failed", path);
        return false;
    }
    const auto& buffer = w.Buffer();
    // The chunk is the whole buffer, so the record goes down in a single append; an empty record
    // gets a chunk of 1 and one append of 0 bytes.
    if (auto st = Replace(path, buffer, std::max<std::size_t>(buffer.size(), 1)); !st) {
        Log::Warning("FileIOManager.WriteBinary: {}", st.Message());
        return false;
    }
    return true;
}

bool FileIOManagerBase::WriteBinary(const IBinarySaveRecord& record) {
    return WriteBinary(record.Path, [&record](BinaryWriter& w) { record.Write(w); });
}

bool FileIOManagerBase::ReadBinary(std::span<const std::uint8_t> bytes,
                                   const std::function<bool(BinaryReader&)>& reader) {
    BinaryReader r(bytes);
    bool ok = false;
    try {
        ok = reader(r);
    } catch (...) {
        // The exception stops here and becomes a failed read; ok is still false because its
        // assignment did not happen.
        r.Fail("the record reader failed");
    }
    // Both are needed: a record reader may return true without noticing that one of its reads
    // failed, and the BinaryReader's own state catches that.
    return ok && r.Ok();
}

bool FileIOManagerBase::ReadBinary(const std::string& path,
                                   const std::function<bool(BinaryReader&)>& reader) {
    // A missing file returns quietly, while one that exists but cannot be read is logged below.
    if (!Exists(path)) return false;
    auto bytes = FileReadAllBytes(path);
    if (!bytes) {
        Log::Warning("FileIOManager.ReadBinary: {}", bytes.Message());
        return false;
    }
    BinaryReader r(*bytes);
    bool ok = false;
    try {
        ok = reader(r);
    } catch (...) {
        r.Fail("the record reader failed");
    }
    if (!ok || !r.Ok()) {
        // If the BinaryReader is still fine, the callback itself returned false, so there is no
        // reader error to print.
        Log::Warning("FileIOManager.ReadBinary {}: {}", path, r.Ok() ? "the record was refused" : r.Error());
        return false;
    }
    return true;
}

bool FileIOManagerBase::ReadBinary(IBinarySaveRecord& record) {
    return ReadBinary(record.Path, [&record](BinaryReader& r) { return record.Read(r); });
}

platform::Result<std::vector<std::uint8_t>> FileIOManagerBase::FileReadAllBytes(const std::string& path) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused just below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A failed open gives NotFound whatever the cause; the errno text in the message tells the
        // causes apart.
        return platform::MakeError(platform::ErrorCode::NotFound,
                                   fmt::format("cannot open {}: {}", path, std::strerror(errno)));
    }
    // Closes the descriptor on each way out below, including an exception from allocating the
    // buffer.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks the open descriptor rather than the path, so the file checked is the file read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0)
        return platform::MakeError(platform::ErrorCode::Io,
                                   fmt::format("cannot stat {}: {}", path, std::strerror(errno)));
    if (!S_ISREG(st.st_mode))
        return platform::MakeError(platform::ErrorCode::InvalidArgument,
                                   fmt::format("{} is not a regular file", path));
    const auto tooLarge = [&path] {
        return platform::MakeError(platform::ErrorCode::Limit,
                                   fmt::format("{} is larger than {} bytes", path, MaxReadBytes));
    };
    if (static_cast<std::uint64_t>(st.st_size) > MaxReadBytes) return tooLarge();

    // Sized from the stat, read in one go; a file that grows or shrinks meanwhile is read to
    // its end all the same (one spare byte shows whether it grew).
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t filled = 0;
    for (;;) {
        // A 10-byte file gets an 11-byte buffer: the first read usually fills 10, the next finds
        // the end and returns 0. If the file grew, the spare byte fills too and the buffer doubles
        // to 22. Growth stops at MaxReadBytes + 1, so a full buffer of that size proves that the
        // file is over the limit.
        if (filled == bytes.size()) {
            if (bytes.size() > MaxReadBytes) return tooLarge();
            bytes.resize(std::min<std::size_t>(bytes.size() * 2, MaxReadBytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the call before it read a byte, so repeating it loses nothing.
            if (errno == EINTR) continue;
            return platform::MakeError(platform::ErrorCode::Io,
                                       fmt::format("cannot read {}: {}", path, std::strerror(errno)));
        }
        filled += static_cast<std::size_t>(n);
    }
    // Cuts off the spare byte and whatever else was not filled.
    bytes.resize(filled);
    return bytes;
}

platform::Status FileIOManagerBase::FileWriteAllBytes(const std::string& path,
                                                      std::span<const std::uint8_t> bytes) {
    return Replace(path, bytes, std::max<std::size_t>(bytes.size(), 1));
}

bool FileIOManagerBase::Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(path), ec);
}

platform::Status FileIOManagerBase::Delete(const std::string& path) {
    std::error_code ec;
    // For a missing file remove returns false and leaves ec clear, so that counts as success. It
    // also removes an empty folder.
    fs::remove(fs::path(path), ec);
    if (ec) return IoError("cannot delete", path, ec);
    return {};
}

platform::Status FileIOManagerBase::CreateDirectory(const std::string& path) {
    const std::string dir = FileUtil::GetDirectoryPart(path);
    if (dir.empty()) return {};
    std::error_code ec;
    // An error in this check is not final: create_directories sets ec afresh and decides the
    // result.
    if (fs::is_directory(fs::path(dir), ec)) return {};
    fs::create_directories(fs::path(dir), ec);
    if (ec) return IoError("cannot create folder", dir, ec);
    return {};
}

platform::Status FileIOManagerBase::DeleteDirectory(const std::string& path) {
    const std::string dir = FileUtil::GetDirectoryPart(path);
    // With no folder part this reports success and does not reach the recursive delete.
    if (dir.empty()) return {};
    return FileUtil::DeleteDirectoryRecursive(dir);
}

}  // namespace game

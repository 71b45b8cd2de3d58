// AtomicFile: replaces a file so a crash or a failed step leaves either the old content or
// the new, never a mix: temp file in the same folder, write, fsync, close, rename over the
// target, fsync the folder. Saves, preferences, secrets and downloads write through it.
// The file operations sit behind IFileOps so tests can fail each step. A write killed between
// its temp file and the rename leaves the temp behind; the next write of the same target
// removes it (the temp of a process still running is left alone).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace platform::storage {

class IFileOps {
public:
    virtual ~IFileOps() = default;
    // Creates a new file for writing (failing when it exists); returns its descriptor.
    virtual Result<int> Create(const std::filesystem::path& path, unsigned mode) = 0;
    // Writes every byte.
    virtual Status Write(int fd, std::span<const std::uint8_t> bytes) = 0;
    // Flushes to the device (fsync).
    virtual Status Sync(int fd) = 0;
    virtual Status Close(int fd) = 0;
    virtual Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual Status SyncDirectory(const std::filesystem::path& dir) = 0;
    virtual Status Remove(const std::filesystem::path& path) = 0;
};

// The real POSIX calls.
class PosixFileOps final : public IFileOps {
public:
    static PosixFileOps& Instance();

    Result<int> Create(const std::filesystem::path& path, unsigned mode) override;
    Status Write(int fd, std::span<const std::uint8_t> bytes) override;
    Status Sync(int fd) override;
    Status Close(int fd) override;
    Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Status SyncDirectory(const std::filesystem::path& dir) override;
    Status Remove(const std::filesystem::path& path) override;
};

struct AtomicOptions {
    unsigned Mode = 0644;     // of the new file (the temp is created with it, before any byte)
    IFileOps* Ops = nullptr;  // nullptr: PosixFileOps
};

// A streaming replace: Open, Append any number of chunks, Commit. Destroying it without a
// successful Commit removes the temp file and leaves the target as it was.
class AtomicWriter {
public:
    explicit AtomicWriter(std::filesystem::path target, AtomicOptions options = {});
    ~AtomicWriter();
    AtomicWriter(const AtomicWriter&) = delete;
    AtomicWriter& operator=(const AtomicWriter&) = delete;

    Status Open();
    Status Append(std::span<const std::uint8_t> bytes);
    // Sync, close, rename, sync the folder. A failed folder sync is logged as a warning and
    // still succeeds: the rename has already made the new content the file's content.
    Status Commit();
    void Discard();

    const std::filesystem::path& TempPath() const { return m_temp; }

private:
    Status Fail(Error error);
    // Temp files of this target left by a write that was killed before its rename.
    void RemoveStaleTemps();

    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    AtomicOptions m_options;
    IFileOps* m_ops;
    int m_fd = -1;
    bool m_open = false;
};

class AtomicFile {
public:
    // On failure the target keeps its old content (or stays absent) and no temp file is left.
    static Status Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                        AtomicOptions options = {});
    static Status Write(const std::filesystem::path& path, std::string_view text, AtomicOptions options = {});
    static Status WriteChunks(const std::filesystem::path& path,
                              std::span<const std::span<const std::uint8_t>> chunks,
                              AtomicOptions options = {});
};

}  // namespace platform::storage

// FailingRename: the real file operations, except that while Armed every rename fails, as when
// the program dies after writing its temporary file and before it replaces the target. Tests
// install it through the file layer's ops hook to show that a failed write keeps the old file.
#pragma once

#include <filesystem>
#include <span>

#include "platform/storage/AtomicFile.h"

namespace platform::testing {

class FailingRename final : public storage::IFileOps {
public:
    explicit FailingRename(bool armed = true) : Armed(armed) {}

    bool Armed;

    Result<int> Create(const std::filesystem::path& path, unsigned mode) override {
        return Real().Create(path, mode);
    }
    Status Write(int fd, std::span<const std::uint8_t> bytes) override { return Real().Write(fd, bytes); }
    Status Sync(int fd) override { return Real().Sync(fd); }
    Status Close(int fd) override { return Real().Close(fd); }
    Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (Armed) return MakeError(ErrorCode::Io, "injected rename failure");
        return Real().Rename(from, to);
    }
    Status SyncDirectory(const std::filesystem::path& dir) override { return Real().SyncDirectory(dir); }
    Status Remove(const std::filesystem::path& path) override { return Real().Remove(path); }

private:
    static storage::PosixFileOps& Real() { return storage::PosixFileOps::Instance(); }
};

}  // namespace platform::testing

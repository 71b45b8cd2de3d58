// FileIOManager: the one way the game reaches its local files — the two "app" roots, whole-file
// and chunked writes, binary records, existence, deletion, digests and four-character magic
// numbers. Every replacement of a file is atomic (temp file, fsync, rename), so a crash or a
// full disk leaves the old content. FileIOManagerBase holds the operations; FileIOManager is
// the long-lived manager of the global scene.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/ManagerSingleton.h"
#include "data/BinaryReader.h"
#include "data/BinaryWriter.h"
#include "platform/core/Result.h"

namespace platform::storage {
class IFileOps;
}

namespace game {

class IBinarySaveRecord;

class FileIOManagerBase {
public:
    static constexpr std::size_t ChunkSize = 262144;

    // a + b*256 + c*65536 + d*16777216: written little-endian, the characters appear in order.
    static constexpr std::int32_t ToMagicID(char a, char b, char c, char d) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
                                         (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8) |
                                         (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16) |
                                         (static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24));
    }

    // The platform's folders joined with "app"; recomputed on every call.
    static std::string PersistentDataPath();
    static std::string TemporaryCachePath();

    // MD5 of the file as 32 lower-case hexadecimal digits.
    static platform::Result<std::string> CalculateMD5(const std::string& path);

    // Replaces the file with the bytes, written in chunks of ChunkSize; creates missing parent
    // folders. On failure the old file is untouched.
    bool Write(const std::string& path, std::span<const std::uint8_t> bytes);
    // Runs the writer on an in-memory buffer, then replaces the file with it in one write.
    // A writer that throws leaves the file untouched.
    bool WriteBinary(const std::string& path, const std::function<void(BinaryWriter&)>& writer);
    bool WriteBinary(const IBinarySaveRecord& record);
    // True when the reader returns true and the reader's data did not fail.
    bool ReadBinary(std::span<const std::uint8_t> bytes, const std::function<bool(BinaryReader&)>& reader);
    // False, without running the reader, when the file is missing.
    bool ReadBinary(const std::string& path, const std::function<bool(BinaryReader&)>& reader);
    bool ReadBinary(IBinarySaveRecord& record);

    // Whole files bigger than this are refused rather than read.
    static constexpr std::uint64_t MaxReadBytes = std::uint64_t{1} << 30;

    // The whole of a regular file, read in one go; a folder, device or FIFO is refused
    // (InvalidArgument), a missing file is NotFound, a file past MaxReadBytes is Limit.
    platform::Result<std::vector<std::uint8_t>> FileReadAllBytes(const std::string& path);
    // Replaces the file in one write; the parent folder must exist.
    platform::Status FileWriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes);
    // A regular file (not a folder) is there; never fails.
    bool Exists(const std::string& path);
    // A missing file is no error.
    platform::Status Delete(const std::string& path);
    // Both act on the path's folder part (FileUtil::GetDirectoryPart), not on the path itself:
    // DeleteDirectory of a file's path removes its folder with all its siblings.
    platform::Status CreateDirectory(const std::string& path);
    platform::Status DeleteDirectory(const std::string& path);

    // The file layer under every write; null restores the real one. Tests inject failures here.
    static void SetFileOps(platform::storage::IFileOps* ops);
    static platform::storage::IFileOps* FileOps();

private:
    platform::Status Replace(const std::string& path, std::span<const std::uint8_t> bytes, std::size_t chunk);
};

class FileIOManager : public ManagerSingleton<FileIOManager>, public FileIOManagerBase {
    PF_COMPONENT(FileIOManager, ManagerSingleton<FileIOManager>)
};

}  // namespace game

// Zip: zip archives over libzip, read from a file or from memory, and written to memory.
// The authoring tool's archive provider reads entries by name; the pack builder writes the
// demo bundle. Only entries whose names are safe relative paths (every '/'-separated part
// passes PathName::Component) are listed; entry reads are capped like Zlib's output.
// Nothing here logs: the caller names the source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace platform::formats {

struct ZipEntry {
    std::string Name;         // as stored, read as UTF-8 without conversion
    std::uint64_t Size = 0;   // uncompressed size the archive records
    std::uint64_t Index = 0;  // libzip's index
};

class ZipArchive {
public:
    ZipArchive();
    ~ZipArchive();
    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;

    static Result<ZipArchive> OpenFile(const std::filesystem::path& path);
    // The archive keeps its own copy of the bytes.
    static Result<ZipArchive> OpenMemory(std::vector<std::uint8_t> bytes);

    // File entries with safe names, in archive order (folder entries are left out).
    const std::vector<ZipEntry>& Entries() const;
    // How many entries were left out because their names were not safe relative paths.
    std::size_t SkippedEntries() const;

    // The first entry of Entries() with this name (ASCII letters compared without case when
    // asked), or null.
    const ZipEntry* Find(std::string_view name, bool ignoreCase = false) const;

    // The entry's bytes; fails when they are longer than maxOutput (Zlib::OutputLimit() by
    // default), differ from the recorded size, or fail the archive's CRC.
    Result<std::vector<std::uint8_t>> Read(const ZipEntry& entry);
    Result<std::vector<std::uint8_t>> Read(const ZipEntry& entry, std::size_t maxOutput);

    // True when the name is a '/'-separated relative path of PathName components.
    static bool IsSafeEntryName(std::string_view name);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Builds an archive in memory. Entry times are fixed, so the same entries give the same bytes.
class ZipWriter {
public:
    // Fails on an unsafe or repeated name.
    Status Add(std::string_view name, std::span<const std::uint8_t> bytes, bool compress = true);
    Result<std::vector<std::uint8_t>> Finish();

private:
    struct Pending {
        std::string Name;
        std::vector<std::uint8_t> Bytes;
        bool Compress = true;
    };
    std::vector<Pending> m_entries;
};

}  // namespace platform::formats

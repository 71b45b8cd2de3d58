// PackReader: reads "QOVA" resource packs, the container that wraps one resource file in RAW
// or DEFLATE chunks with an optionally scrambled header. The resource providers run every file
// they load through it; the packer (tools/packer) writes the same layout.
//
// Layout (little-endian): "QOVA", u16 version (0 or 1), u8 platform, u8 file type, i32 header
// length H, u8 header encryption, u8 seed, 2 reserved bytes, the H-byte header block, then the
// data area. Header block: u16 name length + UTF-8 name, u32 data size, u32 CRC-32, u8
// compression, u8 data encryption, u16 chunk count, 16 bytes per chunk (offset from the data
// area, packed size, unpacked size, extra), then extra bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace game {

enum class PackEncryption : std::uint8_t { UNENCRYPTED = 0, SIMPLE_XOR = 1 };
enum class PackCompression : std::uint8_t { RAW = 0, DEFLATE = 1 };
enum class PackPlatform : std::uint8_t { NOT_SET = 0, UNIVERSAL = 1 };
enum class PackFileType : std::uint8_t { UNKNOWN = 0 };

struct PackChunk {
    std::uint32_t offset = 0;      // absolute file offset: 16 + H + the stored offset
    std::uint32_t dataOffset = 0;  // sum of the unpacked sizes of all earlier chunks
    std::uint32_t packedSize = 0;  // bytes stored in the file
    std::uint32_t unpackedSize = 0;
    std::uint32_t extra = 0;  // kept, not used
};

struct PackHeader {
    std::string name;
    std::uint32_t dataSize = 0;
    std::uint32_t dataCRC32 = 0;  // kept, not checked
    PackCompression dataCompression = PackCompression::RAW;
    PackEncryption dataEncryption = PackEncryption::UNENCRYPTED;  // kept, never applied
    std::vector<PackChunk> chunks;
    std::vector<std::uint8_t> extraBytes;
};

// The seekable bytes a reader works on: a view of memory, or a file.
class PackStream {
public:
    virtual ~PackStream() = default;
    virtual std::uint64_t Size() const = 0;
    virtual std::uint64_t Position() const = 0;
    // Fails past the end.
    virtual platform::Status Seek(std::uint64_t position) = 0;
    // Exactly out.size() bytes, or fails ("end of stream ...") without moving.
    virtual platform::Status Read(std::span<std::uint8_t> out) = 0;
    // The next `count` bytes in place, when the stream lives in memory; advances past them.
    virtual std::optional<std::span<const std::uint8_t>> View(std::size_t count);

    // The bytes must outlive the stream.
    static std::unique_ptr<PackStream> FromBytes(std::span<const std::uint8_t> bytes);
    static platform::Result<std::unique_ptr<PackStream>> FromFile(const std::filesystem::path& path);
};

class PackReader {
public:
    static constexpr std::uint32_t Magic = 0x41564F51u;  // "QOVA" read little-endian
    static constexpr std::size_t HeadSize = 16;

    PackReader() = default;
    ~PackReader();
    PackReader(const PackReader&) = delete;
    PackReader& operator=(const PackReader&) = delete;

    // True when the stream is a pack this reader understands; the reader owns the stream
    // until Close. Null gives "invalid reader".
    bool Open(std::unique_ptr<PackStream> stream);
    // Reads the bytes in place: they must stay alive until Close.
    bool Open(std::span<const std::uint8_t> bytes);

    // Read on the first call and kept; null on failure (see Error). Valid until Close.
    const PackHeader* GetHeader();
    // The unpacked resource: one chunk gives that chunk whatever dataSize says, two or more
    // are assembled into dataSize bytes, none gives none.
    std::optional<std::vector<std::uint8_t>> ReadData();
    // Drops the stream and the header; clears Error and Version.
    void Close();

    bool IsOpen() const { return m_stream != nullptr; }
    // Empty until a failure; every failure closes the reader first, so it stays readable.
    const std::string& Error() const { return m_error; }
    std::int32_t Version() const { return m_version; }
    PackPlatform TargetPlatform() const { return m_targetPlatform; }
    PackFileType FileType() const { return m_fileType; }

    // SIMPLE_XOR, the header scrambling: each byte of the block is XORed with the top byte
    // of a 32-bit linear congruential generator, s = s * 1664525 + 1013904223, stepped once
    // before every byte from s = seed * 0x01010101 ^ 0xA5C3E1F7. Applying it twice restores
    // the block, so the packer uses the same function.
    static void ApplyHeaderKeystream(std::span<std::uint8_t> block, std::uint8_t seed);

private:
    bool Fail(std::string message);
    bool ReadChunk(const PackChunk& chunk, std::size_t index, std::vector<std::uint8_t>& out);

    std::unique_ptr<PackStream> m_stream;
    std::optional<PackHeader> m_header;
    std::string m_error;
    std::int32_t m_version = 0;
    PackPlatform m_targetPlatform = PackPlatform::NOT_SET;
    PackFileType m_fileType = PackFileType::UNKNOWN;
};

}  // namespace game

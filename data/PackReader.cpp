#include "data/PackReader.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "data/BinaryReader.h"
#include "platform/formats/Zlib.h"
#include "platform/storage/Disk.h"

namespace game {

using platform::ErrorCode;
using platform::MakeError;
using platform::Status;

namespace {

Status EndOfStream(std::uint64_t position, std::size_t wanted, std::uint64_t size) {
    return MakeError(ErrorCode::Io, fmt::format("end of stream: {} bytes wanted at offset {} of {}", wanted,
                                                position, size));
}

class MemoryPackStream final : public PackStream {
public:
    explicit MemoryPackStream(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::uint64_t Size() const override { return m_bytes.size(); }
    std::uint64_t Position() const override { return m_position; }
    Status Seek(std::uint64_t position) override {
        if (position > m_bytes.size())
            return MakeError(ErrorCode::Io, fmt::format("seek to {} past the end of {} bytes", position, m_bytes.size()));
        m_position = static_cast<std::size_t>(position);
        return {};
    }
    Status Read(std::span<std::uint8_t> out) override {
        if (out.size() > m_bytes.size() - m_position) return EndOfStream(m_position, out.size(), m_bytes.size());
        if (!out.empty()) std::memcpy(out.data(), m_bytes.data() + m_position, out.size());
        m_position += out.size();
        return {};
    }
    std::optional<std::span<const std::uint8_t>> View(std::size_t count) override {
        if (count > m_bytes.size() - m_position) return std::nullopt;
        auto view = m_bytes.subspan(m_position, count);
        m_position += count;
        return view;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

class FilePackStream final : public PackStream {
public:
    FilePackStream(std::FILE* file, std::uint64_t size) : m_file(file), m_size(size) {}
    ~FilePackStream() override { std::fclose(m_file); }
    FilePackStream(const FilePackStream&) = delete;
    FilePackStream& operator=(const FilePackStream&) = delete;

    std::uint64_t Size() const override { return m_size; }
    std::uint64_t Position() const override { return m_position; }
    Status Seek(std::uint64_t position) override {
        if (position > m_size)
            return MakeError(ErrorCode::Io, fmt::format("seek to {} past the end of {} bytes", position, m_size));
        if (fseeko(m_file, static_cast<off_t>(position), SEEK_SET) != 0)
            return MakeError(ErrorCode::Io, fmt::format("seek to {} failed", position));
        m_position = position;
        return {};
    }
    Status Read(std::span<std::uint8_t> out) override {
        if (out.size() > m_size - m_position) return EndOfStream(m_position, out.size(), m_size);
        const std::size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), m_file);
        if (got != out.size()) {
            (void)Seek(m_position);
            return MakeError(ErrorCode::Io, fmt::format("read of {} bytes at offset {} failed", out.size(), m_position));
        }
        m_position += got;
        return {};
    }

private:
    std::FILE* m_file;
    std::uint64_t m_size;
    std::uint64_t m_position = 0;
};

std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool ReadU32(BinaryReader& r, std::uint32_t& out) {
    std::int32_t v = 0;
    if (!r.ReadInt32(v)) return false;
    out = static_cast<std::uint32_t>(v);
    return true;
}

bool ReadU16(BinaryReader& r, std::uint16_t& out) {
    std::int16_t v = 0;
    if (!r.ReadInt16(v)) return false;
    out = static_cast<std::uint16_t>(v);
    return true;
}

}  // namespace

std::optional<std::span<const std::uint8_t>> PackStream::View(std::size_t) { return std::nullopt; }

std::unique_ptr<PackStream> PackStream::FromBytes(std::span<const std::uint8_t> bytes) {
    return std::make_unique<MemoryPackStream>(bytes);
}

platform::Result<std::unique_ptr<PackStream>> PackStream::FromFile(const std::filesystem::path& path) {
    // The stream reads only what the header asks for, so the file's size needs no cap here;
    // what matters is that a pipe or a device never gets as far as a read.
    auto opened = platform::storage::Disk::OpenRegularFile(path, std::numeric_limits<std::uint64_t>::max());
    if (!opened) {
        if (opened.Err().Code == ErrorCode::NotFound) return MakeError(ErrorCode::NotFound, "no such file: " + path.string());
        return opened.Err();
    }
    std::FILE* file = ::fdopen(opened->Fd, "rb");
    if (!file) {
        ::close(opened->Fd);
        return MakeError(ErrorCode::Io, "cannot open " + path.string());
    }
    return std::unique_ptr<PackStream>(std::make_unique<FilePackStream>(file, opened->Size));
}

PackReader::~PackReader() = default;

bool PackReader::Fail(std::string message) {
    Close();
    m_error = std::move(message);
    return false;
}

void PackReader::Close() {
    m_stream.reset();
    m_header.reset();
    m_error.clear();
    m_version = 0;
    m_targetPlatform = PackPlatform::NOT_SET;
    m_fileType = PackFileType::UNKNOWN;
}

bool PackReader::Open(std::span<const std::uint8_t> bytes) { return Open(PackStream::FromBytes(bytes)); }

bool PackReader::Open(std::unique_ptr<PackStream> stream) {
    Close();
    if (!stream) return Fail("invalid reader");
    m_stream = std::move(stream);
    std::uint8_t head[8];
    if (auto s = m_stream->Seek(0); !s) return Fail(s.Message());
    if (auto s = m_stream->Read(std::span(head, 4)); !s) return Fail(s.Message());
    if (Le32(head) != Magic) return Fail("not a qova pack");
    if (auto s = m_stream->Read(std::span(head + 4, 4)); !s) return Fail(s.Message());
    const std::uint16_t version = static_cast<std::uint16_t>(head[4] | (head[5] << 8));
    if (version >= 2) return Fail("incompatible version");
    m_version = version;
    m_targetPlatform = static_cast<PackPlatform>(head[6]);
    m_fileType = static_cast<PackFileType>(head[7]);
    return true;
}

void PackReader::ApplyHeaderKeystream(std::span<std::uint8_t> block, std::uint8_t seed) {
    std::uint32_t s = (static_cast<std::uint32_t>(seed) * 0x01010101u) ^ 0xA5C3E1F7u;
    for (std::uint8_t& b : block) {
        s = s * 1664525u + 1013904223u;
        b ^= static_cast<std::uint8_t>(s >> 24);
    }
}

const PackHeader* PackReader::GetHeader() {
    if (m_header) return &*m_header;
    if (!m_stream) {
        Fail("invalid reader");
        return nullptr;
    }
    std::uint8_t fields[6];
    if (auto s = m_stream->Seek(8); !s) return Fail(s.Message()), nullptr;
    if (auto s = m_stream->Read(fields); !s) return Fail(s.Message()), nullptr;
    const auto length = static_cast<std::int32_t>(Le32(fields));
    const std::uint8_t encryption = fields[4];
    const std::uint8_t seed = fields[5];
    if (length < 0) return Fail(fmt::format("invalid header length {}", length)), nullptr;
    if (auto s = m_stream->Seek(HeadSize); !s) return Fail(s.Message()), nullptr;
    // Checked against the stream before anything is allocated for it.
    if (static_cast<std::uint64_t>(length) > m_stream->Size() - HeadSize)
        return Fail(EndOfStream(HeadSize, static_cast<std::size_t>(length), m_stream->Size()).Message()), nullptr;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(length));
    if (auto s = m_stream->Read(block); !s) return Fail(s.Message()), nullptr;

    if (encryption == static_cast<std::uint8_t>(PackEncryption::SIMPLE_XOR))
        ApplyHeaderKeystream(block, seed);
    else if (encryption != static_cast<std::uint8_t>(PackEncryption::UNENCRYPTED))
        return Fail("unsupported header encryption"), nullptr;

    PackHeader header;
    BinaryReader r(block);
    std::uint16_t nameLength = 0;
    std::vector<std::uint8_t> name;
    std::uint8_t compression = 0;
    std::uint8_t dataEncryption = 0;
    std::uint16_t chunkCount = 0;
    if (ReadU16(r, nameLength) && r.ReadBytes(nameLength, name) && ReadU32(r, header.dataSize) &&
        ReadU32(r, header.dataCRC32) && r.ReadByte(compression) && r.ReadByte(dataEncryption) &&
        ReadU16(r, chunkCount)) {
        header.name.assign(name.begin(), name.end());
        header.dataCompression = static_cast<PackCompression>(compression);
        header.dataEncryption = static_cast<PackEncryption>(dataEncryption);
        const std::uint64_t base = HeadSize + static_cast<std::uint64_t>(length);
        std::uint64_t running = 0;
        header.chunks.reserve(std::min<std::size_t>(chunkCount, r.Remaining() / 16));
        for (std::uint16_t i = 0; i < chunkCount && r.Ok(); ++i) {
            PackChunk chunk;
            std::uint32_t stored = 0;
            if (!ReadU32(r, stored) || !ReadU32(r, chunk.packedSize) || !ReadU32(r, chunk.unpackedSize) ||
                !ReadU32(r, chunk.extra))
                break;
            const std::uint64_t offset = base + stored;
            constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
            if (offset > kMax || running > kMax)
                return Fail(fmt::format("pack chunk {} lies beyond 4 GiB", i)), nullptr;
            chunk.offset = static_cast<std::uint32_t>(offset);
            chunk.dataOffset = static_cast<std::uint32_t>(running);
            running += chunk.unpackedSize;
            header.chunks.push_back(chunk);
        }
    }
    if (!r.Ok()) return Fail("pack header block too short: " + r.Error()), nullptr;
    std::span<const std::uint8_t> rest;
    if (r.Slice(r.Remaining(), rest)) header.extraBytes.assign(rest.begin(), rest.end());
    m_header = std::move(header);
    return &*m_header;
}

bool PackReader::ReadChunk(const PackChunk& chunk, std::size_t index, std::vector<std::uint8_t>& out) {
    if (auto s = m_stream->Seek(chunk.offset); !s) return Fail(s.Message());
    if (chunk.packedSize > m_stream->Size() - chunk.offset)
        return Fail(EndOfStream(chunk.offset, chunk.packedSize, m_stream->Size()).Message());
    const bool single = m_header->chunks.size() < 2;
    const std::size_t packed = chunk.packedSize;

    if (m_header->dataCompression != PackCompression::DEFLATE) {
        if (single) {
            out.resize(packed);
            if (auto s = m_stream->Read(out); !s) return Fail(s.Message());
            return true;
        }
        if (chunk.unpackedSize > packed)
            return Fail(fmt::format("pack chunk {} holds {} bytes, fewer than its unpacked size {}", index, packed,
                                    chunk.unpackedSize));
        // Only the first unpackedSize bytes are used, so they go straight into place.
        if (auto s = m_stream->Read(std::span(out.data() + chunk.dataOffset, chunk.unpackedSize)); !s)
            return Fail(s.Message());
        return true;
    }

    std::vector<std::uint8_t> scratch;
    std::span<const std::uint8_t> input;
    if (auto view = m_stream->View(packed)) {
        input = *view;
    } else {
        scratch.resize(packed);
        if (auto s = m_stream->Read(scratch); !s) return Fail(s.Message());
        input = scratch;
    }
    auto inflated = platform::formats::Zlib::Inflate(input, single ? 0 : chunk.unpackedSize);
    if (!inflated) return Fail(fmt::format("pack chunk {}: {}", index, inflated.Message()));
    if (single) {
        out = std::move(*inflated);
        return true;
    }
    if (inflated->size() < chunk.unpackedSize)
        return Fail(fmt::format("pack chunk {} inflates to {} bytes, fewer than its unpacked size {}", index,
                                inflated->size(), chunk.unpackedSize));
    // The data() of an empty result may be null, which memcpy must not get even for 0 bytes.
    if (chunk.unpackedSize > 0)
        std::memcpy(out.data() + chunk.dataOffset, inflated->data(), chunk.unpackedSize);
    return true;
}

std::optional<std::vector<std::uint8_t>> PackReader::ReadData() {
    if (!GetHeader()) return std::nullopt;
    const PackHeader& header = *m_header;
    // No chunks means no data: none, with no error, and the reader stays open.
    if (header.chunks.empty()) return std::nullopt;
    std::vector<std::uint8_t> result;
    if (header.chunks.size() >= 2) {
        if (header.dataSize > platform::formats::Zlib::OutputLimit()) {
            Fail(fmt::format("pack data size {} exceeds the limit of {} bytes", header.dataSize,
                             platform::formats::Zlib::OutputLimit()));
            return std::nullopt;
        }
        // Every chunk must lie inside the file and land inside dataSize before anything is
        // allocated or read, so a cut pack fails without reserving its whole data size. The
        // chunks must also be able to fill dataSize: a raw chunk gives at most its stored bytes,
        // a deflated one at most 1032 times them (deflate's largest ratio), so a few crafted
        // bytes cannot make the reader reserve the full data size limit.
        std::uint64_t producible = 0;
        for (std::size_t i = 0; i < header.chunks.size(); ++i) {
            const PackChunk& c = header.chunks[i];
            const std::uint64_t most = header.dataCompression == PackCompression::DEFLATE
                                           ? static_cast<std::uint64_t>(c.packedSize) * 1032 + 64
                                           : c.packedSize;
            producible += std::min<std::uint64_t>(c.unpackedSize, most);
            if (static_cast<std::uint64_t>(c.offset) + c.packedSize > m_stream->Size()) {
                Fail(EndOfStream(c.offset, c.packedSize, m_stream->Size()).Message());
                return std::nullopt;
            }
            if (static_cast<std::uint64_t>(c.dataOffset) + c.unpackedSize > header.dataSize) {
                Fail(fmt::format("pack chunk {} does not fit into the data size {}", i, header.dataSize));
                return std::nullopt;
            }
        }
        if (header.dataSize > producible) {
            Fail(fmt::format("pack data size {} is more than its chunks can hold ({} bytes)", header.dataSize,
                             producible));
            return std::nullopt;
        }
        result.resize(header.dataSize);
    }
    for (std::size_t i = 0; i < header.chunks.size(); ++i) {
        // A failure closes the reader, so the chunk is copied first.
        const PackChunk chunk = header.chunks[i];
        if (!ReadChunk(chunk, i, result)) return std::nullopt;
    }
    return result;
}

}  // namespace game

// RawPack: every field of a resource pack written as given, for tests that need packs a
// proper writer would never produce (bad versions, lying sizes, unknown encryptions).
#pragma once

#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "data/PackReader.h"
#include "platform/formats/Zlib.h"

namespace game::testing {

using Bytes = std::vector<std::uint8_t>;

inline void Put8(Bytes& b, std::uint8_t v) { b.push_back(v); }
inline void Put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, static_cast<std::uint16_t>(v));
    Put16(b, static_cast<std::uint16_t>(v >> 16));
}

inline Bytes Sequence(std::size_t n, std::uint8_t start = 0) {
    Bytes b(n);
    std::iota(b.begin(), b.end(), start);
    return b;
}

struct StoredChunk {
    std::uint32_t Offset = 0;  // from the data area
    std::uint32_t Packed = 0;
    std::uint32_t Unpacked = 0;
    std::uint32_t Extra = 0;
};

// Every field of a pack, written as given, so tests can also state what no writer would.
struct RawPack {
    std::uint32_t Magic = PackReader::Magic;
    std::uint16_t Version = 1;
    std::uint8_t Platform = 1;
    std::uint8_t FileType = 0;
    std::optional<std::int32_t> HeaderLength;  // default: the block's real length
    std::uint8_t Encryption = 0;
    std::uint8_t Seed = 0;
    std::string Name = "a.txt";
    std::uint32_t DataSize = 0;
    std::uint32_t Crc = 0;
    std::uint8_t Compression = 0;
    std::uint8_t DataEncryption = 0;
    std::optional<std::uint16_t> ChunkCount;  // default: Chunks.size()
    std::vector<StoredChunk> Chunks;
    Bytes ExtraBytes;
    Bytes Data;  // the data area

    // Chunks laid end to end over the given parts, which become the data area.
    void SetParts(const std::vector<Bytes>& parts, const std::vector<std::uint32_t>& unpacked) {
        Chunks.clear();
        Data.clear();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            Chunks.push_back({static_cast<std::uint32_t>(Data.size()), static_cast<std::uint32_t>(parts[i].size()),
                              unpacked[i], 0});
            Data.insert(Data.end(), parts[i].begin(), parts[i].end());
        }
    }

    Bytes Build() const {
        Bytes block;
        Put16(block, static_cast<std::uint16_t>(Name.size()));
        block.insert(block.end(), Name.begin(), Name.end());
        Put32(block, DataSize);
        Put32(block, Crc);
        Put8(block, Compression);
        Put8(block, DataEncryption);
        Put16(block, ChunkCount.value_or(static_cast<std::uint16_t>(Chunks.size())));
        for (const StoredChunk& c : Chunks) {
            Put32(block, c.Offset);
            Put32(block, c.Packed);
            Put32(block, c.Unpacked);
            Put32(block, c.Extra);
        }
        block.insert(block.end(), ExtraBytes.begin(), ExtraBytes.end());
        if (Encryption == 1) PackReader::ApplyHeaderKeystream(block, Seed);

        Bytes out;
        Put32(out, Magic);
        Put16(out, Version);
        Put8(out, Platform);
        Put8(out, FileType);
        Put32(out, static_cast<std::uint32_t>(HeaderLength.value_or(static_cast<std::int32_t>(block.size()))));
        Put8(out, Encryption);
        Put8(out, Seed);
        Put16(out, 0);
        out.insert(out.end(), block.begin(), block.end());
        out.insert(out.end(), Data.begin(), Data.end());
        return out;
    }
};

// A well-formed pack of one chunk holding the data, raw or deflated.
inline Bytes OneChunkPack(const Bytes& data, bool deflate, std::string name = "resource") {
    RawPack p;
    p.Name = std::move(name);
    p.DataSize = static_cast<std::uint32_t>(data.size());
    p.Compression = deflate ? 1 : 0;
    p.SetParts({deflate ? platform::formats::Zlib::Deflate(data).Value() : data},
               {static_cast<std::uint32_t>(data.size())});
    return p.Build();
}

}  // namespace game::testing

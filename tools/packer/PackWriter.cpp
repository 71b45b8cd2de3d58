/*
 * Builds a whole pack in memory and returns its bytes, or an error when a size does not fit its
 * field. The data is cut into chunks first, because the chunk table needs their stored sizes; the
 * header block is then assembled around that table, optionally scrambled, and put between the head
 * and the data area. The Put helpers append to the vector they are given, so the order of calls is
 * the byte layout.
 */
#include "tools/packer/PackWriter.h"

#include <limits>

#include <fmt/format.h>

#include "platform/formats/Zlib.h"

namespace game::tools {

using platform::ErrorCode;
using platform::MakeError;
using platform::formats::Zlib;

namespace {

void Put8(std::vector<std::uint8_t>& b, std::uint8_t v) { b.push_back(v); }
// Low byte first whatever the host's byte order: 0x1234 is appended as 34 12.
void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, static_cast<std::uint16_t>(v));
    Put16(b, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

platform::Result<std::vector<std::uint8_t>> WritePack(std::string_view name, std::span<const std::uint8_t> data,
                                                      const PackOptions& options) {
    constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();
    if (name.size() > std::numeric_limits<std::uint16_t>::max())
        return MakeError(ErrorCode::Limit, fmt::format("pack name of {} bytes is too long", name.size()));
    if (data.size() > kMax32)
        return MakeError(ErrorCode::Limit, fmt::format("{} bytes do not fit into a pack", data.size()));
    const std::size_t chunkSize = options.ChunkSize == 0 ? std::max<std::size_t>(data.size(), 1) : options.ChunkSize;
    // Rounds up, so 150,000 bytes in chunks of 65,536 give 3 chunks, the last of 18,928 bytes.
    // Empty data still gets one chunk, with an unpacked size of 0.
    const std::size_t chunkCount = data.empty() ? 1 : (data.size() + chunkSize - 1) / chunkSize;
    if (chunkCount > std::numeric_limits<std::uint16_t>::max())
        return MakeError(ErrorCode::Limit, fmt::format("{} bytes in chunks of {} need {} chunks, more than 65535",
                                                       data.size(), chunkSize, chunkCount));

    std::vector<std::uint8_t> area;
    std::vector<std::uint8_t> table;
    for (std::size_t i = 0; i < chunkCount; ++i) {
        // i * chunkSize < data.size() for every chunk but the one of empty data, which starts at 0.
        const std::size_t at = i * chunkSize;
        const auto piece = data.subspan(at, std::min(chunkSize, data.size() - at));
        // Counted from the start of the data area, not of the pack.
        const std::uint64_t offset = area.size();
        if (options.Compression == PackCompression::DEFLATE) {
            auto packed = Zlib::Deflate(piece, options.DeflateLevel);
            if (!packed) return packed.Err();
            area.insert(area.end(), packed->begin(), packed->end());
        } else {
            area.insert(area.end(), piece.begin(), piece.end());
        }
        // Must come before the casts below, which would otherwise cut off the offset or the stored
        // size.
        if (area.size() > kMax32) return MakeError(ErrorCode::Limit, "the pack's data area passes 4 GiB");
        Put32(table, static_cast<std::uint32_t>(offset));
        Put32(table, static_cast<std::uint32_t>(area.size() - offset));
        Put32(table, static_cast<std::uint32_t>(piece.size()));
        Put32(table, 0);
    }

    std::vector<std::uint8_t> block;
    Put16(block, static_cast<std::uint16_t>(name.size()));
    block.insert(block.end(), name.begin(), name.end());
    Put32(block, static_cast<std::uint32_t>(data.size()));
    // Taken over the unpacked resource as a whole, so it does not depend on chunk size or
    // compression.
    Put32(block, Zlib::Crc32(data));
    Put8(block, static_cast<std::uint8_t>(options.Compression));
    Put8(block, static_cast<std::uint8_t>(PackEncryption::UNENCRYPTED));
    Put16(block, static_cast<std::uint16_t>(chunkCount));
    block.insert(block.end(), table.begin(), table.end());
    if (PackReader::HeadSize + block.size() + area.size() > kMax32)
        return MakeError(ErrorCode::Limit, "the pack passes 4 GiB");
    // Runs once the block is complete, so the name and chunk table are covered too; the head and
    // the data area stay plain.
    if (options.ScrambleSeed) PackReader::ApplyHeaderKeystream(block, *options.ScrambleSeed);

    std::vector<std::uint8_t> out;
    out.reserve(PackReader::HeadSize + block.size() + area.size());
    Put32(out, PackReader::Magic);
    Put16(out, options.Version);
    Put8(out, static_cast<std::uint8_t>(PackPlatform::UNIVERSAL));
    Put8(out, static_cast<std::uint8_t>(PackFileType::UNKNOWN));
    Put32(out, static_cast<std::uint32_t>(block.size()));
    // This byte tells a seed of 0 from no seed, since the next byte is 0 in both cases.
    Put8(out, static_cast<std::uint8_t>(options.ScrambleSeed ? PackEncryption::SIMPLE_XOR : PackEncryption::UNENCRYPTED));
    Put8(out, options.ScrambleSeed.value_or(0));
    Put16(out, 0);
    out.insert(out.end(), block.begin(), block.end());
    out.insert(out.end(), area.begin(), area.end());
    return out;
}

}  // namespace game::tools

/*
 * Writes and reads nested blocks by prefixing each with its byte length. The writer leaves room
 * for the length and fills it in afterwards, while the reader hands its callback a separate reader
 * over the block alone.
 */
#include "data/BinaryBlock.h"

#include <fmt/format.h>

#include "platform/log/Log.h"

namespace game {

void BinaryBlock::WriteBlock(BinaryWriter& writer, const std::function<void(BinaryWriter&)>& content) {
    const std::size_t start = writer.Position();
    // Four bytes are left for the length, known only after the content is written. With start 10
    // and six content bytes, end is 20 and the stored length is 20 - 10 - 4 = 6.
    writer.Seek(start + 4);
    content(writer);
    const std::size_t end = writer.Position();
    writer.Seek(start);
    writer.WriteInt32(static_cast<std::int32_t>(end - start - 4));
    writer.Seek(end);
}

void BinaryBlock::ReadBlock(BinaryReader& reader, const std::function<void(BinaryReader&)>& content) {
    std::int32_t length = 0;
    if (!reader.ReadInt32(length)) return;
    if (length < 0) {
        reader.Fail(fmt::format("negative block length {}", length));
        return;
    }
    std::span<const std::uint8_t> bytes;
    if (!reader.Slice(static_cast<std::size_t>(length), bytes)) return;
    // Slice does not move the reader, so the block's end is counted from the position just after
    // the length.
    const std::size_t end = reader.Position() + bytes.size();
    BinaryReader inner(bytes);
    try {
        content(inner);
    } catch (...) {
        // If the inner reader had already failed, its earlier reason is kept.
        inner.Fail("the block reader failed");
    }
    if (!inner.Ok()) platform::log::Log::Warning("Binary block skipped: {}", inner.Error());
    reader.Seek(end);
}

}  // namespace game

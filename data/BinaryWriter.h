// BinaryWriter and BinaryReader: the little-endian binary form of save records, the localised-
// text cache and the analytics store. Integers little-endian, booleans one byte, texts as a
// 7-bit-encoded byte length then UTF-8. The writer fills a growable in-memory buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace game {

class BinaryWriter {
public:
    void WriteByte(std::uint8_t v);
    void WriteBoolean(bool v);
    void WriteInt16(std::int16_t v);
    void WriteInt32(std::int32_t v);
    void WriteInt64(std::int64_t v);
    void WriteSingle(float v);
    void WriteDouble(double v);
    // The byte length as a 7-bit-encoded integer, then the bytes as they are.
    void WriteString(std::string_view utf8);
    void Write7BitEncodedInt(std::uint32_t v);
    void WriteBytes(std::span<const std::uint8_t> bytes);

    // Writes go to Position(), overwriting or extending the buffer; a position past the end is
    // filled with zero bytes when something is written there.
    std::size_t Position() const { return m_position; }
    void Seek(std::size_t position) { m_position = position; }
    std::size_t Length() const { return m_buffer.size(); }

    const std::vector<std::uint8_t>& Buffer() const { return m_buffer; }
    std::vector<std::uint8_t> TakeBuffer();

private:
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_position = 0;
};

}  // namespace game

/*
 * Encodes values as little-endian bytes into a buffer that grows on demand. The typed writes end
 * in WriteBytes, the one place that grows the buffer, copies into it and advances the position.
 * Seeking back and writing again replaces bytes in place, which allows a length to be filled in
 * later.
 */
#include "data/BinaryWriter.h"

#include <cstring>
#include <type_traits>

namespace game {
namespace {

template <class T>
void PutLittleEndian(std::uint8_t* out, T value) {
    using U = std::make_unsigned_t<T>;
    // Shifting an unsigned copy brings in zeros from the top, whatever the sign of the value.
    U u = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out[i] = static_cast<std::uint8_t>(u & 0xffu);
        u = static_cast<U>(u >> 8);
    }
}

}  // namespace

// Bytes beyond the written range stay as they are. The span must not view this writer's own
// buffer, because growing it may move the storage.
void BinaryWriter::WriteBytes(std::span<const std::uint8_t> bytes) {
    const std::size_t end = m_position + bytes.size();
    if (m_buffer.size() < end) m_buffer.resize(end, 0);
    // An empty span may have a null data pointer, which memcpy must not be given.
    if (!bytes.empty()) std::memcpy(m_buffer.data() + m_position, bytes.data(), bytes.size());
    m_position = end;
}

void BinaryWriter::WriteByte(std::uint8_t v) {
    WriteBytes(std::span<const std::uint8_t>(&v, 1));
}

void BinaryWriter::WriteBoolean(bool v) {
    WriteByte(v ? 1 : 0);
}

void BinaryWriter::WriteInt16(std::int16_t v) {
    std::uint8_t b[2];
    PutLittleEndian(b, v);
    WriteBytes(b);
}

void BinaryWriter::WriteInt32(std::int32_t v) {
    std::uint8_t b[4];
    PutLittleEndian(b, v);
    WriteBytes(b);
}

void BinaryWriter::WriteInt64(std::int64_t v) {
    std::uint8_t b[8];
    PutLittleEndian(b, v);
    WriteBytes(b);
}

void BinaryWriter::WriteSingle(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    std::uint8_t b[4];
    PutLittleEndian(b, bits);
    WriteBytes(b);
}

void BinaryWriter::WriteDouble(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    std::uint8_t b[8];
    PutLittleEndian(b, bits);
    WriteBytes(b);
}

// Emits seven bits at a time, lowest first, with the top bit set on all but the last byte: 300
// becomes AC, then 02. Zero still takes one byte.
void BinaryWriter::Write7BitEncodedInt(std::uint32_t v) {
    while (v >= 0x80) {
        WriteByte(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    WriteByte(static_cast<std::uint8_t>(v));
}

void BinaryWriter::WriteString(std::string_view utf8) {
    Write7BitEncodedInt(static_cast<std::uint32_t>(utf8.size()));
    WriteBytes(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size()));
}

std::vector<std::uint8_t> BinaryWriter::TakeBuffer() {
    std::vector<std::uint8_t> out = std::move(m_buffer);
    // A moved-from vector has no specified content, so it is cleared explicitly. The position goes
    // back too, or the next write would start with padding.
    m_buffer.clear();
    m_position = 0;
    return out;
}

}  // namespace game

/*
 * Holds the out-of-line half of the writer: buffer growth, long strings, the recursive walk over a
 * Value tree and the resizing of a container header already written. Bytes are appended at m_size,
 * while m_out's own size is the room reserved so far. A length the format can't count clears m_ok,
 * and writing goes on, so callers check Ok() at the end and before Take(), which sets it again.
 */
#include "platform/formats/MsgPackWriter.h"

#include <algorithm>

#include "platform/core/Value.h"

namespace platform::formats {

// The second bound makes n fit even when doubling doesn't, as from an empty buffer, where doubling
// gives 0.
void MsgPackWriter::Grow(std::size_t n) { m_out.resize(std::max(m_out.size() * 2, m_size + n + 1024)); }

void MsgPackWriter::LongString(std::string_view s) {
    if (!Length(s.size(), 0, 0xd9, 0xda, 0xdb)) return;
    Raw(s.data(), s.size());
}

std::vector<std::uint8_t> MsgPackWriter::Take() {
    // Cuts off the reserved tail, so it must run before m_size is zeroed.
    m_out.resize(m_size);
    m_size = 0;
    m_ok = true;
    return std::move(m_out);
}

void MsgPackWriter::Write(const Value& v) {
    switch (v.Kind()) {
        case ValueKind::Nil: Nil(); return;
        case ValueKind::Bool: Bool(*v.GetBool()); return;
        case ValueKind::Byte: Byte(static_cast<std::uint8_t>(*v.GetInteger())); return;
        case ValueKind::Int16: Int16(static_cast<std::int16_t>(*v.GetInteger())); return;
        case ValueKind::Int32: Int32(static_cast<std::int32_t>(*v.GetInteger())); return;
        case ValueKind::Int64: Int64(*v.GetInteger()); return;
        case ValueKind::Float: Float(v.AsFloat()); return;
        case ValueKind::Double: Double(*v.GetDouble()); return;
        case ValueKind::String: String(*v.GetString()); return;
        case ValueKind::Bytes: Blob(*v.GetBytes()); return;
        case ValueKind::Array: {
            const ValueArray& a = *v.GetArray();
            ArrayHeader(a.size());
            for (const Value& e : a) Write(e);
            return;
        }
        case ValueKind::Map: {
            const ValueMap& m = *v.GetMap();
            MapHeader(m.Size());
            for (const auto& [key, e] : m) {
                switch (key.Kind()) {
                    case ValueKind::String: String(key.String()); break;
                    case ValueKind::Byte: Byte(static_cast<std::uint8_t>(key.Integer())); break;
                    case ValueKind::Int16: Int16(static_cast<std::int16_t>(key.Integer())); break;
                    case ValueKind::Int32: Int32(static_cast<std::int32_t>(key.Integer())); break;
                    default: Int64(key.Integer()); break;
                }
                Write(e);
            }
            return;
        }
    }
}

std::ptrdiff_t MsgPackWriter::Relength(std::size_t at, std::size_t n, std::uint8_t fix, std::uint8_t w16) {
    const std::uint8_t old = m_out[at];
    // For an array (fix 0x90, w16 0xdc), 0x93 gives 1, 0xdc gives 3 and 0xdd gives 5.
    const std::size_t had = (old & 0xf0) == fix ? 1 : old == w16 ? 3 : 5;
    if (n > 0xffffffffu) {
        m_ok = false;
        return 0;
    }
    const std::size_t wants = n < 16 ? 1 : n <= 0xffff ? 3 : 5;
    // Measured before m_size changes below.
    const std::size_t tail = m_size - (at + had);
    if (wants > had)
        Room(wants - had);
    else
        m_size -= had - wants;
    if (wants != had && tail > 0) std::memmove(&m_out[at + wants], &m_out[at + had], tail);
    // Taken only now, since Room may have reallocated the buffer.
    std::uint8_t* p = &m_out[at];
    if (wants == 1) {
        p[0] = static_cast<std::uint8_t>(fix | n);
    } else if (wants == 3) {
        p[0] = w16;
        p[1] = static_cast<std::uint8_t>(n >> 8);
        p[2] = static_cast<std::uint8_t>(n);
    } else {
        p[0] = static_cast<std::uint8_t>(w16 + 1);
        for (int i = 0; i < 4; ++i) p[1 + i] = static_cast<std::uint8_t>(n >> (24 - 8 * i));
    }
    // Going from 15 to 16 elements returns 2; from 16 back to 15, -2.
    return static_cast<std::ptrdiff_t>(wants) - static_cast<std::ptrdiff_t>(had);
}

}  // namespace platform::formats

/*
 * Decodes little-endian values from a borrowed span, with a failure flag shared by all the reads.
 * The fixed-size reads, texts and raw byte runs go through Take, which checks the bounds and moves
 * the position before a value is built. The first failure is latched by Fail, after which Take,
 * Seek and Slice refuse at once. Callers can therefore read a run of fields and look at the
 * outcome at the end.
 */
#include "data/BinaryReader.h"

#include <fmt/format.h>

#include <cstring>
#include <type_traits>
#include <limits>

namespace game {
namespace {

template <class T>
T GetLittleEndian(const std::uint8_t* in) {
    using U = std::make_unsigned_t<T>;
    U u = 0;
    // Starts at the highest byte, so each earlier one is shifted in below it: the bytes 34 12 give
    // 0x12, then 0x1234. The work is done unsigned, and only the final cast brings back the sign.
    for (std::size_t i = sizeof(T); i-- > 0;) u = static_cast<U>((u << 8) | in[i]);
    return static_cast<T>(u);
}

}  // namespace

// Returns false so that a failing read can report and return in one statement. Later reasons are
// dropped, since they would only be consequences of the first.
bool BinaryReader::Fail(std::string reason) {
    if (!m_failed) {
        m_failed = true;
        m_error = std::move(reason);
    }
    return false;
}

bool BinaryReader::Take(std::size_t count, const std::uint8_t*& out) {
    if (m_failed) return false;
    // Compared with the bytes left rather than by adding count to the position, because that sum
    // could wrap for a huge count. The position never exceeds the size, so Remaining cannot wrap
    // either.
    if (count > Remaining()) {
        return Fail(fmt::format("unexpected end of data: {} bytes wanted at offset {}, {} left", count,
                                m_position, Remaining()));
    }
    out = m_bytes.data() + m_position;
    m_position += count;
    return true;
}

bool BinaryReader::ReadByte(std::uint8_t& out) {
    const std::uint8_t* p;
    if (!Take(1, p)) return false;
    out = *p;
    return true;
}

bool BinaryReader::ReadBoolean(bool& out) {
    std::uint8_t b;
    if (!ReadByte(b)) return false;
    out = b != 0;
    return true;
}

bool BinaryReader::ReadInt16(std::int16_t& out) {
    const std::uint8_t* p;
    if (!Take(2, p)) return false;
    out = GetLittleEndian<std::int16_t>(p);
    return true;
}

bool BinaryReader::ReadInt32(std::int32_t& out) {
    const std::uint8_t* p;
    if (!Take(4, p)) return false;
    out = GetLittleEndian<std::int32_t>(p);
    return true;
}

bool BinaryReader::ReadInt64(std::int64_t& out) {
    const std::uint8_t* p;
    if (!Take(8, p)) return false;
    out = GetLittleEndian<std::int64_t>(p);
    return true;
}

bool BinaryReader::ReadSingle(float& out) {
    const std::uint8_t* p;
    if (!Take(4, p)) return false;
    const std::uint32_t bits = GetLittleEndian<std::uint32_t>(p);
    // The bits are copied, not converted, so every float pattern, NaN included, arrives as it was
    // written.
    std::memcpy(&out, &bits, sizeof out);
    return true;
}

bool BinaryReader::ReadDouble(double& out) {
    const std::uint8_t* p;
    if (!Take(8, p)) return false;
    const std::uint64_t bits = GetLittleEndian<std::uint64_t>(p);
    std::memcpy(&out, &bits, sizeof out);
    return true;
}

// Each byte carries seven bits, lowest group first, and its top bit says that another follows. AC
// 02 gives 0x2C, then 2 << 7 = 256, together 300.
bool BinaryReader::Read7BitEncodedInt(std::int32_t& out) {
    std::uint32_t value = 0;
    for (int i = 0; i < 5; ++i) {
        std::uint8_t b;
        if (!ReadByte(b)) return false;
        // The fifth byte lands at bit 28, where only its low four bits fit. The mask also catches
        // a continuation bit, so a sixth byte is never asked for.
        if (i == 4 && (b & 0xF0) != 0) return Fail("7-bit encoded length does not fit 32 bits");
        value |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) {
            out = static_cast<std::int32_t>(value);
            return true;
        }
    }
    return Fail("7-bit encoded length is longer than five bytes");
}

bool BinaryReader::ReadString(std::string& out) {
    std::int32_t length;
    if (!Read7BitEncodedInt(length)) return false;
    // A prefix with bit 31 set comes back negative and must be refused before the cast to size_t,
    // which would turn it into an enormous count.
    if (length < 0) return Fail(fmt::format("negative text length {}", length));
    const std::uint8_t* p;
    if (!Take(static_cast<std::size_t>(length), p)) return false;
    out.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(length));
    return true;
}

bool BinaryReader::ReadBytes(std::size_t count, std::vector<std::uint8_t>& out) {
    const std::uint8_t* p;
    if (!Take(count, p)) return false;
    out.assign(p, p + count);
    return true;
}

bool BinaryReader::Seek(std::size_t position) {
    if (m_failed) return false;
    if (position > m_bytes.size()) {
        return Fail(fmt::format("seek to {} past the end of {} bytes", position, m_bytes.size()));
    }
    m_position = position;
    return true;
}

// Leaves the position where it is, unlike Take; the caller must Seek past the slice. The span
// points into this reader's bytes and is valid only as long as they are.
bool BinaryReader::Slice(std::size_t count, std::span<const std::uint8_t>& out) {
    if (m_failed) return false;
    if (count > Remaining()) {
        return Fail(fmt::format("block of {} bytes at offset {} runs past the end ({} left)", count,
                                m_position, Remaining()));
    }
    out = m_bytes.subspan(m_position, count);
    return true;
}

}  // namespace game

// BinaryReader: reads the form BinaryWriter writes from bytes it does not own, never trusting
// them. A read that runs past the end or meets a malformed length fails, leaves its target
// untouched, and makes every later read fail too, so a record reads field after field and
// checks Ok() where it branches. The first error text is kept for the caller's log line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace game {

class BinaryReader {
public:
    explicit BinaryReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    // The reader keeps no copy, so a temporary buffer would dangle.
    explicit BinaryReader(std::vector<std::uint8_t>&&) = delete;

    bool ReadByte(std::uint8_t& out);
    bool ReadBoolean(bool& out);  // any byte but 0 is true
    bool ReadInt16(std::int16_t& out);
    bool ReadInt32(std::int32_t& out);
    bool ReadInt64(std::int64_t& out);
    bool ReadSingle(float& out);
    bool ReadDouble(double& out);
    // Fails on a length prefix of more than five bytes, one above 2^31 - 1, or one longer than
    // the bytes left.
    bool ReadString(std::string& out);
    bool Read7BitEncodedInt(std::int32_t& out);
    bool ReadBytes(std::size_t count, std::vector<std::uint8_t>& out);

    bool Ok() const { return !m_failed; }
    explicit operator bool() const { return Ok(); }
    // Marks the read failed with a reason (the first reason wins); returns false.
    bool Fail(std::string reason);
    const std::string& Error() const { return m_error; }

    std::size_t Position() const { return m_position; }
    std::size_t Length() const { return m_bytes.size(); }
    std::size_t Remaining() const { return m_bytes.size() - m_position; }
    // Fails past the end.
    bool Seek(std::size_t position);
    // The bytes [Position(), Position() + count) for a nested reader, or false.
    bool Slice(std::size_t count, std::span<const std::uint8_t>& out);

private:
    bool Take(std::size_t count, const std::uint8_t*& out);

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position = 0;
    bool m_failed = false;
    std::string m_error;
};

}  // namespace game

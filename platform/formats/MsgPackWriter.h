// MsgPackWriter: MessagePack written value by value into a growing buffer, with the header
// rules of MsgPack::Pack, which packs its Value trees through it. Writers that hold no tree
// (the API batch, whose calls come straight from their request records) write through it too,
// so both give the same bytes for the same values.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace platform {
class Value;
}  // namespace platform

namespace platform::formats {

class MsgPackWriter {
public:
    MsgPackWriter() = default;
    // Room for `bytes` before the buffer first grows.
    explicit MsgPackWriter(std::size_t bytes) { m_out.resize(bytes); }

    // Integers and floats take the fixed-width form of their kind (uint8, int16, int32,
    // int64, float32, float64), so they read back as the kind they were written as.
    void Nil() { Put(0xc0); }
    void Bool(bool b) { Put(b ? 0xc3 : 0xc2); }
    void Byte(std::uint8_t n) { Tagged(0xcc, n, 1); }
    void Int16(std::int16_t n) { Tagged(0xd1, static_cast<std::uint16_t>(n), 2); }
    void Int32(std::int32_t n) { Tagged(0xd2, static_cast<std::uint32_t>(n), 4); }
    void Int64(std::int64_t n) { Tagged(0xd3, static_cast<std::uint64_t>(n), 8); }
    void Float(float f) { Tagged(0xca, std::bit_cast<std::uint32_t>(f), 4); }
    void Double(double d) { Tagged(0xcb, std::bit_cast<std::uint64_t>(d), 8); }

    // Strings, blobs and containers take the shortest header for their length.
    void String(std::string_view s) {
        if (s.size() < 32) [[likely]] {
            std::uint8_t* p = Room(s.size() + 1);
            p[0] = static_cast<std::uint8_t>(0xa0 | s.size());
            if (!s.empty()) std::memcpy(p + 1, s.data(), s.size());
            return;
        }
        LongString(s);
    }
    void Blob(std::span<const std::uint8_t> b) {
        if (!Length(b.size(), 0, 0xc4, 0xc5, 0xc6)) return;
        Raw(b.data(), b.size());
    }
    // The header of an array of n elements, or of a map of n pairs (each a key, then its
    // value); the caller writes the elements after it.
    void ArrayHeader(std::size_t n) { Length(n, 0x90, 0, 0xdc, 0xdd); }
    void MapHeader(std::size_t n) { Length(n, 0x80, 0, 0xde, 0xdf); }

    // A whole value: map keys as strings or integers of their kind, in the map's order.
    void Write(const Value& v);

    // A container counted while it is filled. Open* writes the header of an empty one and
    // returns its offset; Set*Length rewrites that header for n elements (pairs for a map),
    // moving the bytes after it when the shortest header for n is longer or shorter, and
    // returns by how much the header grew (negative when it shrank): every offset past the
    // header moves by as much. The bytes are valid MessagePack after each call.
    std::size_t OpenArray() {
        Put(0x90);
        return m_size - 1;
    }
    std::size_t OpenMap() {
        Put(0x80);
        return m_size - 1;
    }
    std::ptrdiff_t SetArrayLength(std::size_t at, std::size_t n) { return SetLength(at, n, 0x90, 0xdc); }
    std::ptrdiff_t SetMapLength(std::size_t at, std::size_t n) { return SetLength(at, n, 0x80, 0xde); }

    // False once a string, blob or container passed 4 GiB, what the format can count; it was
    // left out, so the bytes are no longer a valid document.
    bool Ok() const { return m_ok; }
    std::size_t Size() const { return m_size; }
    std::span<const std::uint8_t> Bytes() const { return {m_out.data(), m_size}; }
    // The bytes written, the buffer cut to size; the writer starts empty again.
    std::vector<std::uint8_t> Take();

private:
    // Room for n more bytes; the buffer's own size runs ahead of m_size and doubles.
    std::uint8_t* Room(std::size_t n) {
        if (m_out.size() - m_size < n) [[unlikely]]
            Grow(n);
        std::uint8_t* p = m_out.data() + m_size;
        m_size += n;
        return p;
    }
    [[gnu::noinline]] void Grow(std::size_t n);
    void LongString(std::string_view s);
    void Put(std::uint8_t b) { *Room(1) = b; }
    void Raw(const void* data, std::size_t n) {
        if (n > 0) std::memcpy(Room(n), data, n);
    }
    // The tag, then the value's low `bytes` bytes, most significant first.
    void Tagged(std::uint8_t tag, std::uint64_t bits, int bytes) {
        std::uint8_t* p = Room(static_cast<std::size_t>(bytes) + 1);
        p[0] = tag;
        std::uint64_t be = bits << (8 * (8 - bytes));
        if constexpr (std::endian::native == std::endian::little) be = __builtin_bswap64(be);
        std::memcpy(p + 1, &be, static_cast<std::size_t>(bytes));
    }
    // The header for n bytes or elements: the fix form (when fix != 0) under 16, then the
    // 8-bit (when w8 != 0), 16-bit and 32-bit forms. False, writing nothing, past 4 GiB.
    bool Length(std::size_t n, std::uint8_t fix, std::uint8_t w8, std::uint8_t w16, std::uint8_t w32) {
        if (fix != 0 && n < 16) {
            Put(static_cast<std::uint8_t>(fix | n));
        } else if (n > 0xffffffffu) [[unlikely]] {
            m_ok = false;
            return false;
        } else if (w8 != 0 && n <= 0xff) {
            Tagged(w8, n, 1);
        } else if (n <= 0xffff) {
            Tagged(w16, n, 2);
        } else {
            Tagged(w32, n, 4);
        }
        return true;
    }
    std::ptrdiff_t SetLength(std::size_t at, std::size_t n, std::uint8_t fix, std::uint8_t w16) {
        if (n < 16 && (m_out[at] & 0xf0) == fix) {
            m_out[at] = static_cast<std::uint8_t>(fix | n);
            return 0;
        }
        return Relength(at, n, fix, w16);
    }
    std::ptrdiff_t Relength(std::size_t at, std::size_t n, std::uint8_t fix, std::uint8_t w16);

    std::vector<std::uint8_t> m_out;
    std::size_t m_size = 0;
    bool m_ok = true;
};

}  // namespace platform::formats

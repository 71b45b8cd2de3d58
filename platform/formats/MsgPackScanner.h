// The scanning that MsgPack::Unpack and MsgPackDocument::Read share: format bytes, lengths,
// caps and the errors they give, so both readers accept and refuse exactly the same bytes.
// Internal to platform/formats.
#pragma once

#include <fmt/format.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/core/Value.h"
#include "platform/formats/MsgPack.h"

namespace platform::formats::msgpack_detail {

// Every length and count is checked against the bytes left before anything is read or reserved: the
// values announced by all open containers together may not outnumber the bytes left (each
// takes at least one), so a short input claiming huge containers fails before it allocates.

// One value's header as read from the wire: a scalar whole, a string or blob as its bytes,
// a container as its element count.
struct Item {
    ValueKind kind = ValueKind::Nil;
    std::int64_t integer = 0;  // integers and bools
    double real = 0;           // double
    float single = 0;          // float, kept apart so its bits come back unchanged
    std::string_view bytes;    // string and blob bytes
    std::uint64_t count = 0;   // array elements, map pairs
    std::size_t at = 0;        // offset of the format byte
};

class Scanner {
public:
    explicit Scanner(std::span<const std::uint8_t> b)
        : m_p(b.data()), m_begin(b.data()), m_end(b.data() + b.size()) {}

    std::size_t Offset() const { return static_cast<std::size_t>(m_p - m_begin); }
    Error TakeError() { return std::move(m_error); }

protected:
    bool Fail(ErrorCode code, std::string message) {
        m_error = MakeError(code, std::move(message));
        return false;
    }
    bool Truncated() { return Fail(ErrorCode::Format, fmt::format("truncated at byte {}", m_end - m_begin)); }
    std::size_t Left() const { return static_cast<std::size_t>(m_end - m_p); }

    template <class U>
    U Load(std::size_t offset = 0) const {
        U v;
        std::memcpy(&v, m_p + offset, sizeof v);
        if constexpr (std::endian::native == std::endian::little) {
            if constexpr (sizeof(U) == 2) v = static_cast<U>(__builtin_bswap16(v));
            if constexpr (sizeof(U) == 4) v = __builtin_bswap32(v);
            if constexpr (sizeof(U) == 8) v = __builtin_bswap64(v);
        }
        return v;
    }

    // n (1, 2, 4 or 8) big-endian bytes.
    bool Fixed(int n, std::uint64_t& into) {
        if (Left() < static_cast<std::size_t>(n)) return Truncated();
        std::uint64_t v = 0;
        switch (n) {
            case 1: v = m_p[0]; break;
            case 2: v = Load<std::uint16_t>(); break;
            case 4: v = Load<std::uint32_t>(); break;
            default: v = Load<std::uint64_t>(); break;
        }
        m_p += n;
        into = v;
        return true;
    }

    bool Body(Item& item, ValueKind kind, std::uint64_t n) {
        if (n > MsgPack::MaxBlob)
            return Fail(ErrorCode::Limit, fmt::format("{}-byte string at byte {}", n, item.at));
        if (n > Left()) return Truncated();
        item.kind = kind;
        item.bytes = std::string_view(reinterpret_cast<const char*>(m_p), static_cast<std::size_t>(n));
        m_p += n;
        return true;
    }

    bool Header(Item& item, ValueKind kind, int width) {
        item.kind = kind;
        return Fixed(width, item.count);
    }

    // Integer formats 0xcc-0xd3 with the kind each reads as.
    bool Integer(Item& item, std::uint8_t tag) {
        static constexpr int kBytes[] = {1, 2, 4, 8, 1, 2, 4, 8};
        static constexpr ValueKind kKinds[] = {ValueKind::Byte,  ValueKind::Int32, ValueKind::Int64,
                                               ValueKind::Int64, ValueKind::Int16, ValueKind::Int16,
                                               ValueKind::Int32, ValueKind::Int64};
        std::uint64_t u = 0;
        if (!Fixed(kBytes[tag - 0xcc], u)) return false;
        item.kind = kKinds[tag - 0xcc];
        switch (tag) {
            case 0xcf:
                if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                    return Fail(ErrorCode::Format,
                                fmt::format("unsigned integer {} at byte {} is out of range", u, item.at));
                item.integer = static_cast<std::int64_t>(u);
                break;
            case 0xd0: item.integer = static_cast<std::int8_t>(u); break;
            case 0xd1: item.integer = static_cast<std::int16_t>(u); break;
            case 0xd2: item.integer = static_cast<std::int32_t>(u); break;
            default: item.integer = static_cast<std::int64_t>(u); break;  // unsigned formats and int64
        }
        return true;
    }

    // Reads one value as both readers start it: every scalar, string and blob reaches `sink`
    // as Nil(), Bool(b), Integer(kind, v), Float(f), Double(d), String(text) or Bytes(bytes),
    // and `scalar` is set; a container comes back in `item` without its elements. The scalars
    // and short strings Pack writes are read straight off the format byte, with no Item
    // (values are most of the bytes, and one dispatch is all they need).
    template <class Sink>
    [[gnu::always_inline]] bool ReadHead(Sink& sink, Item& item, bool& scalar) {
        if (m_p == m_end) return Truncated();
        const std::uint8_t tag = *m_p;
        scalar = true;
        if (tag <= 0x7f || tag >= 0xe0) {
            --m_owed;
            ++m_p;
            sink.Integer(ValueKind::Int32, static_cast<std::int8_t>(tag));
            return true;
        }
        if (tag >= 0xa0 && tag <= 0xbf) {
            const std::size_t n = tag & 0x1f;
            if (n >= Left()) return Truncated();
            --m_owed;
            sink.String(std::string_view(reinterpret_cast<const char*>(m_p + 1), n));
            m_p += n + 1;
            return true;
        }
        // Fixed widths: the format byte and then `width` bytes.
        auto fixed = [&](std::size_t width) {
            if (Left() < width + 1) return Truncated();
            --m_owed;
            return true;
        };
        switch (tag) {
            case 0xc0:
                --m_owed;
                ++m_p;
                sink.Nil();
                return true;
            case 0xc2:
            case 0xc3:
                --m_owed;
                ++m_p;
                sink.Bool(tag == 0xc3);
                return true;
            case 0xcc:
                if (!fixed(1)) return false;
                sink.Integer(ValueKind::Byte, m_p[1]);
                m_p += 2;
                return true;
            case 0xd1:
                if (!fixed(2)) return false;
                sink.Integer(ValueKind::Int16, static_cast<std::int16_t>(Load<std::uint16_t>(1)));
                m_p += 3;
                return true;
            case 0xd2:
                if (!fixed(4)) return false;
                sink.Integer(ValueKind::Int32, static_cast<std::int32_t>(Load<std::uint32_t>(1)));
                m_p += 5;
                return true;
            case 0xd3:
                if (!fixed(8)) return false;
                sink.Integer(ValueKind::Int64, static_cast<std::int64_t>(Load<std::uint64_t>(1)));
                m_p += 9;
                return true;
            case 0xca: {
                if (!fixed(4)) return false;
                const std::uint32_t bits = Load<std::uint32_t>(1);
                float f;
                std::memcpy(&f, &bits, sizeof f);
                sink.Float(f);
                m_p += 5;
                return true;
            }
            case 0xcb: {
                if (!fixed(8)) return false;
                const std::uint64_t bits = Load<std::uint64_t>(1);
                double d;
                std::memcpy(&d, &bits, sizeof d);
                sink.Double(d);
                m_p += 9;
                return true;
            }
            default: break;
        }
        scalar = false;
        if (tag >= 0x80 && tag <= 0x9f) {  // fixmap, fixarray
            --m_owed;
            item.at = Offset();
            ++m_p;
            item.kind = tag <= 0x8f ? ValueKind::Map : ValueKind::Array;
            item.count = tag & 0x0f;
            return true;
        }
        if (!Scan(item)) return false;
        scalar = true;
        switch (item.kind) {
            case ValueKind::Array:
            case ValueKind::Map: scalar = false; return true;
            case ValueKind::Byte:
            case ValueKind::Int16:
            case ValueKind::Int32:
            case ValueKind::Int64: sink.Integer(item.kind, item.integer); return true;
            case ValueKind::Float: sink.Float(item.single); return true;
            case ValueKind::Double: sink.Double(item.real); return true;
            case ValueKind::String: sink.String(item.bytes); return true;
            case ValueKind::Bytes:
                sink.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(item.bytes.data()), item.bytes.size()));
                return true;
            default: break;  // nil and bools are read above
        }
        return Fail(ErrorCode::Format, "unknown value kind");
    }

    // Reads one value's format byte and everything but a container's elements.
    bool Scan(Item& item) {
        if (m_p == m_end) return Truncated();
        --m_owed;  // this value starts now (the top value was owed from the start)
        item.at = Offset();
        const std::uint8_t tag = *m_p++;
        if (tag <= 0x7f || tag >= 0xe0) {  // positive and negative fixints
            item.kind = ValueKind::Int32;
            item.integer = static_cast<std::int8_t>(tag);
            return true;
        }
        if (tag <= 0x8f) {
            item.kind = ValueKind::Map;
            item.count = tag & 0x0f;
            return true;
        }
        if (tag <= 0x9f) {
            item.kind = ValueKind::Array;
            item.count = tag & 0x0f;
            return true;
        }
        if (tag <= 0xbf) return Body(item, ValueKind::String, tag & 0x1f);
        std::uint64_t n = 0;
        switch (tag) {
            case 0xc0: item.kind = ValueKind::Nil; return true;
            case 0xc2:
            case 0xc3:
                item.kind = ValueKind::Bool;
                item.integer = tag == 0xc3;
                return true;
            case 0xc4:
            case 0xc5:
            case 0xc6: return Fixed(1 << (tag - 0xc4), n) && Body(item, ValueKind::Bytes, n);
            case 0xca: {
                if (!Fixed(4, n)) return false;
                const auto bits = static_cast<std::uint32_t>(n);
                std::memcpy(&item.single, &bits, sizeof item.single);
                item.kind = ValueKind::Float;
                return true;
            }
            case 0xcb: {
                if (!Fixed(8, n)) return false;
                std::memcpy(&item.real, &n, sizeof item.real);
                item.kind = ValueKind::Double;
                return true;
            }
            case 0xd9:
            case 0xda:
            case 0xdb: return Fixed(1 << (tag - 0xd9), n) && Body(item, ValueKind::String, n);
            case 0xdc: return Header(item, ValueKind::Array, 2);
            case 0xdd: return Header(item, ValueKind::Array, 4);
            case 0xde: return Header(item, ValueKind::Map, 2);
            case 0xdf: return Header(item, ValueKind::Map, 4);
            case 0xc1:
                return Fail(ErrorCode::Format, fmt::format("invalid format byte 0xc1 at byte {}", item.at));
            default: break;
        }
        if (tag >= 0xcc && tag <= 0xd3) return Integer(item, tag);
        // 0xc7-0xc9, 0xd4-0xd8
        return Fail(ErrorCode::Unsupported,
                    fmt::format("extension type 0x{:02x} at byte {} is not supported", tag, item.at));
    }

    // Checks a container's caps and books its values against the bytes left.
    bool Open(std::uint64_t values, const Item& item, int depth) {
        if (depth >= MsgPack::MaxDepth)
            return Fail(ErrorCode::Limit, fmt::format("nested deeper than {} levels", MsgPack::MaxDepth));
        if (item.count > MsgPack::MaxElements)
            return Fail(ErrorCode::Limit,
                        fmt::format("container of {} elements at byte {}", item.count, item.at));
        m_owed += values;
        if (m_owed > Left()) return Truncated();
        return true;
    }

    // A bit per key, from its length and a few of its bytes, or its number: a key whose bit is still
    // clear cannot repeat an earlier key, so most keys skip the search for a repeat.
    static std::uint64_t Mark(const Item& key) {
        std::uint64_t h;
        if (key.kind == ValueKind::String) {
            const std::size_t n = key.bytes.size();
            const auto byte = [&](std::size_t i) {
                return static_cast<std::uint64_t>(static_cast<std::uint8_t>(key.bytes[i]));
            };
            h = n;
            if (n > 0) h |= byte(0) << 8 | byte(n / 2) << 16 | byte(n - 1) << 24;
        } else {
            h = static_cast<std::uint64_t>(key.integer) ^ (std::uint64_t{1} << 40);
        }
        return std::uint64_t{1} << ((h * 0x9E3779B97F4A7C15ULL) >> 58);
    }

    const std::uint8_t* m_p;
    const std::uint8_t* m_begin;
    const std::uint8_t* m_end;
    std::uint64_t m_owed = 1;  // values announced and not yet started
    Error m_error;
};

}  // namespace platform::formats::msgpack_detail

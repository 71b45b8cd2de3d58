#include "platform/formats/MsgPack.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>

#include "platform/formats/MsgPackScanner.h"
#include "platform/log/Log.h"

namespace platform::formats {

namespace {

using Bytes = std::span<const std::uint8_t>;

// ---- packing ----
//
// Straight into the output vector. Strings, blobs and containers take the shortest form for
// their length; numbers take the fixed-width form of their kind.

class Writer {
public:
    // The bytes written, with the buffer cut to size.
    std::vector<std::uint8_t> Take() {
        m_out.resize(m_size);
        return std::move(m_out);
    }

    // False when a string, blob or container passes 4 GiB (what the format can count).
    bool Write(const Value& v) {
        switch (v.Kind()) {
            case ValueKind::Nil: Byte(0xc0); return true;
            case ValueKind::Bool: Byte(*v.GetBool() ? 0xc3 : 0xc2); return true;
            case ValueKind::Byte:
            case ValueKind::Int16:
            case ValueKind::Int32:
            case ValueKind::Int64: Integer(v.Kind(), *v.GetInteger()); return true;
            case ValueKind::Float: {
                const float f = v.AsFloat();
                std::uint32_t bits;
                std::memcpy(&bits, &f, sizeof bits);
                Tagged(0xca, bits, 4);
                return true;
            }
            case ValueKind::Double: {
                const double d = *v.GetDouble();
                std::uint64_t bits;
                std::memcpy(&bits, &d, sizeof bits);
                Tagged(0xcb, bits, 8);
                return true;
            }
            case ValueKind::String: return String(*v.GetString());
            case ValueKind::Bytes: {
                const ValueBytes& b = *v.GetBytes();
                if (!Length(b.size(), 0, 0xc4, 0xc5, 0xc6)) return false;
                Raw(b.data(), b.size());
                return true;
            }
            case ValueKind::Array: {
                const ValueArray& a = *v.GetArray();
                if (!Length(a.size(), 0x90, 0, 0xdc, 0xdd)) return false;
                for (const auto& e : a)
                    if (!Write(e)) return false;
                return true;
            }
            case ValueKind::Map: {
                const ValueMap& m = *v.GetMap();
                if (!Length(m.Size(), 0x80, 0, 0xde, 0xdf)) return false;
                for (const auto& [key, e] : m) {
                    if (key.IsString()) {
                        if (!String(key.String())) return false;
                    } else {
                        Integer(key.Kind(), key.Integer());
                    }
                    if (!Write(e)) return false;
                }
                return true;
            }
        }
        return false;
    }

private:
    // Room for n more bytes; the buffer's own size runs ahead of m_size and doubles.
    std::uint8_t* Room(std::size_t n) {
        if (m_out.size() - m_size < n) [[unlikely]]
            Grow(n);
        std::uint8_t* p = m_out.data() + m_size;
        m_size += n;
        return p;
    }
    [[gnu::noinline]] void Grow(std::size_t n) {
        m_out.resize(std::max(m_out.size() * 2, m_size + n + 1024));
    }
    void Byte(std::uint8_t b) { *Room(1) = b; }
    void Raw(const void* data, std::size_t n) {
        if (n > 0) std::memcpy(Room(n), data, n);
    }
    void Tagged(std::uint8_t tag, std::uint64_t bits, int bytes) {
        std::uint8_t* p = Room(static_cast<std::size_t>(bytes) + 1);
        p[0] = tag;
        // Big-endian: the value's low `bytes` bytes, most significant first.
        std::uint64_t be = bits << (8 * (8 - bytes));
        if constexpr (std::endian::native == std::endian::little) be = __builtin_bswap64(be);
        std::memcpy(p + 1, &be, static_cast<std::size_t>(bytes));
    }

    std::vector<std::uint8_t> m_out;
    std::size_t m_size = 0;

    void Integer(ValueKind kind, std::int64_t v) {
        const auto u = static_cast<std::uint64_t>(v);
        switch (kind) {
            case ValueKind::Byte: Tagged(0xcc, u & 0xff, 1); break;
            case ValueKind::Int16: Tagged(0xd1, u & 0xffff, 2); break;
            case ValueKind::Int32: Tagged(0xd2, u & 0xffffffff, 4); break;
            default: Tagged(0xd3, u, 8); break;
        }
    }

    // The header for n bytes or elements: the fix form (when fix != 0) under 32 for strings
    // (under 16 for containers), then the 8-bit (when w8 != 0), 16-bit and 32-bit forms.
    [[gnu::always_inline]] bool Length(std::size_t n, std::uint8_t fix, std::uint8_t w8, std::uint8_t w16,
                                       std::uint8_t w32, std::size_t fixLimit = 16) {
        if (n > std::numeric_limits<std::uint32_t>::max()) return false;
        if (fix != 0 && n < fixLimit)
            Byte(static_cast<std::uint8_t>(fix | n));
        else if (w8 != 0 && n <= 0xff)
            Tagged(w8, n, 1);
        else if (n <= 0xffff)
            Tagged(w16, n, 2);
        else
            Tagged(w32, n, 4);
        return true;
    }

    bool String(const std::string& s) {
        if (!Length(s.size(), 0xa0, 0xd9, 0xda, 0xdb, 32)) return false;
        Raw(s.data(), s.size());
        return true;
    }
};

// ---- reading ----
//
// One pass over the bytes straight into the Value tree: each value is built where it ends
// up (in its array or map entry), so nothing is copied or moved on the way. The scanner's
// checks and errors are the ones MsgPackDocument::Read gives.

using msgpack_detail::Item;

class Reader : public msgpack_detail::Scanner {
public:
    using Scanner::Scanner;

    bool ReadTop(Value& out) {
        return Read(0, [&](auto&&... args) -> Value& {
            out = Value(std::forward<decltype(args)>(args)...);
            return out;
        });
    }

private:
    // Reads one value and builds it through put(constructor arguments of Value) -> the
    // Value made, then fills a container in place. Scalars skip the Item of Scan: values are
    // most of the bytes, and one dispatch on the format byte is all they need.
    template <class Put>
    bool Read(int depth, Put&& put) {
        if (m_p == m_end) return Truncated();
        --m_owed;
        const std::uint8_t tag = *m_p;
        if (tag <= 0x7f || tag >= 0xe0) {
            ++m_p;
            put(static_cast<std::int32_t>(static_cast<std::int8_t>(tag)));
            return true;
        }
        if (tag >= 0xa0 && tag <= 0xbf) {
            const std::size_t n = tag & 0x1f;
            if (n >= Left()) return Truncated();
            put(std::string_view(reinterpret_cast<const char*>(m_p + 1), n));
            m_p += n + 1;
            return true;
        }
        switch (tag) {
            case 0xc0:
                ++m_p;
                put();
                return true;
            case 0xc2:
                ++m_p;
                put(false);
                return true;
            case 0xc3:
                ++m_p;
                put(true);
                return true;
            // The fixed-width numbers Pack writes.
            case 0xcc:
                if (Left() < 2) return Truncated();
                put(static_cast<std::uint8_t>(m_p[1]));
                m_p += 2;
                return true;
            case 0xd1:
                if (Left() < 3) return Truncated();
                put(static_cast<std::int16_t>(Load<std::uint16_t>(1)));
                m_p += 3;
                return true;
            case 0xd2:
                if (Left() < 5) return Truncated();
                put(static_cast<std::int32_t>(Load<std::uint32_t>(1)));
                m_p += 5;
                return true;
            case 0xd3:
                if (Left() < 9) return Truncated();
                put(static_cast<std::int64_t>(Load<std::uint64_t>(1)));
                m_p += 9;
                return true;
            case 0xca: {
                if (Left() < 5) return Truncated();
                const std::uint32_t bits = Load<std::uint32_t>(1);
                float f;
                std::memcpy(&f, &bits, sizeof f);
                put(f);
                m_p += 5;
                return true;
            }
            case 0xcb: {
                if (Left() < 9) return Truncated();
                const std::uint64_t bits = Load<std::uint64_t>(1);
                double d;
                std::memcpy(&d, &bits, sizeof d);
                put(d);
                m_p += 9;
                return true;
            }
            default: break;
        }
        Item item;
        if (tag >= 0x80 && tag <= 0x9f) {  // fixmap, fixarray
            item.at = Offset();
            ++m_p;
            item.kind = tag <= 0x8f ? ValueKind::Map : ValueKind::Array;
            item.count = tag & 0x0f;
        } else {
            ++m_owed;  // Scan books the value again
            if (!Scan(item)) return false;
        }
        switch (item.kind) {
            case ValueKind::Byte: put(static_cast<std::uint8_t>(item.integer)); return true;
            case ValueKind::Int16: put(static_cast<std::int16_t>(item.integer)); return true;
            case ValueKind::Int32: put(static_cast<std::int32_t>(item.integer)); return true;
            case ValueKind::Int64: put(item.integer); return true;
            case ValueKind::Float: put(item.single); return true;
            case ValueKind::Double: put(item.real); return true;
            case ValueKind::String: put(item.bytes); return true;
            case ValueKind::Bytes: {
                const auto* p = reinterpret_cast<const std::uint8_t*>(item.bytes.data());
                put(ValueBytes(p, p + item.bytes.size()));
                return true;
            }
            case ValueKind::Array: {
                if (!Open(item.count, item, depth)) return false;
                ValueArray& items = *put(ValueArray{}).GetArray();
                return FillArray(items, static_cast<std::size_t>(item.count), depth + 1);
            }
            case ValueKind::Map: {
                if (!Open(item.count * 2, item, depth)) return false;
                ValueMap& items = *put(ValueMap{}).GetMap();
                return FillMap(items, static_cast<std::size_t>(item.count), depth + 1);
            }
            default: break;  // nil and bools are read above
        }
        return Fail(ErrorCode::Format, "unknown value kind");
    }

    bool FillArray(ValueArray& items, std::size_t n, int depth) {
        items.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            bool ok = Read(depth, [&](auto&&... args) -> Value& {
                return items.emplace_back(std::forward<decltype(args)>(args)...);
            });
            if (!ok) return false;
        }
        return true;
    }

    template <class... Args>
    static Value& Put(ValueMap& items, const Item& key, bool absent, Args&&... args) {
        auto put = [&](auto&& k) -> Value& {
            if (absent) return items.AppendAbsent(std::forward<decltype(k)>(k), std::forward<Args>(args)...);
            return items.Emplace(std::forward<decltype(k)>(k), std::forward<Args>(args)...);
        };
        switch (key.kind) {
            case ValueKind::String: return put(key.bytes);
            case ValueKind::Byte: return put(static_cast<std::uint8_t>(key.integer));
            case ValueKind::Int16: return put(static_cast<std::int16_t>(key.integer));
            case ValueKind::Int32: return put(static_cast<std::int32_t>(key.integer));
            default: return put(key.integer);
        }
    }

    bool FillMap(ValueMap& items, std::size_t n, int depth) {
        items.Reserve(n);
        // A few keys are cheaper to scan than to mark; past the map's scanning size its own
        // table finds repeats.
        const bool marked = n > 4 && n <= ValueMap::LinearMax;
        std::uint64_t marks = 0;
        Item key;
        for (std::size_t i = 0; i < n; ++i) {
            if (m_p != m_end && *m_p >= 0xa0 && *m_p <= 0xbf) {  // the usual short string key
                const std::size_t len = *m_p & 0x1f;
                if (len >= Left()) return Truncated();
                --m_owed;
                key.kind = ValueKind::String;
                key.bytes = std::string_view(reinterpret_cast<const char*>(m_p + 1), len);
                m_p += len + 1;
            } else if (!Scan(key)) {
                return false;
            }
            const ValueKind k = key.kind;
            if (k != ValueKind::String && k != ValueKind::Byte && k != ValueKind::Int16 &&
                k != ValueKind::Int32 && k != ValueKind::Int64)
                return Fail(ErrorCode::Format,
                            fmt::format("map key at byte {} is neither a string nor an integer", key.at));
            bool absent = false;
            if (marked) {
                const std::uint64_t mark = Mark(key);
                absent = (marks & mark) == 0;
                marks |= mark;
            }
            // A repeated key keeps its first place and takes the later value.
            bool ok = Read(depth, [&](auto&&... args) -> Value& {
                return Put(items, key, absent, std::forward<decltype(args)>(args)...);
            });
            if (!ok) return false;
        }
        return true;
    }
};

}  // namespace

std::vector<std::uint8_t> MsgPack::Pack(const Value& v) {
    Writer w;
    if (!w.Write(v)) {
        log::Log::Error("MessagePack: could not pack a {}: a string, blob or container passes 4 GiB",
                        v.KindName());
        return {};
    }
    return w.Take();
}

Result<Value> MsgPack::Unpack(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return MakeError(ErrorCode::Format, "no bytes");
    Reader reader(bytes);
    Value v;
    if (!reader.ReadTop(v)) return reader.TakeError();
    if (reader.Offset() != bytes.size())
        return MakeError(ErrorCode::Format,
                         fmt::format("{} trailing bytes after the value", bytes.size() - reader.Offset()));
    return v;
}

}  // namespace platform::formats

#include "platform/formats/MsgPack.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>

#include "platform/formats/MsgPackScanner.h"
#include "platform/formats/MsgPackWriter.h"
#include "platform/log/Log.h"

namespace platform::formats {

namespace {

using Bytes = std::span<const std::uint8_t>;

// ---- reading ----
//
// One pass over the bytes straight into the Value tree: each value is built where it ends
// up (in its array or map entry), so nothing is copied or moved on the way. The scanner's
// checks and errors are the ones MsgPackDocument::Read gives.

using msgpack_detail::Item;

// What ReadHead hands over, as the constructor arguments of the Value to build.
template <class Put>
struct ValueSink {
    Put& put;
    void Nil() { put(); }
    void Bool(bool b) { put(b); }
    void Integer(ValueKind kind, std::int64_t v) {
        switch (kind) {
            case ValueKind::Byte: put(static_cast<std::uint8_t>(v)); break;
            case ValueKind::Int16: put(static_cast<std::int16_t>(v)); break;
            case ValueKind::Int32: put(static_cast<std::int32_t>(v)); break;
            default: put(v); break;
        }
    }
    void Float(float f) { put(f); }
    void Double(double d) { put(d); }
    void String(std::string_view text) { put(text); }
    void Bytes(std::span<const std::uint8_t> bytes) { put(ValueBytes(bytes.begin(), bytes.end())); }
};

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
    // Value made, then fills a container in place.
    template <class Put>
    bool Read(int depth, Put&& put) {
        Item item;
        bool scalar = false;
        ValueSink<Put> sink{put};
        if (!ReadHead(sink, item, scalar)) return false;
        if (scalar) return true;
        if (!Open(item.kind == ValueKind::Map ? item.count * 2 : item.count, item, depth)) return false;
        if (item.kind == ValueKind::Array) {
            ValueArray& items = *put(ValueArray{}).GetArray();
            return FillArray(items, static_cast<std::size_t>(item.count), depth + 1);
        }
        ValueMap& items = *put(ValueMap{}).GetMap();
        return FillMap(items, static_cast<std::size_t>(item.count), depth + 1);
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
    MsgPackWriter w;
    w.Write(v);
    if (!w.Ok()) {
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

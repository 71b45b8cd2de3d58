#include "platform/formats/MsgPack.h"

#include <fmt/format.h>

#include <msgpack.hpp>

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <string>

#include "platform/log/Log.h"

namespace platform::formats {

namespace {

using Bytes = std::span<const std::uint8_t>;

// ---- packing ----

void PackValue(msgpack::packer<msgpack::sbuffer>& pk, msgpack::sbuffer& buf, const Value& v);

void PackKey(msgpack::packer<msgpack::sbuffer>& pk, const ValueKey& k) {
    switch (k.Kind()) {
        case ValueKind::String:
            pk.pack_str(static_cast<std::uint32_t>(k.String().size()));
            pk.pack_str_body(k.String().data(), static_cast<std::uint32_t>(k.String().size()));
            break;
        case ValueKind::Byte: pk.pack_fix_uint8(static_cast<std::uint8_t>(k.Integer())); break;
        case ValueKind::Int16: pk.pack_fix_int16(static_cast<std::int16_t>(k.Integer())); break;
        case ValueKind::Int32: pk.pack_fix_int32(static_cast<std::int32_t>(k.Integer())); break;
        default: pk.pack_fix_int64(k.Integer()); break;
    }
}

void CheckLength(std::size_t n) {
    if (n > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("longer than 4 GiB");
}

// msgpack-cxx packs integral floats as integers; write the float formats by hand so the
// kind survives.
void PackFloatBits(msgpack::sbuffer& buf, std::uint8_t tag, std::uint64_t bits, int bytes) {
    char out[9];
    out[0] = static_cast<char>(tag);
    for (int i = 0; i < bytes; ++i) out[1 + i] = static_cast<char>((bits >> (8 * (bytes - 1 - i))) & 0xff);
    buf.write(out, static_cast<std::size_t>(bytes) + 1);
}

void PackValue(msgpack::packer<msgpack::sbuffer>& pk, msgpack::sbuffer& buf, const Value& v) {
    switch (v.Kind()) {
        case ValueKind::Nil: pk.pack_nil(); break;
        case ValueKind::Bool:
            if (v.AsBool())
                pk.pack_true();
            else
                pk.pack_false();
            break;
        case ValueKind::Byte: pk.pack_fix_uint8(static_cast<std::uint8_t>(*v.GetInteger())); break;
        case ValueKind::Int16: pk.pack_fix_int16(static_cast<std::int16_t>(*v.GetInteger())); break;
        case ValueKind::Int32: pk.pack_fix_int32(static_cast<std::int32_t>(*v.GetInteger())); break;
        case ValueKind::Int64: pk.pack_fix_int64(*v.GetInteger()); break;
        case ValueKind::Float: {
            float f = v.AsFloat();
            std::uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            PackFloatBits(buf, 0xca, bits, 4);
            break;
        }
        case ValueKind::Double: {
            double d = v.AsDouble();
            std::uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            PackFloatBits(buf, 0xcb, bits, 8);
            break;
        }
        case ValueKind::String: {
            const std::string& s = v.AsString();
            CheckLength(s.size());
            pk.pack_str(static_cast<std::uint32_t>(s.size()));
            pk.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
            break;
        }
        case ValueKind::Bytes: {
            const ValueBytes& b = v.AsBytes();
            CheckLength(b.size());
            pk.pack_bin(static_cast<std::uint32_t>(b.size()));
            pk.pack_bin_body(reinterpret_cast<const char*>(b.data()), static_cast<std::uint32_t>(b.size()));
            break;
        }
        case ValueKind::Array: {
            const ValueArray& a = v.AsArray();
            CheckLength(a.size());
            pk.pack_array(static_cast<std::uint32_t>(a.size()));
            for (const auto& e : a) PackValue(pk, buf, e);
            break;
        }
        case ValueKind::Map: {
            const ValueMap& m = v.AsMap();
            CheckLength(m.Size());
            pk.pack_map(static_cast<std::uint32_t>(m.Size()));
            for (const auto& [key, e] : m) {
                PackKey(pk, key);
                PackValue(pk, buf, e);
            }
            break;
        }
    }
}

// ---- structure walk ----
//
// msgpack-cxx's object tree keeps no integer widths, so the bytes are walked once first:
// the walk records each integer's kind in document order, checks the depth cap, and
// refuses containers that claim more elements than bytes remain (which would otherwise
// make the unpacker allocate far more than the input size).

struct Walk {
    std::vector<ValueKind> intKinds;
    std::size_t end = 0;
};

std::uint64_t ReadBE(Bytes b, std::size_t pos, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | b[pos + static_cast<std::size_t>(i)];
    return v;
}

Result<Walk> WalkStructure(Bytes b) {
    Walk w;
    std::vector<std::uint64_t> stack;  // values still to read at each open level
    std::uint64_t outstanding = 0;     // values announced by open containers and not yet started
    std::size_t pos = 0;
    auto truncated = [&] {
        return MakeError(ErrorCode::Format, fmt::format("truncated at byte {}", b.size()));
    };
    auto need = [&](std::uint64_t n) { return n <= b.size() - pos; };

    for (;;) {
        if (pos >= b.size()) return truncated();
        if (!stack.empty()) --outstanding;  // this value starts now
        std::size_t at = pos;
        std::uint8_t tag = b[pos++];
        bool container = false;
        bool blob = false;
        std::uint64_t elements = 0;    // arrays: items, maps: pairs
        std::uint64_t perElement = 1;  // values read per element
        std::uint64_t payload = 0;     // bytes after the header
        auto header = [&](int n, std::uint64_t& into) -> bool {
            if (!need(static_cast<std::uint64_t>(n))) return false;
            into = ReadBE(b, pos, n);
            pos += static_cast<std::size_t>(n);
            return true;
        };

        bool ok = true;
        if (tag <= 0x7f || tag >= 0xe0) {
            w.intKinds.push_back(ValueKind::Int32);
        } else if (tag <= 0x8f) {
            container = true;
            elements = tag & 0x0f;
            perElement = 2;
        } else if (tag <= 0x9f) {
            container = true;
            elements = tag & 0x0f;
        } else if (tag <= 0xbf) {
            blob = true;
            payload = tag & 0x1f;
        } else {
            switch (tag) {
                case 0xc0:
                case 0xc2:
                case 0xc3: break;
                case 0xc4:
                case 0xd9:
                    blob = true;
                    ok = header(1, payload);
                    break;
                case 0xc5:
                case 0xda:
                    blob = true;
                    ok = header(2, payload);
                    break;
                case 0xc6:
                case 0xdb:
                    blob = true;
                    ok = header(4, payload);
                    break;
                case 0xca: payload = 4; break;
                case 0xcb: payload = 8; break;
                case 0xcc:
                    payload = 1;
                    w.intKinds.push_back(ValueKind::Byte);
                    break;
                case 0xcd:
                    payload = 2;
                    w.intKinds.push_back(ValueKind::Int32);
                    break;
                case 0xce:
                    payload = 4;
                    w.intKinds.push_back(ValueKind::Int64);
                    break;
                case 0xcf:
                    payload = 8;
                    w.intKinds.push_back(ValueKind::Int64);
                    break;
                case 0xd0:
                    payload = 1;
                    w.intKinds.push_back(ValueKind::Int16);
                    break;
                case 0xd1:
                    payload = 2;
                    w.intKinds.push_back(ValueKind::Int16);
                    break;
                case 0xd2:
                    payload = 4;
                    w.intKinds.push_back(ValueKind::Int32);
                    break;
                case 0xd3:
                    payload = 8;
                    w.intKinds.push_back(ValueKind::Int64);
                    break;
                case 0xdc:
                    container = true;
                    ok = header(2, elements);
                    break;
                case 0xdd:
                    container = true;
                    ok = header(4, elements);
                    break;
                case 0xde:
                    container = true;
                    perElement = 2;
                    ok = header(2, elements);
                    break;
                case 0xdf:
                    container = true;
                    perElement = 2;
                    ok = header(4, elements);
                    break;
                case 0xc1:
                    return MakeError(ErrorCode::Format,
                                     fmt::format("invalid format byte 0xc1 at byte {}", at));
                default:  // 0xc7-0xc9, 0xd4-0xd8
                    return MakeError(
                        ErrorCode::Unsupported,
                        fmt::format("extension type 0x{:02x} at byte {} is not supported", tag, at));
            }
        }
        if (!ok) return truncated();

        if (container) {
            if (stack.size() >= static_cast<std::size_t>(MsgPack::MaxDepth))
                return MakeError(ErrorCode::Limit,
                                 fmt::format("nested deeper than {} levels", MsgPack::MaxDepth));
            if (elements > MsgPack::MaxElements)
                return MakeError(ErrorCode::Limit,
                                 fmt::format("container of {} elements at byte {}", elements, at));
            std::uint64_t values = elements * perElement;
            outstanding += values;
            if (outstanding > b.size() - pos) return truncated();  // every value takes at least a byte
            if (values > 0) {
                stack.push_back(values);
                continue;
            }
        } else {
            if (blob && payload > MsgPack::MaxBlob)
                return MakeError(ErrorCode::Limit, fmt::format("{}-byte string at byte {}", payload, at));
            if (!need(payload)) return truncated();
            pos += static_cast<std::size_t>(payload);
        }

        // One element is complete; close every container it completes.
        for (;;) {
            if (stack.empty()) {
                w.end = pos;
                return w;
            }
            if (--stack.back() > 0) break;
            stack.pop_back();
        }
    }
}

// ---- conversion ----

struct Converter {
    const std::vector<ValueKind>& kinds;
    std::size_t next = 0;

    Result<ValueKind> NextKind() {
        if (next >= kinds.size()) return MakeError(ErrorCode::Format, "integer widths out of step");
        return kinds[next++];
    }

    Result<Value> Integer(const msgpack::object& o) {
        auto kind = NextKind();
        if (!kind) return kind.Err();
        std::int64_t v = 0;
        if (o.type == msgpack::type::POSITIVE_INTEGER) {
            if (o.via.u64 > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return MakeError(ErrorCode::Format,
                                 fmt::format("unsigned integer {} is out of range", o.via.u64));
            v = static_cast<std::int64_t>(o.via.u64);
        } else {
            v = o.via.i64;
        }
        switch (*kind) {
            case ValueKind::Byte: return Value(static_cast<std::uint8_t>(v));
            case ValueKind::Int16: return Value(static_cast<std::int16_t>(v));
            case ValueKind::Int32: return Value(static_cast<std::int32_t>(v));
            default: return Value(v);
        }
    }

    Result<ValueKey> Key(const msgpack::object& o) {
        if (o.type == msgpack::type::STR) return ValueKey(std::string(o.via.str.ptr, o.via.str.size));
        if (o.type == msgpack::type::POSITIVE_INTEGER || o.type == msgpack::type::NEGATIVE_INTEGER) {
            auto v = Integer(o);
            if (!v) return v.Err();
            switch (v->Kind()) {
                case ValueKind::Byte: return ValueKey(static_cast<std::uint8_t>(v->AsInt64()));
                case ValueKind::Int16: return ValueKey(static_cast<std::int16_t>(v->AsInt64()));
                case ValueKind::Int32: return ValueKey(static_cast<std::int32_t>(v->AsInt64()));
                default: return ValueKey(v->AsInt64());
            }
        }
        return MakeError(ErrorCode::Format, "map key is neither a string nor an integer");
    }

    Result<Value> Convert(const msgpack::object& o) {
        switch (o.type) {
            case msgpack::type::NIL: return Value();
            case msgpack::type::BOOLEAN: return Value(o.via.boolean);
            case msgpack::type::POSITIVE_INTEGER:
            case msgpack::type::NEGATIVE_INTEGER: return Integer(o);
            case msgpack::type::FLOAT32: return Value(static_cast<float>(o.via.f64));
            case msgpack::type::FLOAT64: return Value(o.via.f64);
            case msgpack::type::STR: return Value(std::string(o.via.str.ptr, o.via.str.size));
            case msgpack::type::BIN: {
                const auto* p = reinterpret_cast<const std::uint8_t*>(o.via.bin.ptr);
                return Value(ValueBytes(p, p + o.via.bin.size));
            }
            case msgpack::type::ARRAY: {
                ValueArray items;
                items.reserve(o.via.array.size);
                for (std::uint32_t i = 0; i < o.via.array.size; ++i) {
                    auto e = Convert(o.via.array.ptr[i]);
                    if (!e) return e.Err();
                    items.push_back(std::move(*e));
                }
                return Value(std::move(items));
            }
            case msgpack::type::MAP: {
                ValueMap items;
                items.Reserve(o.via.map.size);
                for (std::uint32_t i = 0; i < o.via.map.size; ++i) {
                    auto k = Key(o.via.map.ptr[i].key);
                    if (!k) return k.Err();
                    auto e = Convert(o.via.map.ptr[i].val);
                    if (!e) return e.Err();
                    items.Set(std::move(*k), std::move(*e));
                }
                return Value(std::move(items));
            }
            default: return MakeError(ErrorCode::Unsupported, "extension types are not supported");
        }
    }
};

}  // namespace

std::vector<std::uint8_t> MsgPack::Pack(const Value& v) {
    try {
        msgpack::sbuffer buf;
        msgpack::packer<msgpack::sbuffer> pk(buf);
        PackValue(pk, buf, v);
        const auto* p = reinterpret_cast<const std::uint8_t*>(buf.data());
        return std::vector<std::uint8_t>(p, p + buf.size());
    } catch (const std::exception& ex) {
        log::Log::Error("MessagePack: could not pack a {}: {}", v.KindName(), ex.what());
        return {};
    }
}

Result<Value> MsgPack::Unpack(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return MakeError(ErrorCode::Format, "no bytes");
    auto walk = WalkStructure(bytes);
    if (!walk) return walk.Err();
    if (walk->end != bytes.size())
        return MakeError(ErrorCode::Format,
                         fmt::format("{} trailing bytes after the value", bytes.size() - walk->end));
    try {
        // The walk has already enforced tighter caps; these keep msgpack-cxx bounded on its own.
        msgpack::unpack_limit limit(MaxElements, MaxElements, MaxBlob, MaxBlob, 0, MaxDepth + 1);
        std::size_t off = 0;
        msgpack::object_handle oh = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), walk->end,
                                                    off, nullptr, nullptr, limit);
        if (off != walk->end) return MakeError(ErrorCode::Format, "value length out of step");
        Converter conv{walk->intKinds};
        auto v = conv.Convert(oh.get());
        if (!v) return v.Err();
        return std::move(*v);
    } catch (const msgpack::size_overflow& ex) {
        return MakeError(ErrorCode::Limit, std::string("size cap passed: ") + ex.what());
    } catch (const std::exception& ex) {
        return MakeError(ErrorCode::Format, std::string("malformed MessagePack: ") + ex.what());
    }
}

}  // namespace platform::formats
